/*
 * Opens the window, frames the work of each engine tick and changes window modes. InitWindow has
 * to succeed before there is a window to swap or resize; Init then routes texture decoding to the
 * worker pool, and Shutdown takes that route away again. Update starts the frame, swaps the
 * buffers, acts on debug keys and finally compares the frame size with the stored one to keep the
 * camera zoom in step. The cursor and console flags belong to the process, not to an instance,
 * because static methods read and write them.
 */
#include "system/QWSys.h"

#include <epoxy/gl.h>

#include <filesystem>
#include <iostream>
#include <system_error>
#include <utility>

#include "core/CursorClip.h"
#include "core/EditorView.h"
#include "core/Input.h"
#include "core/ContentName.h"
#include "core/Log.h"
#include "core/QWControllerInput.h"
#include "platform/MessageBox.h"
#include "core/QWEngine.h"
#include "core/QWOptions.h"
#include "core/Time.h"
#include "core/WindowPort.h"
#include "graphics/Camera.h"
#include "graphics/QWCameraController.h"
#include "graphics/Texture.h"
#include "platform/UserFolders.h"

namespace {

bool sConsoleOpen = false;
bool sCursorShown = true;
// Keeps the admin-permissions warning to one showing per run.
bool sWarningShown = false;

bool KeyPressed(int key) { return Input::KeyPressed(key, -1); }
bool KeyDown(int key) { return Input::KeyDown(key); }
// Called for the effect of creating the instances; the results are dropped.
void CreateInputSingletons() {
    Input::Instance();
    QWControllerInput::Instance();
}
// Input is sampled right before the window events are polled.
void SnapshotInput() {
    Input::Update();
    QWControllerInput::Update();
}

// The viewport is measured in framebuffer pixels, which can differ from the window size on a
// scaled display, so it follows this callback and not the window size.
void FramebufferSizeChanged(GLFWwindow*, int width, int height) { glViewport(0, 0, width, height); }

// Without a window only the flag holds the wish; InitWindow applies it once a window exists.
void ApplyCursorMode(GLFWwindow* window) {
    if (window != nullptr)
        WindowSystem::ShowCursor(window, sCursorShown);
}

} // namespace

constinit Slot<void()> QWSys::startItemDrops{"item drops"};
bool QWSys::texturesOnWorkers = true;

// The document path is set at construction, so getDocPath works before any window is opened.
QWSys::QWSys() : mDocPath(UserFolders::Prepare()) {}

QWSys::~QWSys() = default;

// Each failure undoes what came before it: once the window system has started it is terminated
// again, and a window that was already created is destroyed first. The input instances, the
// item-drop hook and the unfreezing of time come before the first test, so they happen even when
// no window can be opened.
int QWSys::InitWindow(QWSysInitInfo* info) {
    CreateInputSingletons();
    if (auto start = startItemDrops.Get())
        start();
    Time::Unfreeze();

    if (info == nullptr || !WindowSystem::Start()) {
        Log::Line() << "Failed to create GLFW window";
        return 0;
    }
    GLFWwindow* window = WindowSystem::CreateWindow(info->width, info->height, "MOSSGRAVE");
    mWidth = info->width;
    mHeight = info->height;
    if (window == nullptr) {
        Log::Line() << "Failed to create GLFW window";
        WindowSystem::Terminate();
        return 0;
    }

    // The context must be current before the version check, because epoxy asks the current
    // context. It reports the version as ten times major plus minor, so 44 means 4.4.
    WindowSystem::MakeCurrent(window);
    info->window = window;
    if (epoxy_gl_version() < 44 || !epoxy_is_desktop_gl()) {
        Log::Line() << "Failed to initialize GLAD";
        info->window = nullptr;
        WindowSystem::DestroyWindow(window);
        WindowSystem::Terminate();
        return 0;
    }

    glViewport(0, 0, info->width, info->height);
    WindowSystem::SetFramebufferSizeCallback(window, FramebufferSizeChanged);
    ApplyCursorMode(window);

    // Does something only when the editor layer was created before this call; an editor attached
    // later is initialised by AttachEditor.
    if (mGuiLayer != nullptr && EditorView::slot.Get() != nullptr)
        EditorView::slot.Get()->Init(mGuiLayer);

    if (QWEngine::editor) {
        // The error_code overloads report a file system failure without throwing, so a folder that
        // cannot be removed costs a log line and start-up goes on.
        std::error_code ec;
        const std::filesystem::path scratch("./Data/Scripts/dll/temp");
        if (Report refused;
            std::filesystem::exists(scratch, ec) && ContentName::KeptInData(scratch.string(), "removed", refused))
            std::filesystem::remove_all(scratch, ec);
        if (ec)
            Log::Line() << "QWSys: cannot remove \"" << scratch.string() << "\": " << ec.message();
    }

    // Maximizing makes the requested size out of date, so the stored size is read back from the
    // window.
    WindowSystem::Maximize(window);
    WindowSystem::WindowSize(window, mWidth, mHeight);
    return 1;
}

// The task runner captures this module, so it must be taken out before the module is destroyed. If
// the monitor mode cannot be read, the monitor size stays 0 by 0, and setFullscreen then sizes the
// cursor clip by the window.
void QWSys::Init() {
    // Textures decode on this module's pool and upload on the main thread.
    if (texturesOnWorkers)
        Texture::SetTaskRunner([this](std::function<void()> task) { AddTask(std::move(task)); });
    mMonitorWidth = mMonitorHeight = 0;
    int width = 0, height = 0;
    if (WindowSystem::PrimaryMonitorMode(width, height)) {
        mMonitorWidth = width;
        mMonitorHeight = height;
    }
}

void QWSys::FrameStart() {
    GLFWwindow* window = Window();
    if (window != nullptr && !WindowSystem::ShouldClose(window)) {
        EditorView* view = EditorView::slot.Get();
        if (mGuiLayer != nullptr && view != nullptr) {
            // The editor draws its own frame unless the game is maximized and time is running. In
            // that state only Escape is watched, to stop play.
            if (!view->MaximizedOnPlay(mGuiLayer) || Time::IsFrozen())
                view->Frame(mGuiLayer);
            else if (KeyDown(KeyEscape))
                view->StopPlay(mGuiLayer);
        }
        SnapshotInput();
        WindowSystem::PollEvents();
    }
    // Runs with or without an open window, so the frame time keeps advancing.
    Time::UpdateDeltaTime();
}

void QWSys::Update() {
    FrameStart();

    if (DebugOn() && KeyPressed(KeyMinus))
        HandleDebugKey(KeyMinus);

    GLFWwindow* window = Window();
    if (window != nullptr)
        WindowSystem::SwapBuffers(window);

    // These keys can replace the window mode or attach the editor, so they act after the swap,
    // when the finished frame has been handed over. Several keys in one frame act in list order:
    // with both brackets pressed, 1280 by 720 is set last and stays.
    if (DebugOn()) {
        for (int key : {KeyGrave, KeyInsert, KeyRightBracket, KeyLeftBracket, KeyEqual}) {
            if (KeyPressed(key))
                HandleDebugKey(key);
        }
    }

    // Follow the window size; a window without a size never reaches here (the engine skips us).
    if (window != nullptr) {
        int width = 0, height = 0;
        WindowPort::FrameSize(width, height);
        if (width != mWidth || height != mHeight) {
            SetCameraZoom(glm::vec2(static_cast<float>(width), static_cast<float>(height)));
            mWidth = width;
            mHeight = height;
        }
    }
}

// The editor closes while its window and context still exist, and the workers stop before the
// window system is terminated.
void QWSys::Shutdown() {
    if (mGuiLayer != nullptr && EditorView::slot.Get() != nullptr)
        EditorView::slot.Get()->Shutdown(mGuiLayer);
    mThreadPool.Stop();
    if (texturesOnWorkers)
        Texture::SetTaskRunner(nullptr);
    WindowSystem::Terminate();
    if (sConsoleOpen)
        std::cout.clear();
}

// Tests the debug option itself because callers other than Update can reach it.
void QWSys::HandleDebugKey(int key) {
    if (!DebugOn())
        return;
    switch (key) {
    case KeyMinus:
        if (!sConsoleOpen)
            OpenConsole();
        break;
    case KeyGrave:
        if (!QWEngine::editor && mGuiLayer == nullptr)
            AttachEditor();
        break;
    case KeyInsert:
        setFullscreen(!mFullscreen);
        break;
    case KeyRightBracket:
        setResolution(glm::vec2(1920.0f, 1080.0f));
        break;
    case KeyLeftBracket:
        setResolution(glm::vec2(1280.0f, 720.0f));
        break;
    case KeyEqual:
        setResolution(glm::vec2(3840.0f, 2160.0f));
        break;
    default:
        break;
    }
}

// Looked up at each call, so a change of the option takes effect at once; without an options
// module the debug keys are off.
bool QWSys::DebugOn() {
    QWOptions* options = Find<QWOptions>();
    return options != nullptr && options->debugOn;
}

void QWSys::OpenConsole() {
    // The console is the standard output: clear any error state writes left on it.
    sConsoleOpen = true;
    std::cout.clear();
}

void QWSys::AttachEditor() {
    AttatchGui();
    // Without an editor built in there is nothing to attach.
    EditorView* view = EditorView::slot.Get();
    if (mGuiLayer == nullptr || view == nullptr)
        return;
    // The window is already open here, so the initialisation that InitWindow does for an early
    // layer is made up for now. Freezing time afterwards makes FrameStart draw the editor's frame,
    // and the editor flag stops the grave key from attaching a second time.
    view->Init(mGuiLayer);
    if (QWCameraController* cameras = Find<QWCameraController>())
        cameras->InitCameras();
    Time::Freeze();
    QWEngine::editor = true;
    if (!sWarningShown) {
        sWarningShown = true;
        QWShowCursor(true);
        QWMessageBox("WARNING",
                     "If you are running in a directory that requires admin permissions, editor functionality will "
                     "be reduced.");
        QWShowCursor(false);
    }
}

// Only creates the layer, or leaves it null when no editor is built in; initialising it is a
// separate step.
void QWSys::AttatchGui() {
    EditorView* view = EditorView::slot.Get();
    mGuiLayer = view != nullptr ? view->Create(parent) : nullptr;
}

// The once flag keeps two threads that add the first task together from starting the pool twice.
// It is never reset, so a task added after Shutdown does not start the workers again.
void QWSys::AddTask(std::function<void()> task) {
    // The workers start with the first task: a run that never decodes a texture starts none.
    std::call_once(mPoolStarted, [this] { mThreadPool.Start(); });
    mThreadPool.AddTask(task, false);
}

glm::vec2 QWSys::getResolution() const { return glm::vec2(static_cast<float>(mWidth), static_cast<float>(mHeight)); }

// Sizes are cut to whole pixels before the test, so 0.9 becomes 0 and is refused. An accepted size
// is stored even when there is no window to apply it to.
void QWSys::setResolution(glm::vec2 size) {
    const int width = static_cast<int>(size.x);
    const int height = static_cast<int>(size.y);
    if (width <= 0 || height <= 0)
        return;
    mWidth = width;
    mHeight = height;
    if (GLFWwindow* window = Window()) {
        if (mFullscreen) {
            WindowSystem::PlaceOnPrimaryMonitor(window, mWidth, mHeight);
            CursorClip::Set(ClipRect{0, 0, mWidth, mHeight});
        } else {
            WindowSystem::PlaceWindowed(window, mWindowX, mWindowY, mWidth, mHeight);
        }
        WindowPort::RefreshFrameSize();
    }
    SetCameraZoom(size);
}

void QWSys::setFullscreen(bool on) {
    if (on == mFullscreen)
        return;
    // Recorded before the window test: without a window the mode is still remembered, and
    // setResolution goes by it later.
    mFullscreen = on;
    GLFWwindow* window = Window();
    if (window == nullptr)
        return;
    QWOptions* options = Find<QWOptions>();
    ClipRect clip = CursorClip::Get();

    if (on) {
        // The position has to be read before the window moves to the monitor, since leaving
        // fullscreen puts it back there.
        WindowSystem::WindowPosition(window, mWindowX, mWindowY);
        WindowSystem::WindowSize(window, mWidth, mHeight);
        int monitorWidth = 0, monitorHeight = 0;
        if (WindowSystem::PrimaryMonitorMode(monitorWidth, monitorHeight))
            WindowSystem::PlaceOnPrimaryMonitor(window, monitorWidth, monitorHeight);
        if (options != nullptr)
            options->SaveUserCursorClip(&clip);
        // One short side is enough to take both limits from the monitor: a 1280 by 720 window on a
        // 1920 by 1080 monitor gets a clip ending at 1920, 1080, while a 2560 by 1440 one keeps
        // its own size.
        const bool smaller = mWidth < mMonitorWidth || mHeight < mMonitorHeight;
        clip.right = smaller ? mMonitorWidth : mWidth;
        clip.bottom = smaller ? mMonitorHeight : mHeight;
        CursorClip::Set(clip);
    } else {
        if (options != nullptr) {
            options->SaveUserCursorClip(&clip);
            options->ReturnToUserCursorClip();
        }
        // Only the position is restored from before fullscreen; the size is the last one stored,
        // which Update or setResolution may have changed since.
        int width = mWidth, height = mHeight;
        if (width <= 0 || height <= 0)
            WindowSystem::WindowSize(window, width, height);
        WindowSystem::PlaceWindowed(window, mWindowX, mWindowY, width, height);
    }
    WindowPort::RefreshFrameSize();
}

void QWSys::SetCameraZoom(glm::vec2 size) {
    // Written as negated comparisons so that NaN is refused along with zero and negative sizes,
    // before the divisions below.
    if (!(size.x > 0.0f) || !(size.y > 0.0f))
        return;
    QWCameraController* cameras = Find<QWCameraController>();
    if (cameras == nullptr)
        return;
    // Zoom is relative to 1920 by 1080: a 1280 by 720 window gives 1.5 on both axes, 3840 by 2160
    // gives 0.5.
    cameras->SetBaseZoom(glm::vec2(1920.0f / size.x, 1080.0f / size.y));
    if (Camera* main = cameras->GetMainCamera())
        main->SetDirty();
}

void QWSys::QWShowCursor(bool show) {
    sCursorShown = show;
    ApplyCursorMode(WindowSystem::CurrentWindow());
}

bool QWSys::CursorShown() { return sCursorShown; }

bool QWSys::ConsoleOpen() { return sConsoleOpen; }

GLFWwindow* QWSys::Window() { return WindowSystem::CurrentWindow(); }

bool QWSys::WindowClosed() {
    GLFWwindow* window = Window();
    if (window == nullptr)
        return true;
    if (!WindowSystem::ShouldClose(window))
        return false;
    // The attached editor may keep the window open to ask about unsaved changes first.
    EditorView* view = EditorView::slot.Get();
    // When the editor refuses, the close request must be withdrawn; left set, it would make
    // FrameStart skip the editor, input and event polling.
    if (mGuiLayer != nullptr && view != nullptr && !view->MayClose(mGuiLayer)) {
        WindowSystem::SetShouldClose(window, false);
        return false;
    }
    return true;
}
