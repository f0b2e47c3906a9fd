#pragma once
#include <span>

#include "scene/CodePackages.h"

// The packages the game's flow switches to by name.
namespace gamepackages {

inline constexpr const char* kCredits = "Credits";
inline constexpr const char* kTakeOverCredits = "TakeOverCredits";
inline constexpr const char* kGloryScreen = "Glory Screen";
inline constexpr const char* kThroneRoom = "Throne Room";
inline constexpr const char* kMainMenu = "Main Menu";

std::span<const CodePackage> GameCodePackages();

} // namespace gamepackages
