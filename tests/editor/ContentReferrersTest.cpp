#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/ContentReferrers.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

bool Lists(const std::vector<std::string>& files, const std::string& file) {
    return std::find(files.begin(), files.end(), file) != files.end();
}

} // namespace

// On the shipped content, a file is named only where its kind is named: an archetype where layers name
// archetypes, a sprite source where sprites name theirs, a package where the list and the splash
// screens name packages. A file of another kind that happens to hold the same name is not listed.
TEST(ContentReferrers, AShippedFileIsNamedOnlyWhereItsKindIsNamed) {
    const fs::path root = fs::path(qwtest::SourceDir()) / "Data";
    struct Case {
        const char* file;
        std::vector<std::string> listed;
        std::vector<std::string> notListed;
    };
    const Case cases[] = {
        {"Objects/Crate.json",
         {"Scenes/Layers/Level One Field.qws", "Scenes/Layers/Sandbox Field.qws"},
         {"Spritesources/Crate.json"}},
        {"Spritesources/Crate.json", {"Objects/Crate.json"}, {"Scenes/Layers/Sandbox Field.qws"}},
        {"Textures/Crate.png", {"Spritesources/Crate.json"}, {"Objects/Crate.json"}},
        {"Scenes/ScenePkg/Main Menu.scene",
         {"Scenes/paths.json", "Scenes/Layers/Splash Screen.qws", "Scenes/Layers/Credits Roll.qws"},
         {"Menus/Settings Menu.json"}},
        {"Scenes/Layers/Main Menu.qws",
         {"Scenes/ScenePkg/Main Menu.scene", "Menus/Settings Menu.json"},
         {"Scenes/paths.json", "Scenes/Layers/Splash Screen.qws"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(fs::exists(root / c.file));
        const std::vector<std::string> found = ContentReferrers(root, fs::path(c.file).stem().string(), root / c.file);
        for (const std::string& file : c.listed)
            EXPECT_TRUE(Lists(found, file)) << file;
        for (const std::string& file : c.notListed)
            EXPECT_FALSE(Lists(found, file)) << file;
    }
}
