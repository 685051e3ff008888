#pragma once

class World;

// The main menu "MainScene": title, play, sound switch, rate, privacy policy and leaderboard
// buttons, the rate and message popups, the daily-reward popup and the loading overlay.
void BuildMainScene(World& world);
