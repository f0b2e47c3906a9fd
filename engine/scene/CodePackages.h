#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Slot.h"

// A package that the game's code switches to by its name, and what in the code does.
struct CodePackage {
    std::string_view package;
    std::string_view by;
};

// The packages the code names: renamed, the code would go on asking for the old name. Each folder that
// switches by name lists its own; the composition root joins the lists.
class CodePackages {
public:
    explicit CodePackages(std::initializer_list<std::span<const CodePackage>> lists);

    // What switches to `package` by name, joined by ", "; empty when no code does.
    std::string HeldBy(std::string_view package) const;

    static Slot<const CodePackages> slot;

private:
    std::vector<CodePackage> mNames;
};

// The scene manager's own: the package a switch passes through.
std::span<const CodePackage> SceneCodePackages();
