#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "HierarchyFixture.h"
#include "platform/MessageBox.h"
#include "ecs/ComponentTypes.h"
#include "editor/ExitGuard.h"
#include "game/QWCheckpointManager.h"
#include "game/QWLevelManager.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/QWTileLightManager.h"
#include "graphics/Texture.h"
#include "scene/QWEntityFactory.h"
#include "support/LogCapture.h"
#include "support/ShippedContent.h"
#include "world/QWNavigationMesh.h"
#include "world/QWTilesetManager.h"

namespace edtest {

// The headless editor over a copy of the game's Data folder, with the game's modules, opened on a
// shipped package the way the game reaches it (a switch through the load screen). `Broken` lets a
// test damage a content file of the copy before the package loads.
class ShippedEditorTest : public HierarchyTest {
protected:
    void SetUp() override {
        HierarchyTest::SetUp();
        Texture::SetTaskRunner([](std::function<void()>) {});
        namespace fs = std::filesystem;
        fs::copy(fs::path(qwtest::SourceDir()) / "Data", editor.dir.Path() / "Data",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    void TearDown() override {
        qwtest::LogCapture logCapture;
        checkpoints.Shutdown();
        editor.scenes.Shutdown();
        editor.scenes.Unload();
        sources.Shutdown();
        logCapture.Take();
        delete navigation.GetPolymap();
        navigation.GetPolymap() = nullptr;
        HierarchyTest::TearDown();
    }

    // Starts the game's modules and opens `package`; what they printed.
    std::string Open(const std::string& package) {
        qwtest::LogCapture logCapture;
        lights.Init();
        editor.scenes.Init();
        entities.Init();
        checkpoints.Init();
        editor.scenes.SwitchScene(package, false, -1.0f);
        FinishSwitch();
        Frame();
        return logCapture.Take();
    }

    // The text of a file of the copy, relative to its root ("Data/...").
    std::string FileText(const std::string& relative) { return editor.dir.Read(relative); }
    static std::string LayerFile(const std::string& layer) { return "Data/Scenes/Layers/" + layer + ".qws"; }
    static std::string PackageFile(const std::string& package) { return "Data/Scenes/ScenePkg/" + package + ".scene"; }

    // The id of a widget in the view of component `type` that `window` draws (the "Components" window
    // or the archetype editor).
    static ImGuiID FieldId(const char* window, std::string_view type, const char* label) {
        ImGuiID id = ImGui::FindWindowByName(window)->ID;
        const int scope = static_cast<int>(ComponentTypes::Index(type));
        id = ImHashData(&scope, sizeof(scope), id);
        id = ImHashStr("##header", 0, id);
        return ImHashStr(label, 0, id);
    }

    // Ctrl+S pressed and let go, as the keyboard does it.
    void SaveWithCtrlS() {
        constexpr int kLeftControl = 341;
        editor.input.keys = {kLeftControl};
        Frame();
        Frame();
        editor.input.keys = {kLeftControl, 'S'};
        Frame();
        Frame();
        editor.input.keys.clear();
        Frame();
    }
    // Control held, then `key` pressed and let go, as the keyboard does it (Ctrl+Z, Ctrl+Y).
    void CtrlAnd(int key) {
        constexpr int kLeftControl = 341;
        editor.input.keys = {kLeftControl};
        Frame();
        editor.input.keys = {kLeftControl, key};
        Frame();
        editor.input.keys = {kLeftControl};
        Frame();
        editor.input.keys.clear();
        Frame();
    }
    // The loaded layer of that name made the selected one of the editor, with `entity` selected in
    // it (none for 0); null when no such layer is loaded.
    Scene* SelectLayer(const std::string& name, unsigned entity = 0) {
        Scene* layer = editor.scenes.GetScene(name);
        if (layer == nullptr)
            return nullptr;
        editor.Host().mSelectedLayerName = name;
        editor.Host().mSelectedLayer = layer;
        editor.Host().mSelectedEntity = entity;
        return layer;
    }
    // Presses the button `answer` of the open closing question, as the mouse would.
    void Answer(const char* answer) { ASSERT_TRUE(AnswerQuestion(ExitGuard::kCaption, answer)); }
    // How often the closing question has been asked.
    static size_t Questions() {
        size_t count = 0;
        for (const MessageBoxRecord& box : QWMessageBoxRecord())
            count += box.caption == ExitGuard::kCaption ? 1 : 0;
        return count;
    }

    // Files of the layers folder whose names start with "temp".
    std::vector<std::string> PlayCopiesOnDisk() {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(editor.dir.Path() / "Data/Scenes/Layers"))
            if (entry.path().filename().string().rfind("temp", 0) == 0)
                found.push_back(entry.path().filename().string());
        return found;
    }

    QWTileLightManager& lights = editor.engine.Add<QWTileLightManager>();
    QWEntityFactory& entities = editor.engine.Add<QWEntityFactory>();
    QWSpriteSourceManager& sources = editor.engine.Add<QWSpriteSourceManager>();
    QWTilesetManager& tilesets = editor.engine.Add<QWTilesetManager>();
    QWNavigationMesh& navigation = editor.engine.Add<QWNavigationMesh>();
    QWLevelManager& level = editor.engine.Add<QWLevelManager>();
    QWCheckpointManager& checkpoints = editor.engine.Add<QWCheckpointManager>();
};

} // namespace edtest
