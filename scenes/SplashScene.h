#pragma once

class World;

// The splash scene "Splash": the title and the bar "ProgressBar" while the main menu loads.
void BuildSplashScene(World& world);
