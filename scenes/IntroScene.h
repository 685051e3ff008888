#pragma once

class World;

// The intro scene, first of the app: the title over the sky while `IntroLoading` waits.
void BuildIntroScene(World& world);
