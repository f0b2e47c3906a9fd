#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/vector2D.h"
#include "ecs/ECS.h"
#include "editor/ChangeLog.h"
#include "editor/ComponentHandle.h"

class ImGuiPannel;
class Texture;
struct Branch;
struct ImFont;

// The editor's per-type component views: each draws the body of one component of one entity (inside
// its header in the "Components" window or the archetype editor), writes the user's edits into the
// component and records most of them in the undo history. The edit copies below are reloaded from
// the component at every draw, so one set serves every entity.
//
// Every recorded action names its component by a ComponentHandle and finds it again when it runs:
// after the component was removed, its entity destroyed or its store rebuilt (play, stop, a package
// load) undo and redo print one line and do nothing. A view checks for its component before it
// touches it; entity 0 or a missing component draws nothing.
class ComponentViews {
public:
    using ViewFunction = void (ComponentViews::*)(std::string_view typeName, ECS* store, unsigned entity);

    explicit ComponentViews(ImGuiPannel* host);
    ComponentViews(const ComponentViews&) = delete;
    ComponentViews& operator=(const ComponentViews&) = delete;

    // The view of the type (nothing for a type without one). The choice is made once per type index.
    void DrawView(std::uint32_t typeIndex, ECS* store, unsigned entity);
    // The entity's components, each under a framed header (17-px font) with its "X" remove button and
    // the "Delete Component" context menu, the open ones drawn by their view.
    void DrawComponents(ECS* store, unsigned entity);
    // The view function the dispatch picks for a type name; null for a header with an empty body.
    static ViewFunction ViewFor(std::string_view typeName);

    // Removes the component at once from `store`, or, when it is null, from the selected layer's live
    // store. Records no undo entry.
    void RemoveComponent(unsigned id, std::string_view type, ECS* store);
    // Whether the entity's archetype gives that component in its layer (a layer file cannot take it
    // away); the removal is then refused with one line in the console.
    bool ArchetypeGives(ECS& store, unsigned id, std::string_view type);
    // The outline of a behaviour tree: a tree node per branch, with lines to its children coloured by
    // their last status.
    void DrawBranchOutline(Branch* node);

    // Transforms, physics and colliders (views/TransformViews.cpp).
    void TransformView(std::string_view typeName, ECS* store, unsigned entity);
    void PhysicsView(std::string_view typeName, ECS* store, unsigned entity);
    void ColliderView(std::string_view typeName, ECS* store, unsigned entity);
    // Tags, children, owners and stat pools (views/EntityViews.cpp).
    void TagView(std::string_view typeName, ECS* store, unsigned entity);
    void ChildrenView(std::string_view typeName, ECS* store, unsigned entity);
    void OwnerView(std::string_view typeName, ECS* store, unsigned entity);
    void PoolView(std::string_view typeName, ECS* store, unsigned entity);
    // Scripts (views/ScriptView.cpp).
    void ScriptView(std::string_view typeName, ECS* store, unsigned entity);
    // Tile maps and behaviour trees (views/FileViews.cpp).
    void TilemapView(std::string_view typeName, ECS* store, unsigned entity);
    void BehaviourTreeView(std::string_view typeName, ECS* store, unsigned entity);
    // Sprites, animation, buttons, lights, sound, particles and HUD (views/MediaViews.cpp).
    void SpriteView(std::string_view typeName, ECS* store, unsigned entity);
    void AnimationView(std::string_view typeName, ECS* store, unsigned entity);
    void AnimatorView(std::string_view typeName, ECS* store, unsigned entity);
    void ButtonView(std::string_view typeName, ECS* store, unsigned entity);
    void LightSourceView(std::string_view typeName, ECS* store, unsigned entity);
    void AudioView(std::string_view typeName, ECS* store, unsigned entity);
    void ParticleEmitterView(std::string_view typeName, ECS* store, unsigned entity);
    void StatBarView(std::string_view typeName, ECS* store, unsigned entity);
    void TextManagerView(std::string_view typeName, ECS* store, unsigned entity);

    // --- Shared by the views ---

    // The component T of the entity, or null (entity 0, no store, no manager or no such component).
    // Creates no manager.
    template <class T>
    static T* Find(ECS* store, unsigned entity);
    // The component of that type name as a T, or null; creates no manager.
    template <class T>
    static T* FindNamed(ECS* store, unsigned entity, std::string_view typeName);

    // Records `label` with redo = set(component, next) and undo = set(component, previous); both find
    // the component through its handle when they run. With `apply` the redo action runs now (the copy
    // pattern); without it the widget has already written the value (in place, recorded). The changes
    // of one hold of the widget make one entry.
    template <class T, class V, class Setter>
    static void Record(ECS& store, unsigned entity, std::string_view typeName, std::string label, Setter set, V next,
                       V previous, bool apply);

    // The item width for the rest of the window (the views leave theirs in force).
    static void ItemWidth(float width);
    // Equal, or both not a number: a NaN read from content does not count as an edit every frame.
    static bool Same(float a, float b);
    static bool Same(const vector2D& a, const vector2D& b);
    // A text label, then the next widget on the same line.
    static void Label(const char* text);
    // "X" and "Y" labels, each before a float drag (speed 1, no limits, "%.3f"); true when either
    // value changed.
    static bool DragPair(const char* idX, const char* idY, vector2D& value, float speed = 1.0f);
    // Enter went down in this frame (the "text on Enter" fields).
    static bool EnterPressed();
    // Makes the last item a drop target for content-browser entries. True once a name whose extension
    // is exactly `extension` is delivered (the file name in `file`); another extension shows the
    // "File Type" box with `wrongType` (by default "The file type you submitted was not a " +
    // extension + "\nPlease try again") and gives false.
    static bool FileDrop(std::string_view extension, std::string& file, const char* wrongType = nullptr);
    // A dropped file name that names no folder: "/", "\\" or ".." is refused with one line naming
    // `what`.
    static bool PlainFileName(const std::string& file, const char* what);

    ImGuiPannel* Host() const { return mHost; }

    // Edit copies, reloaded from the component at every draw (the fields of the views' tables use
    // copies of their own, editor/ComponentFields.h).
    int mPoolCurrent = 0;
    int mPoolMax = 0;
    int mAmmoType = 0;
    int mColliderType = 0;

    // Sprite, animator and button copies (views/SpriteViews.cpp, views/MediaViews.cpp).
    float mTint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    Texture* mTexture = nullptr;
    int mRows = 1;
    int mCols = 1;
    std::string mSheetName = "None";
    std::string mAnimationName = "None";
    std::string mHoverNames;
    std::string mHoldNames;
    std::string mReleaseNames;
    std::vector<bool> mHoverTicks;
    std::vector<bool> mHoldTicks;
    std::vector<bool> mReleaseTicks;

private:
    // One branch of the outline, drawn as the `index`th child of its parent; the vertical middle of
    // its own node.
    float DrawBranchNode(Branch* node, int index);

    ImGuiPannel* mHost;
    // The view of each type index, decided on first sight of the index.
    std::vector<ViewFunction> mViews;
    std::vector<bool> mDecided;
    // The header font (the Black face at 17 px), found once; null without the editor layer's fonts.
    ImFont* mHeaderFont = nullptr;
    bool mFontLooked = false;
    std::vector<std::uint32_t> mListScratch;
    // Widget ids built from names, kept so that a frame allocates nothing.
    std::string mIdScratch;
};

template <class T>
T* ComponentViews::Find(ECS* store, unsigned entity) {
    if (store == nullptr || entity == 0)
        return nullptr;
    ComponentManager<T>* manager = store->FindComponentManager<T>();
    return manager != nullptr ? manager->Find(entity) : nullptr;
}

template <class T>
T* ComponentViews::FindNamed(ECS* store, unsigned entity, std::string_view typeName) {
    if (store == nullptr || entity == 0)
        return nullptr;
    IComponentManager* manager = store->GetIComponentManager(typeName);
    return manager != nullptr ? dynamic_cast<T*>(manager->TryGet(entity)) : nullptr;
}

template <class T, class V, class Setter>
void ComponentViews::Record(ECS& store, unsigned entity, std::string_view typeName, std::string label, Setter set,
                            V next, V previous, bool apply) {
    const ComponentHandle handle(store, entity, std::string(typeName));
    std::function<void()> redo = handle.Bind<T>([set, next](T& component) { set(component, next); });
    std::function<void()> undo = handle.Bind<T>([set, previous](T& component) { set(component, previous); });
    if (apply)
        redo();
    ChangeLog::AddEdit(std::move(redo), std::move(undo), std::move(label));
}
