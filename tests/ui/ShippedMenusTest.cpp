#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "ShippedWorld.h"
#include "ecs/ECS.h"
#include "graphics/Sprite.h"
#include "ui/Button.h"
#include "ui/ButtonFunction.h"
#include "scene/ScenePackage.h"
#include "support/LogCapture.h"

using namespace menutest;

namespace {

void Collect(const MenuLayout::MenuNode* node, std::set<std::string>& layers) {
    for (const std::string* name : {&node->mainLayerName, &node->backdropName})
        if (!name->empty())
            layers.insert(*name);
    for (const auto& child : node->nextNodes)
        Collect(child.get(), layers);
}

// Shows each settings page in turn, each alone over the shared backdrop, from the settings root to
// the deepest page; then steps back page by page and once more past the settings root.
void WalkTheSettingsPages(ShippedWorld& world) {
    for (const char* page :
         {"Settings Menu", "Audio Menu", "Graphics Menu", "Input Menu", "Keyboard Menu", "Controller Menu"}) {
        world.Settle();
        world.menus.GoToNode(page);
        EXPECT_EQ(world.Shown(), (std::vector<std::string>{"Menu Backdrop", page})) << page;
    }
    for (const char* page : {"Input Menu", "Settings Menu"}) {
        world.Settle();
        world.menus.GoBackFromCurrentNode();
        EXPECT_EQ(world.Shown(), (std::vector<std::string>{"Menu Backdrop", page})) << page;
    }
    world.Settle();
    world.menus.GoBackFromCurrentNode();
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
    const std::string settings =
        "Settings Menu[Settings Menu|Menu Backdrop](Audio Menu[Audio Menu|Menu Backdrop],"
        "Graphics Menu[Graphics Menu|Menu Backdrop],Input Menu[Input Menu|Menu Backdrop]("
        "Keyboard Menu[Keyboard Menu|Menu Backdrop],Controller Menu[Controller Menu|Menu Backdrop]))";
    EXPECT_EQ(menutest::Outline(world.menus.GetMenu("Settings Menu")->FirstNode()),
              "Main Menu[Main Menu|Main Menu Backdrop](" + settings + ")");
    EXPECT_EQ(menutest::Outline(world.menus.GetMenu("Pause Menu")->FirstNode()),
              "Pause Menu[Pause Menu|](" + settings + ")");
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
        qwtest::LogCapture logCapture;
        world.Load(package);
        logCapture.Take();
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
    EXPECT_EQ(games, 3u);
}

// In a game, the pause menu leads to every settings page of the package and back, page by page.
TEST(ShippedMenus, ThePauseMenuReachesEverySettingsPageInEveryGamePackage) {
    ShippedWorld world;
    world.Start();
    size_t games = 0;
    for (const std::string& package : ScenePackage::ReadPackageList()) {
        SCOPED_TRACE(package);
        qwtest::LogCapture logCapture;
        world.Load(package);
        logCapture.Take();
        if (!world.scenes.SceneHasMainGame())
            continue;
        ++games;
        const std::vector<std::string> playing = world.Shown();
        logCapture.Take();
        world.Settle();
        world.Press(256);
        WalkTheSettingsPages(world);
        EXPECT_EQ(world.Shown(), std::vector<std::string>{"Pause Menu"});
        world.Settle();
        world.Press(256);
        const std::string out = logCapture.Take();
        EXPECT_EQ(world.Shown(), playing);
        EXPECT_EQ(out.find("Tried to"), std::string::npos);
        // The failures above were printed into the captured text.
        if (::testing::Test::HasFailure())
            std::cout << out;
    }
    EXPECT_EQ(games, 3u);
}

// The "Main Menu" package holds every layer the settings menu names: the title screen and its
// backdrop shown, the settings pages hidden. The pages show one at a time over the shared backdrop.
TEST(ShippedMenus, MainMenuPackageHoldsTheSettingsLayers) {
    ButtonFunction::Init();
    ShippedWorld world;
    world.Start();
    qwtest::LogCapture logCapture;
    world.Load("Main Menu");
    const std::string out = logCapture.Take();
    EXPECT_EQ(out.find("ould not"), std::string::npos) << out;

    std::set<std::string> named;
    Collect(world.menus.GetMenu("Settings Menu")->FirstNode(), named);
    for (const std::string& layer : named) {
        Scene* scene = world.scenes.GetScene(layer);
        ASSERT_NE(scene, nullptr) << layer;
        EXPECT_EQ(scene->mActive, layer == "Main Menu" || layer == "Main Menu Backdrop") << layer;
        const EntityManager& entities = scene->GetECS()->EManager();
        // Buttons hear only a cursor of their own layer, which moves before them; every function a
        // button names is registered.
        const auto* buttons = scene->GetECS()->FindComponentManager<Button>();
        if (buttons != nullptr && buttons->Size() > 0) {
            EXPECT_EQ(entities.EntityList().begin()->second, "Cursor") << layer;
        }
        for (const auto& [id, names] : entities.EntityList()) {
            if (!scene->GetECS()->HasComponent<Button>(id))
                continue;
            Button& button = scene->GetECS()->GetComponent<Button>(id);
            for (const auto* list : {&button.GetOnHoverFuncNamesVec(), &button.GetOnHoldFuncNamesVec(),
                                     &button.GetOnReleaseFuncNamesVec()})
                for (const std::string& function : *list)
                    EXPECT_NE(ButtonFunction::GetFunc(function), nullptr) << layer << " " << names << " " << function;
        }
        const auto* sprites = scene->GetECS()->FindComponentManager<Sprite>();
        if (layer.find("Backdrop") != std::string::npos)
            EXPECT_TRUE(sprites != nullptr && sprites->Size() > 0) << layer;
        else
            EXPECT_NE(entities.GetIDByName(std::string(layer).erase(layer.find(' '), 1) + "Title"), 0u) << layer;
    }
    EXPECT_EQ(named.size(), world.scenes.GetSceneList().size());

    world.menus.OpenMenu("Settings Menu", true);
    EXPECT_EQ(world.Shown(), (std::vector<std::string>{"Main Menu Backdrop", "Main Menu"}));
    // Every page in turn, then back, page by page, to the title screen.
    WalkTheSettingsPages(world);
    EXPECT_EQ(world.Shown(), (std::vector<std::string>{"Main Menu Backdrop", "Main Menu"}));
}

} // namespace
