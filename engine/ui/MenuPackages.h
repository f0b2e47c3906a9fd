#pragma once
#include <span>

#include "scene/CodePackages.h"

// The packages the menu buttons switch to by name.
namespace buttonfn {

inline constexpr const char* kMainMenuPackage = "Main Menu";
inline constexpr const char* kSandboxPackage = "Sandbox";
inline constexpr const char* kCreditsPackage = "Credits";

std::span<const CodePackage> MenuCodePackages();

} // namespace buttonfn
