#pragma once

// Starts the game in the page with the runner's options (the page turns its address's parameters
// into them, one argument each; a bad one is left out with a warning): the SDL window in the
// page's canvas, sound through WebAudio, frames on the browser's animation frames, the store kept
// in the browser. Returns once the frames are scheduled (0), or 1 after telling the page why the
// game cannot start.
int RunWebProgram(int argc, const char* const* argv);
