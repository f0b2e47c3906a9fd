#include "GLEditorSession.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/ExitGuard.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "support/ShippedContent.h"
#include "support/ShippedLevel.h"
#include "support/TempDir.h"

namespace {

// The running editor over a copy of the game's content, on one shipped package reached the way the
// game reaches it, with every module, real frames, the player and the heads-up display.
class ShippedPackageShown : public editorgl::GLEditorSession, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        cwd = editorgl::WorkOnContentCopy(copy);
        GLEditorSession::SetUp();
    }
    void TearDown() override {
        GLEditorSession::TearDown();
        cwd.reset();
    }
    void BeforeAttach() override {
        OpenInGame(GetParam());
        // The game runs a while before the grave key: the camera finds the player, the HUD follows it.
        for (int frame = 0; frame < 90; ++frame)
            engine.Update(0.0f);
    }

    QWSceneManager& Scenes() { return *engine.Get<QWSceneManager>(); }
    std::string CopyText(const std::string& relative) { return copy.Read(relative); }
    // How often the closing question has been asked.
    static size_t Questions() {
        size_t count = 0;
        for (const MessageBoxRecord& box : QWMessageBoxRecord())
            count += box.caption == ExitGuard::kCaption ? 1 : 0;
        return count;
    }

    qwtest::TempDir copy;
    std::unique_ptr<qwtest::ScopedCwd> cwd;
};

} // namespace

// Shown for a few seconds of real frames and saved with "Save Scene", untouched: no byte of any layer
// file, the package file or the package list changes, and closing asks nothing, before the save or
// after it. What the HUD's functions make of the display while the game runs is not the layer's.
TEST_P(ShippedPackageShown, SavingItUntouchedChangesNoByteAndLeavesNothingToAsk) {
    ASSERT_FALSE(Scenes().SwitchPending());
    ASSERT_EQ(Scenes().GetCurrent(), GetParam());
    for (int frame = 0; frame < 120; ++frame)
        Frame();

    std::vector<std::string> files = {"Data/Scenes/ScenePkg/" + std::string(GetParam()) + ".scene",
                                      "Data/Scenes/paths.json"};
    for (Scene* scene : Scenes().GetSceneList())
        files.push_back("Data/Scenes/Layers/" + scene->GetName() + ".qws");
    ASSERT_GT(files.size(), 2u);

    EXPECT_TRUE(layer->MayClose());
    EXPECT_EQ(Questions(), 0u) << (QWMessageBoxRecord().empty() ? "" : QWMessageBoxRecord().back().text);
    const std::filesystem::path list = copy.Path() / "Data/Scenes/paths.json";
    const auto copied = std::filesystem::last_write_time(list);
    const std::string saved = PressSaveScene();
    EXPECT_EQ(saved.find("not saved"), std::string::npos) << saved;
    ASSERT_GT(std::filesystem::last_write_time(list), copied) << "the package list was saved again";

    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const std::string shipped = qwtest::ShippedText(file);
        ASSERT_FALSE(shipped.empty());
        EXPECT_EQ(CopyText(file), shipped);
    }
    EXPECT_TRUE(layer->MayClose());
    EXPECT_EQ(Questions(), 0u) << (QWMessageBoxRecord().empty() ? "" : QWMessageBoxRecord().back().text);
}

INSTANTIATE_TEST_SUITE_P(ShippedPackages, ShippedPackageShown, ::testing::ValuesIn(qwtest::ShippedPackages()),
                         qwtest::PackageTestName);
