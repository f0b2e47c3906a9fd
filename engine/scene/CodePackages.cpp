/*
 * Joins the folders' lists of packages that code switches to by name, and answers which code holds
 * a given name.
 */
#include "scene/CodePackages.h"

#include "scene/SceneSwitch.h"

namespace {
constexpr CodePackage kScenePackages[] = {{SceneSwitch::kLoadScreen, "every package switch (the load screen)"}};
} // namespace

constinit Slot<const CodePackages> CodePackages::slot{"code packages"};

// Copies the entries but not their text, which has to outlive this object.
CodePackages::CodePackages(std::initializer_list<std::span<const CodePackage>> lists) {
    for (std::span<const CodePackage> list : lists)
        mNames.insert(mNames.end(), list.begin(), list.end());
}

std::string CodePackages::HeldBy(std::string_view package) const {
    std::string by;
    // Entries {P, "a"}, {Q, "b"}, {P, "c"} give "a, c" for P.
    for (const CodePackage& name : mNames)
        if (name.package == package)
            by += (by.empty() ? "" : ", ") + std::string(name.by);
    return by;
}

std::span<const CodePackage> SceneCodePackages() { return kScenePackages; }
