#pragma once
#include <string>

#include <glm/vec2.hpp>

#include "core/Module.h"
#include "core/Report.h"
#include "editor/FilePicker.h"
#include "editor/ImGuiPannel.h"
#include "graphics/Texture.h"

struct ImFont;

// The in-engine editor layer. Owned and driven by the system module, never registered: it owns the
// ImGui context and its back ends, the per-user layout file, the fonts and theme, the game-view frame
// buffer, the host window "DockSpace Demo" with the main menu, the editor shortcuts and the panel host.
// Without a current window (tests) it runs ImGui alone: no back ends and no game view.
class ImGuiLayer : public Module {
public:
    // The editor theme: 0 Light, 1 Dark; every other value is shown as light.
    enum Style : int { Light = 0, Dark = 1 };

    // Settings of the host window, kept for the whole process and never saved.
    enum DockFlag : int {
        NoSplit = 1 << 0,
        NoResize = 1 << 1,
        NoDockingInCentralNode = 1 << 2,
        AutoHideTabBar = 1 << 3,
        PassthruCentralNode = 1 << 4,
    };
    struct HostSettings {
        bool fullscreen = true;
        bool padding = false;
        int dockFlags = 0;
    };
    static HostSettings& Host();

    ImGuiLayer();
    // Deletes the panel host when Shutdown has not; GL objects are released by Shutdown.
    ~ImGuiLayer() override;
    // The layer owns the ImGui context, the frame buffer and the panel host.
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    void Init() override;
    void Update() override;
    void Shutdown() override;
    // The panel host draws every editor window.
    void DrawPanel();
    // Ends the editor frame and draws it into the current frame buffer.
    void Render();

    // Rebuilds every script of every layer, one build per script name.
    void Recompile();
    void NewScene();
    // Opens the picker over the layers folder; the chosen layer loads on a later frame.
    void OpenScene();
    void SaveScene(std::string name);
    // The window was asked to close: true when it may close now. With unsaved changes the editor
    // asks first (save, discard, cancel) and closes the window once answered.
    bool MayClose();
    void ShortCuts();

    // Applies the editor palette and theme; does nothing without an ImGui context.
    void setColors(Style style, float alpha);

    // Copies "./Templates/imgui.ini" to `iniPath` when that file is missing or older than the
    // first layout of this editor. Gives false (with one line in `report`) when the copy fails.
    static bool CopyLayoutTemplate(const std::string& iniPath, const std::string& templatePath, Report& report);
    // An empty, unreadable or non-text layout file (a crash or a full disk leaves one) is moved aside
    // to `iniPath` + ".unusable" with one line, so that the template or ImGui's own layout is used.
    // False (with one line in `report`) when such a file is still in the way: the layout file is then
    // not read at all.
    static bool SetAsideUnusableLayout(const std::string& iniPath, Report& report);

    ImGuiPannel* GetPannel() { return mPannel; }
    FilePicker& GetScenePicker() { return mScenePicker; }
    const std::string& IniPath() const { return mIniPath; }
    unsigned GameViewFramebuffer() const { return mGameViewFBO; }
    Texture& GameView() { return mGameView; }
    // The Black font baked at 17 px for the graph and particle editors; null without the font file.
    ImFont* SmallBlackFont() const { return mSmallBlack; }

    Texture mGameView;
    glm::vec2 mViewSize{1920.0f, 1080.0f};
    glm::vec2 mViewCenter{0.0f, 0.0f};
    bool mMaximizeOnPlay = false;
    Style mStyle = Dark;

    // Copies the window's frame buffer into the game view.
    void ScreenshotGame();

private:
    void CreateGameView();
    void LoadFonts();
    void OpenPackageFromItsFiles();
    void DrawHostWindow();
    void DrawMainMenu();
    // Loads the layer the picker delivered, if it delivered one.
    void TakePickedScene();

    ImGuiPannel* mPannel = nullptr;
    unsigned mGameViewFBO = 0;
    std::string mIniPath;
    FilePicker mScenePicker;
    // The back ends run only when Init found a current window.
    bool mBackends = false;
    bool mHostOpen = false;
    // Seconds Left Control has been held, on the real clock.
    float mControlHeld = 0.0f;
    glm::ivec2 mGameViewSize{0, 0};
    ImFont* mSmallBlack = nullptr;
};
