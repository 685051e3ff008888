#pragma once

// Starts the game in the page with the runner's options (the page turns its address's parameters
// into them): the SDL window in the page's canvas, sound through WebAudio, frames on the
// browser's animation frames. Returns once the frames are scheduled (0), or 2 for bad options
// after telling the page why.
int RunWebProgram(int argc, const char* const* argv);
