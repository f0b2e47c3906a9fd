#pragma once

class Collider;
class Component;

// The button functions that leave the boss fight: any cut-scene ends without counting as played and
// holds nothing paused, the game resumes and no player health is carried.
namespace buttonfn {

// Then the boss fight's package loads again.
void RestartBossFight(Collider* cursor, Component& button);
// Then the main menu's package loads, unpaused, with the settings menu back at its root.
void QuitBossFight(Collider* cursor, Component& button);

} // namespace buttonfn
