#pragma once

class World;

// A small scene of moving objects that shows the frame loop working.
void BuildDemoScene(World& world);
