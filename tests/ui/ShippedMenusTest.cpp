#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ShippedWorld.h"
#include "ecs/ECS.h"
#include "graphics/Sprite.h"
#include "scene/ScenePackage.h"

using namespace menutest;

namespace {

void Collect(const MenuLayout::MenuNode* node, std::set<std::string>& layers) {
    for (const std::string* name : {&node->mainLayerName, &node->backdropName})
        if (!name->empty())
            layers.insert(*name);
    for (const auto& child : node->nextNodes)
        Collect(child.get(), layers);
}

TEST(ShippedMenus, TheMenuFolderHoldsTheSettingsAndPauseMenus) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(qwtest::SourceDir() + "/Data/Menus"))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Pause Menu.json", "Settings Menu.json"}));

    ShippedWorld world;
    EXPECT_EQ(world.Start(), "");
    EXPECT_EQ(world.menus.MenuCount(), 2u);
    ASSERT_NE(world.menus.GetMenu("Settings Menu"), nullptr);
    ASSERT_NE(world.menus.GetMenu("Pause Menu"), nullptr);
    // The settings pages hang below the title screen, and below the pause menu the same way.
    const std::string settings = "Settings Menu[Settings Menu|Menu Backdrop](Audio Menu[Audio Menu|Menu Backdrop],"
                                 "Graphics Menu[Graphics Menu|Menu Backdrop],Input Menu[Input Menu|Menu Backdrop]("
                                 "Keyboard Menu[Keyboard Menu|Menu Backdrop],Controller Menu[Controller Menu|Menu Backdrop]))";
    EXPECT_EQ(menutest::Outline(world.menus.GetMenu("Settings Menu")->FirstNode()),
              "Main Menu[Main Menu|Main Menu Backdrop](" + settings + ")");
    EXPECT_EQ(menutest::Outline(world.menus.GetMenu("Pause Menu")->FirstNode()), "Pause Menu[Pause Menu|](" + settings + ")");
    EXPECT_EQ(world.menus.CurrentNode(), "Main Menu");
}

// Every game package has the inactive pause layer, and the pause key shows it over the paused game
// and brings the game back.
TEST(ShippedMenus, EveryGamePackagePausesIntoItsPauseMenuLayer) {
    ShippedWorld world;
    world.Start();
    const std::vector<std::string> packages = ScenePackage::ReadPackageList();
    ASSERT_FALSE(packages.empty());
    size_t games = 0;
    for (const std::string& package : packages) {
        testing::internal::CaptureStdout();
        world.Load(package);
        testing::internal::GetCapturedStdout();
        // The splash, the main menu and the credits are no game packages.
        if (!world.scenes.SceneHasMainGame())
            continue;
        ++games;
        Scene* pause = world.scenes.GetScene("Pause Menu");
        ASSERT_NE(pause, nullptr) << package;
        EXPECT_FALSE(pause->mActive) << package;
        EXPECT_FALSE(pause->mMainGame) << package;
        EXPECT_NE(pause->GetECS()->EManager().GetIDByName("PauseBackdrop"), 0u) << package;
        EXPECT_NE(pause->GetECS()->EManager().GetIDByName("PausedLabel"), 0u) << package;

        const std::vector<std::string> playing = world.Shown();
        EXPECT_EQ(std::count(playing.begin(), playing.end(), "Pause Menu"), 0) << package;
        world.Settle();
        world.Press(256);
        EXPECT_EQ(world.Shown(), std::vector<std::string>{"Pause Menu"}) << package;
        world.Settle();
        world.Press(256);
        EXPECT_EQ(world.Shown(), playing) << package;
        EXPECT_FALSE(world.menus.PauseMenuActive()) << package;
    }
    EXPECT_EQ(games, 2u);
}

// The "Main Menu" package holds every layer the settings menu names: the title screen and its
// backdrop shown, the settings pages hidden. The pages show one at a time over the shared backdrop.
TEST(ShippedMenus, MainMenuPackageHoldsTheSettingsLayers) {
    ShippedWorld world;
    world.Start();
    testing::internal::CaptureStdout();
    world.Load("Main Menu");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("ould not"), std::string::npos) << out;

    std::set<std::string> named;
    Collect(world.menus.GetMenu("Settings Menu")->FirstNode(), named);
    for (const std::string& layer : named) {
        Scene* scene = world.scenes.GetScene(layer);
        ASSERT_NE(scene, nullptr) << layer;
        EXPECT_EQ(scene->mActive, layer == "Main Menu" || layer == "Main Menu Backdrop") << layer;
        const EntityManager& entities = scene->GetECS()->EManager();
        const auto* sprites = scene->GetECS()->FindComponentManager<Sprite>();
        if (layer.find("Backdrop") != std::string::npos)
            EXPECT_TRUE(sprites != nullptr && sprites->Size() > 0) << layer;
        else
            EXPECT_NE(entities.GetIDByName(std::string(layer).erase(layer.find(' '), 1) + "Title"), 0u) << layer;
    }
    EXPECT_EQ(named.size(), world.scenes.GetSceneList().size());

    world.menus.OpenMenu("Settings Menu", true);
    EXPECT_EQ(world.Shown(), (std::vector<std::string>{"Main Menu Backdrop", "Main Menu"}));
    world.Settle();
    world.menus.GoToNode("Settings Menu");
    EXPECT_EQ(world.Shown(), (std::vector<std::string>{"Menu Backdrop", "Settings Menu"}));
    for (const char* page : {"Audio Menu", "Graphics Menu", "Input Menu", "Keyboard Menu", "Controller Menu"}) {
        world.Settle();
        world.menus.GoToNode(page);
        EXPECT_EQ(world.Shown(), (std::vector<std::string>{"Menu Backdrop", page})) << page;
    }
    // Back, page by page, to the title screen.
    for (const char* page : {"Input Menu", "Settings Menu"}) {
        world.Settle();
        world.menus.GoBackFromCurrentNode();
        EXPECT_EQ(world.Shown(), (std::vector<std::string>{"Menu Backdrop", page})) << page;
    }
    world.Settle();
    world.menus.GoBackFromCurrentNode();
    EXPECT_EQ(world.Shown(), (std::vector<std::string>{"Main Menu Backdrop", "Main Menu"}));
}

} // namespace
