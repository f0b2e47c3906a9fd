/*
 * Pairs each package name with a phrase for the game step that asks for it, and hands out a view
 * of the constant table.
 */
#include "game/GameCodePackages.h"

namespace gamepackages {

namespace {
constexpr CodePackage kPackages[] = {
    {kCredits, "the ending's take-over sequence (Action_TakeOver)"},
    {kTakeOverCredits, "the boss's defeat (BossAction_Defeated)"},
    {kGloryScreen, "the player's win (GameFlowHub)"},
    {kThroneRoom, "the boss fight's retry button (RestartBossFight)"},
    {kMainMenu, "the boss fight's quit button (QuitBossFight)"},
};
} // namespace

std::span<const CodePackage> GameCodePackages() { return kPackages; }

} // namespace gamepackages
