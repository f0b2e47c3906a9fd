#pragma once
#include <string>
#include <string_view>

#include <imgui.h>

struct Branch;

// One box of the behaviour editor's graph. A plain node is a free comment box; `BehaviourNode` shows a
// tree branch. Slots are spread evenly along the box's left (inputs) and right (outputs) edges.
class Node {
public:
    static constexpr int kNameSize = 32;

    Node(int id, std::string_view name, ImVec2 pos, ImVec4 color, int inputs, int outputs);
    virtual ~Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Releases what the node holds before it leaves the graph.
    virtual void OnDelete() {}
    // The body below the name field: a comment box for a plain node.
    virtual void DrawContent();
    // Makes `child` a child of this node; false when the pair is refused (the link is not kept).
    // Plain nodes hold no tree: the curve is kept and nothing else changes.
    virtual bool Link(Node& child);
    // Stops `child` being a child of this node.
    virtual void Unlink(Node& child);

    // Centre of input (output) slot k, in canvas coordinates.
    ImVec2 GetInputSlotPos(int slot) const;
    ImVec2 GetOutputSlotPos(int slot) const;
    // Sets the label, cut to the 31 characters that fit.
    void SetName(std::string_view name);

    int ID;
    char Name[kNameSize] = {};
    ImVec2 Pos;
    ImVec2 Size{0.0f, 0.0f};
    ImVec4 Color;
    int InputsCount;
    int OutputsCount;
    std::string Comment;
};

// A box that shows one branch of a behaviour tree, and links and unlinks branches in memory.
class BehaviourNode : public Node {
public:
    // The header colour of every behaviour node.
    static const ImVec4 kColor;

    BehaviourNode(int id, Branch* branch, ImVec2 pos, int inputs, int outputs);

    // Shuts the branch down and destroys it.
    void OnDelete() override;
    // "State %d": the branch's status.
    void DrawContent() override;
    // Between two behaviour nodes: the child's branch goes under this node's branch, with this
    // branch's blackboard handed down its whole subtree; `Branch::Init` is not run. Refused (one
    // line) for the node itself, a child that already has a parent, an ancestor of this node (a
    // cycle), a decorator that already has a child, a composite that already holds the child and a
    // branch that takes no children.
    bool Link(Node& child) override;
    void Unlink(Node& child) override;

    Branch* TreeBranch;
    // The branch is out of every tree (created from the menu, or unlinked from its parent): the graph
    // shuts it down and frees it when the node is deleted or the graph is emptied.
    bool OwnedByGraph = false;
};

// One curve from a parent's output slot to a child's input slot. An end is unset (-1) on a link that
// was dragged out of a slot and has not been dropped yet; that end is held.
struct NodeLink {
    int ParentIndex = -1;
    int ParentSlot = -1;
    int ChildIndex = -1;
    int ChildSlot = -1;
    ImVec4 Color{1.0f, 1.0f, 1.0f, 1.0f};
    bool ParentEndHeld = false;
    bool ChildEndHeld = false;
};
