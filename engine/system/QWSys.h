#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "core/EditorView.h"
#include "core/IEngine.h"
#include "core/Module.h"
#include "core/Slot.h"
#include "core/SystemModule.h"
#include "core/ThreadPool.h"

#include "platform/WindowSystem.h"

// The system module: per-user folders, the window and its OpenGL context, the start of every
// frame, the buffer swap, window modes, the debug console and keys, the editor layer and a
// worker pool for background tasks.
class QWSys : public SystemModule {
public:
    QWSys();
    ~QWSys() override;

    static std::string_view Name() { return "System"; }

    // Readies the item-drop tables before the window opens.
    static Slot<void()> startItemDrops;
    // Textures decode on this module's workers from Init to Shutdown; false leaves the texture task
    // runner alone, so they decode where the runner in place says (a run that must draw the same
    // frames every time decodes them where they are asked for).
    static bool texturesOnWorkers;

    // Opens the window with a current OpenGL 4.4 core context. Gives 1 on success, 0 when no
    // window or no 4.4 context could be had (the reason is printed).
    int InitWindow(QWSysInitInfo* info);

    void Init() override;
    void FrameStart();
    void Update() override;
    void Shutdown() override;

    void AttatchGui();
    EditorLayerRef& GetGuiLayer() { return mGuiLayer; }
    std::string getDocPath() override { return mDocPath; }
    void AddTask(std::function<void()> task);

    glm::vec2 getResolution() const;
    void setResolution(glm::vec2 size);
    void setFullscreen(bool on);
    void ToggleFullscreen() { setFullscreen(!mFullscreen); }
    bool IsFullscreen() const { return mFullscreen; }
    void SetCameraZoom(glm::vec2 size);

    // Acts on one debug key, as if it went down this frame (debugOn must be set).
    void HandleDebugKey(int key);

    static void QWShowCursor(bool show);
    static bool CursorShown();
    // The console is this process's standard output; true once the console key opened it.
    static bool ConsoleOpen();

    GLFWwindow* Window();
    bool WindowClosed();
    bool ShouldExit() { return WindowClosed(); }

    // Window-library key codes of the debug keys.
    enum DebugKey : int {
        KeyMinus = 45,
        KeyLeftBracket = 91,
        KeyRightBracket = 93,
        KeyGrave = 96,
        KeyEqual = 61,
        KeyInsert = 260,
        KeyEscape = 256,
    };

private:
    // The registered module of that class, or null.
    template <class T>
    T* Find() const {
        return parent != nullptr ? parent->Get<T>() : nullptr;
    }
    bool DebugOn();
    void OpenConsole();
    void AttachEditor();

    EditorLayerRef mGuiLayer;
    std::string mDocPath;
    ThreadPool mThreadPool;
    std::once_flag mPoolStarted;
    bool mFullscreen = false;
    int mWindowX = 0;
    int mWindowY = 0;
    int mWidth = 0;
    int mHeight = 0;
    int mMonitorWidth = 0;
    int mMonitorHeight = 0;
};
