#pragma once
#include <memory>
#include <string>
#include <vector>

#include <imgui.h>

#include "editor/ComponentHandle.h"
#include "editor/NodeGraph.h"

class BehaviourTree;
class IEngine;
class QWBranchFactory;
struct Branch;

// The "Behaviour Editor" window: one behaviour tree as a graph of boxes and curves, edited in memory.
// Boxes show the tree's branches; curves run from a parent's output slot to a child's input slot.
// Boxes are moved, renamed, added (comments, or branches of any registered type) and deleted; curves
// are dragged out of slots and between them, which links and unlinks the branches. Nothing is saved.
//
// The graph remembers its tree by the component's handle and root: when the component is gone or
// holds another root (a reload, play or stop, the entity destroyed) the graph empties itself before
// it is drawn. Branches out of every tree (made from the menu, or unlinked) belong to the graph.
class BehaviourEditorPannel {
public:
    // The question "Delete" asks first: the history cannot bring a deleted box back.
    static constexpr const char* kDeleteCaption = "Delete Node";

    // The engine gives the branch factory (the panel host hands it over in its Init).
    explicit BehaviourEditorPannel(IEngine* engine = nullptr) : mEngine(engine) {}
    void SetEngine(IEngine* engine);
    ~BehaviourEditorPannel();
    BehaviourEditorPannel(const BehaviourEditorPannel&) = delete;
    BehaviourEditorPannel& operator=(const BehaviourEditorPannel&) = delete;

    // The window, once per editor frame (3000 x 600 on first use ever).
    void ShowBehaviourEditor();
    // Empties the graph and fills it from the component's tree (the inspector's "Edit").
    void Edit(BehaviourTree& tree);
    // Adds the subtree under `branch` with its top box at `pos` + (40, 50) and index `id`; gives the
    // position below which a further sibling goes. Null adds nothing.
    ImVec2 BuildGraphFromBranch(Branch* branch, ImVec2 pos, int id);
    // Discards every box and curve; the branches the graph owns are shut down and freed, those of the
    // tree are left to it.
    void Clear();

    // The edited tree was changed through the graph (branches linked, unlinked or deleted) since the
    // graph was filled; no file keeps such a change.
    bool HoldsEdits() const { return mHasTree && mEdited; }

    const std::vector<Node*>& Nodes() const { return NodeList; }
    const std::vector<NodeLink>& Links() const { return LinkList; }
    ImVec2 Origin() const { return CanvasOrigin; }
    ImVec2 Scroll() const { return CanvasScroll; }
    int Selected() const { return SelectedNode; }

private:
    void DrawNodeCanvas();
    void DrawGraphLinks(ImDrawList* draw);
    void DrawGraphNodes(ImDrawList* draw);
    void DrawNodeSlots(ImDrawList* draw, Node& node, bool moving);
    void DrawContextMenu();
    void DrawCanvasMenu();
    // A held end (the parent end when `parentEnd`) dropped: on a slot of its kind the pair is linked,
    // else the curve goes. Gives whether the curve stays.
    bool DropHeldEnd(NodeLink& link, bool parentEnd);
    // Links the pair through the parent box; the root of the edited tree is never a child.
    bool LinkNodes(int parent, int child);
    void UnlinkNodes(int parent, int child);
    // Asks first, then deletes the box at `index` if the graph is still the one asked about.
    void AskDelete(int index);
    void DeleteNode(int index);
    bool IsRoot(const Node& node) const;
    void AddNode(Node* node);
    // Empties the graph when its tree is gone or holds another root.
    void CheckTree();
    bool AnyEndHeld() const;
    QWBranchFactory* Factory();

    IEngine* mEngine;
    QWBranchFactory* mFactory = nullptr;
    std::vector<std::string> mBranchNames;

    std::vector<Node*> NodeList;
    std::vector<NodeLink> LinkList;
    int SelectedNode = -1;
    int HoveredNode = -1;
    bool ContextMenuRequested = false;
    ImVec2 CanvasScroll{0.0f, 0.0f};
    ImGuiTextFilter NodeSearchFilter;
    ImVec2 CanvasOrigin{0.0f, 0.0f};
    // Where a box added from the menu goes: the mouse when the menu opened, on the canvas.
    ImVec2 mMenuPos{0.0f, 0.0f};

    // The edited tree: its component and the root it held when the graph was filled.
    bool mHasTree = false;
    ComponentHandle mTree;
    Branch* mRoot = nullptr;
    bool mEdited = false;
    // Counts the changes that move or drop boxes (a delete, emptying the graph): an answer given
    // after one of them deletes nothing.
    unsigned long mGraphSerial = 0;
    // Lives as long as the panel: an answer that comes after it does nothing.
    std::shared_ptr<char> mAlive = std::make_shared<char>();
};
