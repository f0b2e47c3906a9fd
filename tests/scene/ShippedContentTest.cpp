/*
 * Walks the scene manager through every package it lists, noting what each one holds as a line of
 * text, then loads one more scene and shuts down. The expectations come last and work on those
 * notes and the captured log.
 */
#include <gtest/gtest.h>

#include <string>

#include "SceneFixture.h"
#include "graphics/CameraHandler.h"
#include "scene/QWEntityFactory.h"
#include "scene/QWSceneManager.h"
#include "support/LogCapture.h"

using namespace scenetest;

// The game's own Data folder: every package of the list, and the load screen, loads without a
// complaint, and each level has its player, its camera and a UI layer.
TEST(ShippedContent, PackagesLoadCleanly) {
    SceneWorld world; // registers the component factory
    qwtest::ScopedCwd cwd(qwtest::SourceDir());
    QWSceneManager& scenes = world.engine.Add<QWSceneManager>();
    QWEntityFactory& factory = world.engine.Add<QWEntityFactory>();

    // Capturing starts before Init, so complaints from start-up count too.
    qwtest::LogCapture logCapture;
    scenes.Init();
    factory.Init();
    std::vector<std::string> packages = scenes.ScenePackages();
    std::vector<std::string> report;
    for (const std::string& package : packages) {
        scenes.SwitchScene(package, false, -1.0f);
        scenes.LoadScene("");
        Scene* field = scenes.GetScene("Main Game");
        Scene* ui = scenes.GetScene("UI");
        // A complete level gives "Level One: field ui player camera". Word order matters, since
        // the check below looks for that exact run. With no field and no camera scene, "camera" is
        // still added, but the missing "field" fails the check.
        report.push_back(package + ": " + (field != nullptr ? "field " : "") + (ui != nullptr ? "ui " : "") +
                         (scenes.GetPlayer().ID() != 0 ? "player " : "") +
                         (scenes.GetSceneWithCamera() == field ? "camera" : ""));
    }
    scenes.LoadScene("Load Screen");
    const size_t loadLayers = scenes.GetSceneList().size();
    const unsigned caption = scenes.GetSceneList().empty() ? 0 : Named(*scenes.GetSceneList()[0], "Loading");
    scenes.Shutdown();
    scenes.Unload();
    // Taken after Shutdown and Unload to include their messages.
    const std::string out = logCapture.Take();

    EXPECT_EQ(packages,
              (std::vector<std::string>{"Splash", "Main Menu", "Level One", "Level Two", "Throne Room", "Credits"}));
    EXPECT_TRUE(factory.GetInit());
    // Prefix test: "Throne Room" is skipped here.
    for (const std::string& line : report)
        if (line.rfind("Level", 0) == 0) {
            EXPECT_NE(line.find("field ui player camera"), std::string::npos) << line;
        }
    EXPECT_EQ(loadLayers, 1u);
    EXPECT_NE(caption, 0u);
    // The search is case-sensitive, hence both spellings.
    EXPECT_EQ(out.find("Could not"), std::string::npos) << out;
    EXPECT_EQ(out.find("could not"), std::string::npos) << out;
    EXPECT_EQ(out.find("rejected"), std::string::npos) << out;
}
