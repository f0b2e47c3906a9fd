#pragma once
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "core/vector2D.h"
#include "platform/WindowSystem.h"
#include "editor/ComponentHandle.h"

class Camera;
class ImGuiLayer;
class ImGuiPannel;
class IEngine;
class QWCameraController;
class QWCutsceneManager;
class QWMenuManager;
class QWNavigationMesh;
class QWOptions;
class QWRenderer;
class QWSceneManager;
class QWSys;
class Scene;
class Texture;
class Transform;
struct ImVec4;

// The editor's view of the game: the "Sceneview" window with the latest game frame, the grid, the
// "editor" camera (wheel zoom, mouse panning, flying with W, A, S, D), the gizmo on the selected
// entity, drops from the content browser, and play in the editor with the play, stop, full-screen and
// history buttons of the host window's menu bar. Editing and playing are the two states of the clock:
// frozen while editing, running while playing.
class SceneViewPannel {
public:
    // Gizmo operations; -1 is the move mode (the mouse pans the camera).
    enum Operation : int { MoveMode = -1, Translate = 7, Rotate = 120, Scale = 896 };

    // Loads the ten icons and takes the scroll callback of the current window (the ImGui back end,
    // started later, forwards every scroll to it).
    explicit SceneViewPannel(ImGuiPannel* owner);
    ~SceneViewPannel();
    SceneViewPannel(const SceneViewPannel&) = delete;
    SceneViewPannel& operator=(const SceneViewPannel&) = delete;

    // The "Sceneview" window and the toolbar, once per editor frame.
    void Draw();
    // Keeps the edited package in memory (layer list, flags, entities), runs the clock and remembers
    // the package. Ignored while playing and while a package switch is pending (Stop's way back
    // among them); refused (with a console line) when a layer cannot be kept. The toolbar's Play and
    // Stop wait while a script builds or a package switch is pending, and say so.
    void Play();
    // Freezes the clock, stops every sound, switches back to the saved package, rebuilt from what Play
    // kept, and re-selects the layer by name. Ignored while editing.
    void StopPlay();

    // Wheel zoom: only while the view was hovered; 1/7 per notch, kept within [kMinZoom, kMaxZoom]. The
    // camera takes it at the next frame, hovered or not.
    static void ScrollCallback(GLFWwindow* window, double xoffset, double yoffset);

    static constexpr double kMinZoom = -0.699999988079071; // 0.7f, widened
    static constexpr double kMaxZoom = 3.0;
    // The view's zoom, 0 at start.
    static double Zoom();
    // Pixels between two grid lines at the current zoom.
    static float GridSpacing();
    static bool FlyMode();
    // Test support: the view state shared by the process back to its start.
    static void ResetForTests();

    Camera* mCamera = nullptr;
    bool mScriptsRebuilding = false;
    int mOperation = MoveMode;
    std::string mSavedPackage;

private:
    void DrawToolbar();
    // One image button of the menu bar at (x, 5), 30 x 22; `colour`, when given, colours it.
    bool ToolbarButton(const char* id, Texture* icon, float x, int padding, const ImVec4* colour);
    void UpdateCamera();
    // Gives the camera the view's zoom unless it shows it already.
    void ApplyZoom();
    void DrawGrid(float left, float top, float width, float height);
    void DrawImage();
    void TakeDrop(const std::string& file);
    void GizmoKeys();
    void DrawGizmo(float left, float top, float width, float height);
    // Ends the gizmo drag in progress, if any: what it changed becomes one undo entry.
    void EndGizmoHold();
    void DrawTools();
    bool Editing() const;
    bool SwitchPending() const;
    bool ScriptsBuilding();
    // Finds the modules once per engine.
    void Bind();

    ImGuiPannel* mOwner;
    Texture* mPlayIcon;
    Texture* mStopIcon;
    Texture* mFullScreenIcon;
    Texture* mHistoryIcon;
    Texture* mDragIcon;
    Texture* mTransformIcon;
    Texture* mResizeIcon;
    Texture* mRotateIcon;
    Texture* mWorkIcon;
    Texture* mFlyIcon;

    IEngine* mBound = nullptr;
    QWSys* mSys = nullptr;
    QWOptions* mOptions = nullptr;
    QWSceneManager* mScenes = nullptr;
    QWCameraController* mCameras = nullptr;
    QWCutsceneManager* mCutscenes = nullptr;
    QWMenuManager* mMenus = nullptr;
    QWNavigationMesh* mNavigation = nullptr;
    QWRenderer* mRenderer = nullptr;
    std::vector<unsigned> mScriptIds;

    // A transform's place, turn and size.
    struct Pose {
        vector2D translation;
        float rotation = 0.0f;
        vector2D scale;
    };
    // The gizmo drag in progress (mouse down to mouse up): the transform it moves and where that was
    // when the mouse went down.
    struct GizmoHold {
        bool held = false;
        int operation = 0;
        ComponentHandle transform;
        Pose start;
    };
    GizmoHold mGizmoHold;
};

// Splits a column-major 4 x 4 matrix into translation, rotation (radians about x, y and z) and
// scale. False, with the outputs unchanged, when |m[3][3]| is below single-precision epsilon; a
// perspective part is ignored.
bool DecomposeTransform(const glm::mat4& m, glm::vec3& translation, glm::vec3& rotation, glm::vec3& scale);

// Draws the gizmo of `operation` (a Gizmo::Operation) for `transform` over the image at (left, top)
// of `width` x `height` pixels, seen through `view` and `projection`, and writes back what a drag of
// it changed: translation, rotation in degrees and scale. `snap` holds each axis's step while
// snapping, or is null.
void PlaceWithGizmo(Transform& transform, const glm::mat4& view, const glm::mat4& projection, float left, float top,
                    float width, float height, int operation, const float* snap);
