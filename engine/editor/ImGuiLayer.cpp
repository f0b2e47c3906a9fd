/*
 * Runs the editor's ImGui interface over the game window. Init prepares the layout file, game view
 * texture, panel, ImGui context, fonts and back ends. After that a frame is Update, DrawPanel,
 * Render, in that order: Update copies the game picture, starts the ImGui frame and opens the host
 * window, DrawPanel draws the panel, and Render closes the host window and submits the draw data.
 * The menu and the Control shortcuts end in the same scene methods. Without a window or working
 * back ends the frames still run, but nothing reaches the screen.
 */
#include "editor/ImGuiLayer.h"

#include <epoxy/gl.h>

#include <imgui.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <system_error>
#include <vector>

#include "core/ContentName.h"
#include "core/Input.h"
#include "core/InputBackend.h"
#include "core/Log.h"
#include "core/QWEngine.h"
#include "system/QWSys.h"
#include "core/Time.h"
#include "platform/WindowSystem.h"
#include "ecs/ECS.h"
#include "editor/ExitGuard.h"
#include "editor/Gizmo.h"
#include "editor/ImGuiKeyQueue.h"
#include "editor/ImGuiPannel.h"
#include "editor/LayerScripts.h"
#include "editor/Script.h"
#include "editor/ScriptLibraries.h"
#include "graphics/GLCall.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"

namespace fs = std::filesystem;

namespace {

// The template, layers and editor font paths are relative, so they depend on the working directory
// of the process; only the fallback font has an absolute path.
constexpr const char* kTemplatePath = "./Templates/imgui.ini";
constexpr const char* kLayersFolder = "./Data/Scenes/Layers";
constexpr const char* kBlackFont = "Fonts/AlegreyaSans-Black.ttf";
constexpr const char* kBoldFont = "Fonts/AlegreyaSans-Bold.ttf";
constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Build logs and content are UTF-8: the compiler's quotes and dashes, accented and Cyrillic names
// are drawn as written, not as the missing-glyph mark.
const ImWchar kFontRanges[] = {
    0x0020, 0x024F, // Latin, Latin-1 and Latin Extended
    0x0370, 0x03FF, // Greek
    0x0400, 0x052F, // Cyrillic
    0x1E00, 0x1EFF, // Latin Extended Additional
    0x2000, 0x206F, // General Punctuation (‘ ’ “ ” – — …)
    0x20A0, 0x20CF, // currency
    0x2100, 0x21FF, // letter-like symbols, number forms, arrows
    0x2200, 0x22FF, // mathematical operators
    0,
};
// What the editor fonts lack and the system's sans font lends them: the rest of the ranges above, and
// the marks a designer puts in names (✓ ✗ ★ ■ ●).
const ImWchar kLentRanges[] = {
    0x0020, 0x024F, 0x0370, 0x03FF, 0x0400, 0x052F, 0x1E00, 0x1EFF, 0x2000,
    0x206F, 0x20A0, 0x20CF, 0x2100, 0x21FF, 0x2200, 0x22FF, 0x2500, 0x25FF, // box drawing, blocks, geometric shapes
    0x2600, 0x27BF,                                                         // miscellaneous symbols, dingbats
    0,
};
// Layout files written before this moment (2022-02-19 22:13:20 UTC) predate the editor's windows.
constexpr std::chrono::seconds kLayoutCutOff{1645308800};
// Serves both as the key code given to the input back end and as an index into Input::keyStates,
// so it must stay within that array.
constexpr int kLeftControl = 341;

// Carries its own slot index, so the table below need not follow the order of ImGui's colour enum.
struct PaletteEntry {
    ImGuiCol colour;
    ImVec4 value;
};

// These are the light values; setColors derives the dark ones from them. Slots not listed, such as
// ImGuiCol_Separator, start from what the style already holds, which in Init is ImGui's dark
// scheme.
const PaletteEntry kPalette[] = {
    {ImGuiCol_Text, {0.0f, 0.0f, 0.0f, 1.0f}},
    {ImGuiCol_TextDisabled, {0.6f, 0.6f, 0.6f, 1.0f}},
    {ImGuiCol_WindowBg, {0.89f, 0.89f, 0.89f, 0.96f}},
    {ImGuiCol_PopupBg, {1.0f, 1.0f, 1.0f, 0.94f}},
    {ImGuiCol_Border, {0.0f, 0.0f, 0.0f, 0.39f}},
    {ImGuiCol_BorderShadow, {1.0f, 1.0f, 1.0f, 0.1f}},
    {ImGuiCol_FrameBg, {0.8f, 0.8f, 0.8f, 0.94f}},
    {ImGuiCol_FrameBgHovered, {0.76f, 0.79f, 0.78f, 0.4f}},
    {ImGuiCol_FrameBgActive, {0.26f, 0.59f, 0.98f, 0.67f}},
    {ImGuiCol_TitleBg, {0.83f, 0.83f, 0.83f, 1.0f}},
    {ImGuiCol_TitleBgActive, {0.84f, 0.84f, 0.84f, 1.0f}},
    {ImGuiCol_TitleBgCollapsed, {1.0f, 1.0f, 1.0f, 0.51f}},
    {ImGuiCol_MenuBarBg, {0.73f, 0.73f, 0.73f, 1.0f}},
    {ImGuiCol_ScrollbarBg, {0.98f, 0.98f, 0.98f, 0.53f}},
    {ImGuiCol_ScrollbarGrab, {0.69f, 0.69f, 0.69f, 1.0f}},
    {ImGuiCol_ScrollbarGrabHovered, {0.59f, 0.59f, 0.59f, 1.0f}},
    {ImGuiCol_ScrollbarGrabActive, {0.49f, 0.49f, 0.49f, 1.0f}},
    {ImGuiCol_CheckMark, {0.26f, 0.59f, 0.98f, 1.0f}},
    {ImGuiCol_SliderGrab, {0.24f, 0.52f, 0.88f, 1.0f}},
    {ImGuiCol_SliderGrabActive, {0.26f, 0.59f, 0.98f, 1.0f}},
    {ImGuiCol_Button, {0.46f, 0.49f, 0.48f, 0.4f}},
    {ImGuiCol_ButtonHovered, {0.26f, 0.59f, 0.98f, 1.0f}},
    {ImGuiCol_ButtonActive, {0.06f, 0.53f, 0.98f, 1.0f}},
    {ImGuiCol_Header, {0.43f, 0.43f, 0.43f, 0.31f}},
    {ImGuiCol_HeaderHovered, {0.66f, 0.66f, 0.66f, 0.8f}},
    {ImGuiCol_HeaderActive, {0.43f, 0.43f, 0.43f, 1.0f}},
    {ImGuiCol_ResizeGrip, {1.0f, 1.0f, 1.0f, 0.5f}},
    {ImGuiCol_ResizeGripHovered, {0.26f, 0.59f, 0.98f, 0.67f}},
    {ImGuiCol_ResizeGripActive, {0.26f, 0.59f, 0.98f, 0.95f}},
    {ImGuiCol_Tab, {0.75f, 0.7505f, 0.751f, 1.0f}},
    {ImGuiCol_TabHovered, {0.87f, 0.8705f, 0.871f, 1.0f}},
    {ImGuiCol_TabActive, {0.88f, 0.8805f, 0.881f, 1.0f}},
    {ImGuiCol_TabUnfocused, {0.75f, 0.7505f, 0.751f, 1.0f}},
    {ImGuiCol_TabUnfocusedActive, {0.75f, 0.755f, 0.76f, 1.0f}},
    {ImGuiCol_PlotLines, {0.39f, 0.39f, 0.39f, 1.0f}},
    {ImGuiCol_PlotLinesHovered, {1.0f, 0.43f, 0.35f, 1.0f}},
    {ImGuiCol_PlotHistogram, {0.9f, 0.7f, 0.0f, 1.0f}},
    {ImGuiCol_PlotHistogramHovered, {1.0f, 0.6f, 0.0f, 1.0f}},
    {ImGuiCol_TextSelectedBg, {0.6f, 0.59f, 0.98f, 0.35f}},
};

// May be null; callers check before use.
QWSceneManager* Scenes() { return QWSceneManager::Instance(); }

// The error_code overload does not throw: a path that cannot be examined counts as missing, as
// does a directory.
bool FileExists(const char* path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

} // namespace

// One function-local instance is shared by all layers and outlives each of them. It is returned by
// reference, so a menu toggle made after the host window was opened takes effect in the next
// frame.
ImGuiLayer::HostSettings& ImGuiLayer::Host() {
    static HostSettings settings;
    return settings;
}

ImGuiLayer::ImGuiLayer() = default;

// Frees only the panel. The ImGui context, the back ends and the framebuffer are released by
// Shutdown, which also nulls mPannel, so running both does not delete the panel twice.
ImGuiLayer::~ImGuiLayer() { delete mPannel; }

// Puts the template in place when there is no layout file or only one older than the cut-off. A
// file written in 2021 is overwritten; one written in 2023 is the user's own layout and is left
// alone.
bool ImGuiLayer::CopyLayoutTemplate(const std::string& iniPath, const std::string& templatePath, Report& report) {
    std::error_code ec;
    const bool exists = fs::exists(iniPath, ec);
    if (ec)
        return report.Fail("Editor layout: cannot check \"" + iniPath + "\": " + ec.message());
    // With none, copy_file fails if a file has appeared since the check above, instead of
    // overwriting it.
    auto options = fs::copy_options::none;
    if (exists) {
        const auto written = fs::last_write_time(iniPath, ec);
        if (ec)
            return report.Fail("Editor layout: cannot read the time of \"" + iniPath + "\": " + ec.message());
        // The file clock has its own epoch, so the time is converted to system time before it is
        // compared with seconds counted from 1970. A file written exactly at the cut-off is kept.
        if (std::chrono::file_clock::to_sys(written) >= std::chrono::sys_seconds(kLayoutCutOff))
            return true;
        options = fs::copy_options::overwrite_existing;
    }
    // Does not create the target folder: a missing one ends up in ec like any other copy error.
    fs::copy_file(templatePath, iniPath, options, ec);
    if (ec)
        return report.Fail("Editor layout: cannot copy \"" + templatePath + "\" to \"" + iniPath +
                           "\": " + ec.message() + "; ImGui's default layout is used");
    return true;
}

// Returns true when ImGui may use the path: the file is absent, looks like text, or has been moved
// away. On a failed move Init gives ImGui no file name, so ImGui neither reads the file nor writes
// over it.
bool ImGuiLayer::SetAsideUnusableLayout(const std::string& iniPath, Report& report) {
    std::error_code ec;
    // Only a certain "not there" returns here. If the check itself fails, the path goes on to the
    // tests below and counts as unreadable.
    if (!fs::exists(iniPath, ec) && !ec)
        return true;
    std::string why;
    std::ifstream file(iniPath, std::ios::binary);
    std::string text;
    // The file type is tested as well as the stream, because on Linux a directory can open as a
    // stream.
    if (!fs::is_regular_file(iniPath, ec) || !file.is_open()) {
        why = "unreadable";
    } else {
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (file.bad())
            why = "unreadable";
        else if (text.empty())
            why = "empty";
        else if (std::any_of(text.begin(), text.end(), [](char c) {
                     // Plain char may be signed: byte 0xC3 of a UTF-8 letter would be -61 and fall
                     // below 0x20. As unsigned it is 195 and passes, while a zero byte still marks
                     // the file as not text.
                     const auto byte = static_cast<unsigned char>(c);
                     return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
                 }))
            why = "not text";
    }
    // Closed before the rename, since some platforms refuse to move an open file.
    file.close();
    if (why.empty())
        return true;
    const std::string aside = iniPath + ".unusable";
    // Clears what an earlier run moved aside, even a directory, so only the latest unusable file
    // is kept. The rename resets ec, so only its own result decides.
    fs::remove_all(aside, ec);
    fs::rename(iniPath, aside, ec);
    if (ec)
        return report.Fail("Editor layout: \"" + iniPath + "\" is " + why + " and cannot be moved aside (" +
                           ec.message() + "); ImGui's default layout is used and not saved");
    Log::Line() << "Editor layout: \"" << iniPath << "\" is " << why << "; moved aside to \"" << aside
                << "\", the default layout is used";
    return true;
}

// The steps depend on each other. The game view comes before the panel, which is given its texture
// name; the context comes before the fonts and back ends; the layout file is settled before the
// first ImGui frame, when ImGui loads it.
void ImGuiLayer::Init() {
    QWSys* sys = parent != nullptr ? parent->Get<QWSys>() : nullptr;
    // No separator is added, so getDocPath must end with one; without QWSys the path is relative.
    // ImGui keeps a pointer to this string's characters, so mIniPath must not change while the
    // context lives.
    mIniPath = (sys != nullptr ? sys->getDocPath() : std::string()) + "ini/imgui.ini";
    Report layout;
    // Runs before the copy, so that once a broken file is moved away the copy finds none and
    // installs the template. A failed copy does not affect layoutUsable: ImGui then starts with
    // its defaults and can still save to the path.
    const bool layoutUsable = SetAsideUnusableLayout(mIniPath, layout);
    CopyLayoutTemplate(mIniPath, kTemplatePath, layout);

    // Null without a GL context; game view and back ends are then skipped.
    GLFWwindow* window = glcall::HasContext() ? WindowSystem::CurrentWindow() : nullptr;
    if (window != nullptr)
        CreateGameView();

    // Allows Init to run again without leaking the earlier panel.
    delete mPannel;
    mPannel = new ImGuiPannel(window != nullptr ? mGameView.GetName() : 0u);
    mPannel->Init(parent);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Docking and multiple viewports are not in this ImGui: the editor windows have a fixed layout.
    io.IniFilename = layoutUsable ? mIniPath.c_str() : nullptr;
    LoadFonts();

    if (window != nullptr) {
        // Attach runs the GLFW back end's install itself, so it can note the callbacks present
        // beforehand and then put its own in place of the back end's key and character ones. The
        // renderer starts only if that succeeded.
        mBackends = ImGuiKeyQueue::Attach(
                        window, [](GLFWwindow* shown) { return ImGui_ImplGlfw_InitForOpenGL(shown, true); }) &&
                    ImGui_ImplOpenGL3_Init();
        if (!mBackends)
            Log::Line() << "Editor: the ImGui back ends did not start; the editor is not drawn";
    }
    if (!mBackends) {
        // Without a renderer the font atlas is built here, as the renderer would.
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        // Asking for the pixels is what builds the atlas; ImGui::NewFrame asserts that it is
        // built. The pixels themselves are not used.
        io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    }

    // Fills every slot first, so those that kPalette does not list have a defined colour.
    ImGui::StyleColorsDark();
    setColors(mStyle, 1.0f);
    // Has to follow setColors, which sets the rounding to 3. A later call of setColors brings 3
    // back.
    ImGui::GetStyle().FrameRounding = 1.0f;
    OpenPackageFromItsFiles();
}

void ImGuiLayer::OpenPackageFromItsFiles() {
    // Attached to a running game, the layers hold what the game made of them: the display pinned to
    // the camera, backdrops moved with it, enemies that walked. The editor edits the package as its
    // files hold it, so it opens the package again from them, as a click on it in the hierarchy does;
    // otherwise a save would write the game's state into the level.
    QWSceneManager* scenes = parent != nullptr ? parent->Get<QWSceneManager>() : nullptr;
    // Leaves things alone when no package is open or a switch is already waiting.
    if (scenes == nullptr || scenes->GetCurrent().empty() || scenes->SwitchPending())
        return;
    // Relies on Init having created the panel by now.
    mPannel->mSelectedPackageName = scenes->GetCurrent();
    scenes->SwitchScene(scenes->GetCurrent(), false, -1.0f);
}

// Needs a current GL context. The 1920 by 1080 size is only a start: ScreenshotGame fits the
// texture to the window.
void ImGuiLayer::CreateGameView() {
    glGenFramebuffers(1, &mGameViewFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, mGameViewFBO);
    mGameView.SetDimensions(glm::uvec2(1920u, 1080u));
    // Must match the texture's real size, because ScreenshotGame compares against it to decide
    // whether to resize.
    mGameViewSize = glm::ivec2(1920, 1080);
    glBindTexture(GL_TEXTURE_2D, mGameView.GetName());
    // Shown at level 0 only: the copy of each frame has no mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Attached once. Later resizes do not attach again, and the panel received the name only in
    // Init, so both count on SetDimensions keeping the same texture name.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mGameView.GetName(), 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Uses the editor fonts only if both are present. Otherwise mSmallBlack is not assigned and
// FontDefault is not set here. It must run before the atlas is built.
void ImGuiLayer::LoadFonts() {
    ImGuiIO& io = ImGui::GetIO();
    if (!FileExists(kBlackFont) || !FileExists(kBoldFont)) {
        Log::Line() << "Editor fonts missing (" << kBlackFont << ", " << kBoldFont << "): ImGui's default font is used";
        io.Fonts->AddFontDefault();
        // ImGui's own font stops at Latin-1: the system's sans font lends it the rest, so a build log's
        // quotes do not turn into question marks.
        if (FileExists(kFallbackFont)) {
            ImFontConfig merge;
            merge.MergeMode = true;
            io.Fonts->AddFontFromFileTTF(kFallbackFont, 13.0f, &merge, kLentRanges);
        }
        return;
    }
    // Each editor font takes the glyphs it lacks from the fallback font, merged into it.
    const auto lend = [&io](float size) {
        if (!FileExists(kFallbackFont))
            return;
        ImFontConfig merge;
        merge.MergeMode = true;
        // Merging adds to the font added last, so lend has to be called directly after the font it
        // completes. ImGui keeps the range pointer until the atlas is built, which is why the
        // ranges are constants of static lifetime.
        io.Fonts->AddFontFromFileTTF(kFallbackFont, size, &merge, kLentRanges);
    };
    io.Fonts->AddFontFromFileTTF(kBlackFont, 20.0f, nullptr, kFontRanges);
    lend(20.0f);
    // Set explicitly, because ImGui would otherwise take the first font added, the 20 pixel Black,
    // as its default. The glyphs merged next go into this same font object.
    io.FontDefault = io.Fonts->AddFontFromFileTTF(kBoldFont, 18.0f, nullptr, kFontRanges);
    lend(18.0f);
    // ImGui cannot scale a font per push: the smaller Black is baked as a font of its own.
    mSmallBlack = io.Fonts->AddFontFromFileTTF(kBlackFont, 17.0f, nullptr, kFontRanges);
    lend(17.0f);
}

// Copies the window's back buffer into the game view texture. It must run before the editor draws,
// or the editor would appear inside its own game view.
void ImGuiLayer::ScreenshotGame() {
    if (mGameViewFBO == 0 || !WindowSystem::HasCurrentContext())
        return;
    int w = 0, h = 0;
    WindowSystem::FramebufferSize(w, h);
    // A minimised window can report a size of zero; the texture then keeps its last picture.
    if (w <= 0 || h <= 0)
        return;
    // This binds both the read and the draw target; the two binds below split them, so the window
    // is read and the texture written.
    glBindFramebuffer(GL_FRAMEBUFFER, mGameViewFBO);
    // The blit does not use the viewport, but the setting stays in force after this method.
    glViewport(0, 0, w, h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mGameViewFBO);
    // The texture is sized anew only when the window's size changed.
    if (mGameViewSize != glm::ivec2(w, h)) {
        mGameView.SetDimensions(glm::uvec2(static_cast<unsigned>(w), static_cast<unsigned>(h)));
        mGameViewSize = glm::ivec2(w, h);
    }
    // Source and target have the same size, so each pixel is copied one to one without filtering.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Opens the frame that Render finishes.
void ImGuiLayer::Update() {
    if (ImGui::GetCurrentContext() == nullptr)
        return;
    ScreenshotGame();
    if (mBackends) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplGlfw_NewFrame();
        // Comes after the back ends' own frame start and right before ImGui::NewFrame, which reads
        // the key states once. A press and release that arrived together are thus shown over two
        // frames.
        ImGuiKeyQueue::Feed();
    }
    ImGui::NewFrame();
    Gizmo::BeginFrame();
    DrawHostWindow();
    ShortCuts();
    DrawMainMenu();
    // The picker is drawn in Render, so a choice made there is picked up here in the next frame.
    TakePickedScene();
}

// Begins the host window and leaves it open, so the panel can draw into it; Render calls the
// matching End.
void ImGuiLayer::DrawHostWindow() {
    HostSettings& host = Host();
    ImGuiWindowFlags flags = ImGuiWindowFlags_MenuBar;
    if (host.fullscreen) {
        const ImGuiViewport* viewport = ImGui::GetMainViewport();
        ImGui::SetNextWindowPos(viewport->WorkPos);
        ImGui::SetNextWindowSize(viewport->WorkSize);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
        flags |= ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize |
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNavFocus;
    } else {
        // Pass-through applies only to the full-screen host. The bit is cleared before the test
        // below, so a floating host keeps its background.
        host.dockFlags &= ~PassthruCentralNode;
    }
    if (!host.padding)
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0.0f, 7.0f));
    ImGui::PushStyleColor(ImGuiCol_MenuBarBg, ImVec4(0.05f, 0.05f, 0.05f, 1.0f));
    if (host.dockFlags & PassthruCentralNode)
        flags |= ImGuiWindowFlags_NoBackground;

    bool open = true;
    // The result is ignored because ImGui requires End whether Begin returns true or false; hence
    // mHostOpen is set unconditionally.
    ImGui::Begin("DockSpace Demo", &open, flags);
    mHostOpen = true;
    ImGui::PopStyleColor();
    // Must equal the number of pushes above: full screen without padding gives 1 + 1 + 2 = 4, a
    // floating host with padding gives 1. The settings cannot change in between, since the menu is
    // drawn later.
    ImGui::PopStyleVar(1 + (host.padding ? 0 : 1) + (host.fullscreen ? 2 : 0));
}

// ImGui wants each EndMenu and EndMainMenuBar only when its Begin returned true, so they stay
// inside those branches.
void ImGuiLayer::DrawMainMenu() {
    if (!ImGui::BeginMainMenuBar())
        return;
    if (ImGui::BeginMenu("File")) {
        // The key text is only a label; ShortCuts handles the keys.
        if (ImGui::MenuItem("New", "CTRL+N"))
            NewScene();
        if (ImGui::MenuItem("Open...", "Ctrl+O"))
            OpenScene();
        if (ImGui::MenuItem("Save", "Ctrl+S") && mPannel != nullptr)
            SaveScene(mPannel->mSelectedLayerName);
        if (ImGui::MenuItem("Exit")) {
            WindowSystem::CloseCurrentWindow();
        }
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Options")) {
        HostSettings& host = Host();
        if (mPannel != nullptr && ImGui::MenuItem("Preferences", nullptr, mPannel->mShowOptions))
            mPannel->mShowOptions = !mPannel->mShowOptions;
        ImGui::Separator();
        if (ImGui::MenuItem("Fullscreen", nullptr, host.fullscreen))
            host.fullscreen = !host.fullscreen;
        if (ImGui::MenuItem("Padding", nullptr, host.padding))
            host.padding = !host.padding;
        ImGui::Separator();
        struct FlagItem {
            const char* label;
            int flag;
        };
        static const FlagItem kFlags[] = {
            {"Flag: NoSplit", NoSplit},
            {"Flag: NoResize", NoResize},
            {"Flag: NoDockingInCentralNode", NoDockingInCentralNode},
            {"Flag: AutoHideTabBar", AutoHideTabBar},
            {"Flag: PassthruCentralNode", PassthruCentralNode},
        };
        for (const FlagItem& item : kFlags) {
            // Offered only in full screen, because DrawHostWindow would clear the bit otherwise.
            // Choosing an item flips its own bit and leaves the others as they are.
            const bool enabled = item.flag != PassthruCentralNode || host.fullscreen;
            if (ImGui::MenuItem(item.label, "", (host.dockFlags & item.flag) != 0, enabled))
                host.dockFlags ^= item.flag;
        }
        ImGui::Separator();
        ImGui::MenuItem("Close", nullptr, false);
        ImGui::EndMenu();
    }
    if (ImGui::BeginMenu("Compile")) {
        if (ImGui::MenuItem("Recompile All")) {
            // Cleared before the rebuild starts, so no lines from that rebuild are lost.
            if (mPannel != nullptr)
                mPannel->mConsole.clear();
            Recompile();
        }
        ImGui::EndMenu();
    }
    ImGui::EndMainMenuBar();
}

// To be called between Update and Render, while the host window is open.
void ImGuiLayer::DrawPanel() {
    if (mPannel != nullptr && ImGui::GetCurrentContext() != nullptr)
        mPannel->Pannel();
}

void ImGuiLayer::Render() {
    if (ImGui::GetCurrentContext() == nullptr)
        return;
    // The flag keeps End paired with a Begin that really happened; an unmatched End is an ImGui
    // error.
    if (mHostOpen) {
        ImGui::End();
        mHostOpen = false;
    }
    // Modal windows come last, outside the host window: ImGui cannot place a window that appears
    // after a modal in the modal's first frame.
    mScenePicker.Draw();
    if (mPannel != nullptr)
        mPannel->DrawMessageBox();
    // Needed even without back ends: it ends the ImGui frame, so the next NewFrame is legal. The
    // draw data is then simply not used.
    ImGui::Render();
    if (mBackends)
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// Tears down in reverse of Init. Each part is guarded or reset, so a second call finds nothing to
// do.
void ImGuiLayer::Shutdown() {
    if (ImGui::GetCurrentContext() != nullptr) {
        if (mBackends) {
            ImGui_ImplOpenGL3_Shutdown();
            // Has to come before the GLFW back end's shutdown, which puts the earlier callbacks
            // back, so nothing more is queued from here on.
            ImGuiKeyQueue::Detach();
            ImGui_ImplGlfw_Shutdown();
            mBackends = false;
        }
        // After the back ends, whose shutdown still needs the context.
        ImGui::DestroyContext();
    }
    delete mPannel;
    mPannel = nullptr;
    // Deleting needs a live GL context. Without one only the name is dropped, and the zero then
    // makes ScreenshotGame return at once.
    if (mGameViewFBO != 0 && glcall::HasContext())
        glDeleteFramebuffers(1, &mGameViewFBO);
    mGameViewFBO = 0;
}

void ImGuiLayer::ShortCuts() {
    // Left Control must have been held a moment: a press on the frame it went down is ignored. The
    // hold is timed with the real frame time, since the game clock stands still while editing.
    const bool down = InputBackend::slot.Get()->KeyDown(kLeftControl);
    // Both sources must report the key as down, otherwise the timer starts again from zero. Held
    // over three frames of 0.016 seconds it reaches 0.048.
    mControlHeld = down && Input::keyStates[kLeftControl] ? mControlHeld + Time::EditorDt() : 0.0f;
    if (!down || mControlHeld < Input::HoldThreshold)
        return;
    if (Input::KeyPressed('N', kLeftControl))
        NewScene();
    if (Input::KeyPressed('S', kLeftControl) && mPannel != nullptr)
        SaveScene(mPannel->mSelectedLayerName);
    if (Input::KeyPressed('O', kLeftControl))
        OpenScene();
}

// The new layer is handed to the scene manager; nothing here keeps or deletes it. It is named
// before it is added, so it does not enter the list unnamed.
void ImGuiLayer::NewScene() {
    QWSceneManager* scenes = Scenes();
    if (scenes == nullptr)
        return;
    Scene* layer = new Scene();
    layer->AddName("New Scene");
    scenes->AddScene(layer);
}

// Only opens the picker; the result arrives in TakePickedScene in a later frame.
void ImGuiLayer::OpenScene() { mScenePicker.Open("Open Scene", kLayersFolder, ".qws"); }

// Does nothing until a choice is made. Picking "Cave.qws" in whatever folder imports the layer
// "Cave"; "Cave.old.qws" gives "Cave.old", since only the last extension is cut.
void ImGuiLayer::TakePickedScene() {
    std::string path;
    if (!mScenePicker.TakeChoice(path) || path.empty())
        return;
    // Only the name counts: the layer is read from the engine's own layers folder.
    const std::string stem = fs::path(path).stem().string();
    QWSceneManager* scenes = Scenes();
    // The stem must be accepted as a content name before it is used to import; the full path is
    // passed along to the check.
    if (Report refused; scenes == nullptr || !ContentName::Accept(stem, "layer", path, refused))
        return;
    scenes->ImportLayer(stem);
}

// Finds the layer by name among the loaded ones. An empty name, as when no layer is selected, is
// ignored silently, while an unknown one is logged.
void ImGuiLayer::SaveScene(std::string name) {
    if (name.empty())
        return;
    QWSceneManager* scenes = Scenes();
    Scene* layer = scenes != nullptr ? scenes->GetScene(name) : nullptr;
    if (layer == nullptr) {
        Log::Line() << "Save: no loaded layer is named \"" << ContentName::Shown(name) << "\"";
        return;
    }
    // The panel does the writing, so without a panel nothing is saved.
    if (mPannel != nullptr)
        mPannel->SaveLayers({layer});
}

// Without a panel there is no exit guard to ask, so closing is allowed.
bool ImGuiLayer::MayClose() { return mPannel == nullptr || mPannel->GetExitGuard().MayClose(); }

// Covers the scripts of the layers in the manager's scene list, and calls RebuildScript on each in
// turn.
void ImGuiLayer::Recompile() {
    QWSceneManager* scenes = Scenes();
    if (scenes == nullptr)
        return;
    std::vector<unsigned> ids;
    ForEachLayerScript(scenes->GetSceneList(), ids, [](Script& script) { RebuildScript(script); });
}

// Writes the palette afresh before transforming it, so repeated calls do not invert the listed
// colours back. Also resets the style's overall alpha and frame rounding.
void ImGuiLayer::setColors(Style style, float alpha) {
    if (ImGui::GetCurrentContext() == nullptr)
        return;
    ImGuiStyle& imStyle = ImGui::GetStyle();
    imStyle.Alpha = 1.0f;
    imStyle.FrameRounding = 3.0f;
    ImVec4* colours = imStyle.Colors;
    for (const PaletteEntry& entry : kPalette)
        colours[entry.colour] = entry.value;

    // Goes over every slot, including those kPalette does not set.
    for (int i = 0; i < ImGuiCol_COUNT; ++i) {
        ImVec4& c = colours[i];
        if (style == Dark) {
            float h = 0.0f, s = 0.0f, v = 0.0f;
            ImGui::ColorConvertRGBtoHSV(c.x, c.y, c.z, h, s, v);
            // Only near-greys have their brightness flipped: the window background goes from 0.89
            // to 0.11. The blue check mark has a saturation of about 0.73 and keeps its colour, so
            // accents look the same in both styles.
            if (s < 0.1f)
                v = 1.0f - v;
            ImGui::ColorConvertHSVtoRGB(h, s, v, c.x, c.y, c.z);
            if (c.w < 1.0f)
                c.w *= alpha;
        } else if (c.w < 1.0f) {
            // Here the colour is scaled along with the opacity: with alpha 0.5 the popup
            // background (1, 1, 1, 0.94) becomes (0.5, 0.5, 0.5, 0.47). Opaque colours are
            // untouched in both styles.
            c.x *= alpha;
            c.y *= alpha;
            c.z *= alpha;
            c.w *= alpha;
        }
    }
}
