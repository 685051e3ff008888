#pragma once

class World;

// The main menu "MainScene" as a plain scene: a title and one play button that loads "Level".
void BuildMainScene(World& world);
