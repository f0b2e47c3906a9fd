/*
 * Turns curves between graph boxes into parent and child links between branches, and places the
 * slots those curves meet. Link checks the pair, adds the branch, and only then sets its parent,
 * hands down the blackboard and passes ownership from graph to tree; a refusal logs one line and
 * returns false. Unlink takes the branch out again and gives it back to the graph.
 */
#include "editor/NodeGraph.h"

#include <imgui_stdlib.h>

#include <algorithm>
#include <vector>

#include "behaviour_tree/Branch.h"
#include "core/Log.h"

namespace {

// Whether `candidate` is `branch` or one of its parents.
bool IsSelfOrAncestor(const Branch* candidate, const Branch* branch) {
    for (const Branch* at = branch; at != nullptr; at = at->mParent)
        if (at == candidate)
            return true;
    return false;
}

// Whether `parent` holds `child` as its decorator child or in its child list.
bool Holds(Branch& parent, const Branch* child) {
    if (parent.GetChild() == child)
        return true;
    std::vector<Branch*>* children = parent.GetChildren();
    return children != nullptr && std::find(children->begin(), children->end(), child) != children->end();
}

void Refuse(const Node& parent, const Node& child, const char* reason) {
    Log::Line() << "Behaviour Editor: \"" << child.Name << "\" not linked under \"" << parent.Name << "\": " << reason;
}

} // namespace

Node::Node(int id, std::string_view name, ImVec2 pos, ImVec4 color, int inputs, int outputs)
    : ID(id), Pos(pos), Color(color), InputsCount(inputs), OutputsCount(outputs) {
    SetName(name);
}

void Node::SetName(std::string_view name) {
    // The view need not end in a NUL, so the length is cut first and the terminator written by
    // hand: a 40-character name keeps 31 characters and Name[31] is the NUL.
    const size_t length = std::min(name.size(), static_cast<size_t>(kNameSize - 1));
    std::copy_n(name.data(), length, Name);
    Name[length] = '\0';
}

void Node::DrawContent() {
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, ImGui::GetCursorScreenPos().y + 5.0f));
    ImGui::InputTextMultiline("##comment", &Comment, ImVec2(200.0f, 100.0f));
}

bool Node::Link(Node&) { return true; }

void Node::Unlink(Node&) {}

ImVec2 Node::GetInputSlotPos(int slot) const {
    // Dividing by the count plus one keeps slots off the corners: two inputs on a box 90 high sit
    // 30 and 60 below Pos.y.
    return ImVec2(Pos.x, Pos.y + Size.y * static_cast<float>(slot + 1) / static_cast<float>(InputsCount + 1));
}

ImVec2 Node::GetOutputSlotPos(int slot) const {
    return ImVec2(Pos.x + Size.x, Pos.y + Size.y * static_cast<float>(slot + 1) / static_cast<float>(OutputsCount + 1));
}

const ImVec4 BehaviourNode::kColor(0.0f, 89.0f / 255.0f, 52.0f / 255.0f, 1.0f);

BehaviourNode::BehaviourNode(int id, Branch* branch, ImVec2 pos, int inputs, int outputs)
    : Node(id, branch != nullptr ? branch->GetName() : std::string_view(), pos, kColor, inputs, outputs),
      TreeBranch(branch) {}

// OwnedByGraph is not tested here, so the caller decides whether the branch may be freed. Clearing
// the pointer makes a second call do nothing.
void BehaviourNode::OnDelete() {
    if (TreeBranch == nullptr)
        return;
    TreeBranch->Shutdown();
    delete TreeBranch;
    TreeBranch = nullptr;
}

void BehaviourNode::DrawContent() {
    ImGui::Text("State %d", TreeBranch != nullptr ? static_cast<int>(TreeBranch->mStatus) : 0);
}

bool BehaviourNode::Link(Node& child) {
    auto* other = dynamic_cast<BehaviourNode*>(&child);
    // A comment box, or a box whose branch is gone: the curve changes nothing in a tree.
    if (other == nullptr || TreeBranch == nullptr || other->TreeBranch == nullptr)
        return true;
    Branch& parent = *TreeBranch;
    Branch* branch = other->TreeBranch;
    if (branch == &parent) {
        Refuse(*this, child, "a node cannot be its own child");
        return false;
    }
    if (branch->mParent != nullptr) {
        Refuse(*this, child, "it already has a parent");
        return false;
    }
    // Starts above the parent because the branch itself was ruled out earlier. With A over B over
    // C, linking A under C walks B, then A, and refuses; accepting it would close the parent chain
    // into a loop.
    if (IsSelfOrAncestor(branch, parent.mParent)) {
        Refuse(*this, child, "it is above this node in the tree");
        return false;
    }
    if (parent.GetChild() != nullptr) {
        Refuse(*this, child, "the decorator already has a child");
        return false;
    }
    if (Holds(parent, branch)) {
        Refuse(*this, child, "the composite already holds it");
        return false;
    }
    parent.AddChild(branch);
    // Whether the branch took the child is learned by looking for it afterwards. Parent,
    // blackboard and ownership are set below this test, so they stay as they were on refusal.
    if (!Holds(parent, branch)) {
        Refuse(*this, child, "this node takes no children");
        return false;
    }
    branch->SetParent(&parent);
    branch->mBlackboard = parent.mBlackboard;
    branch->PropagateBlackboard();
    // The tree holds the branch now; if the flag stayed set, the graph would free it as well.
    other->OwnedByGraph = false;
    return true;
}

void BehaviourNode::Unlink(Node& child) {
    auto* other = dynamic_cast<BehaviourNode*>(&child);
    if (other == nullptr || TreeBranch == nullptr || other->TreeBranch == nullptr)
        return;
    // A pair that is not linked in the tree is left alone, so ownership changes only for a real
    // child.
    if (!Holds(*TreeBranch, other->TreeBranch))
        return;
    TreeBranch->RemoveChild(other->TreeBranch);
    other->TreeBranch->SetParent(nullptr);
    other->OwnedByGraph = true;
}
