/*
 * Draws a behaviour tree as boxes and curves and turns mouse gestures on them into changes of the
 * live tree. Edit fills NodeList and LinkList from the tree's root, and each frame CheckTree
 * confirms that the tree still stands before anything is drawn. Curves are drawn first, then boxes
 * with their slots, then the context menu, all sharing CanvasOrigin, the selection and the held
 * curve end. Curves name boxes by their index in NodeList, so a box's ID must stay equal to its
 * index, and a delete renumbers both. Linking and unlinking go through LinkNodes and UnlinkNodes,
 * which also record that the tree was edited.
 */
#include "editor/BehaviourEditorPannel.h"

#include <imgui_internal.h>

#include <cmath>

#include "behaviour_tree/BehaviourTree.h"
#include "behaviour_tree/Branch.h"
#include "behaviour_tree/QWBranchFactory.h"
#include "core/Log.h"
#include "platform/MessageBox.h"
#include "core/QWEngine.h"
#include "core/Random.h"
#include "ecs/ECS.h"

namespace {

constexpr float kGridStep = 64.0f;
constexpr float kGridExtent = 200000.0f;
constexpr float kRounding = 4.0f;
constexpr float kSlotRadius = 4.0f;
const ImVec4 kNewLinkColor(200.0f / 255.0f, 200.0f / 255.0f, 100.0f / 255.0f, 1.0f);
const ImVec4 kCommentColor(0.5f, 0.5f, 0.5f, 0.5f);

ImVec2 Add(ImVec2 a, ImVec2 b) { return ImVec2(a.x + b.x, a.y + b.y); }
ImVec2 Sub(ImVec2 a, ImVec2 b) { return ImVec2(a.x - b.x, a.y - b.y); }

// Whether `point` lies from `left` to `right` pixels beside `centre` (left of it, right of it) and at
// most `height` pixels above or below it.
bool Near(ImVec2 point, ImVec2 centre, float left, float right, float height) {
    // The reach differs left and right so that a slot can be caught more easily from outside its
    // box. With centre (100, 50), left 30, right 10 and height 2, x may run from 70 to 110 and y
    // from 48 to 52.
    return point.x >= centre.x - left && point.x <= centre.x + right && std::fabs(point.y - centre.y) <= height;
}

// A colour of three draws, each `base` + draw mod `spread`, opaque.
ImVec4 RandomColor(int spread, int base) {
    float channel[3];
    for (float& c : channel)
        c = static_cast<float>(Random::Draw() % spread + base) / 255.0f;
    return ImVec4(channel[0], channel[1], channel[2], 1.0f);
}

// Alpha is fixed at 255, so the half-transparent comment colour still gives a solid header.
// Channels are cut down to whole numbers: 0.5 becomes 127.
ImU32 HeaderColor(const ImVec4& color) {
    auto channel = [](float c) { return static_cast<int>(255.0f * c); };
    return IM_COL32(channel(color.x), channel(color.y), channel(color.z), 255);
}

// Gives null for a plain comment box, which has no branch behind it; callers must test for that.
BehaviourNode* AsBehaviour(Node* node) { return dynamic_cast<BehaviourNode*>(node); }

} // namespace

// The cached factory and its names belong to the previous engine, so both are dropped and Factory
// fetches them again on its next call.
void BehaviourEditorPannel::SetEngine(IEngine* engine) {
    mEngine = engine;
    mFactory = nullptr;
    mBranchNames.clear();
}

BehaviourEditorPannel::~BehaviourEditorPannel() { Clear(); }

// Looks the factory up on first need and keeps it. The result is null while there is no engine or
// the engine gives no factory, and the name list then stays empty.
QWBranchFactory* BehaviourEditorPannel::Factory() {
    if (mFactory == nullptr && mEngine != nullptr)
        mFactory = mEngine->Get<QWBranchFactory>();
    // The table is complete once the factory is initialised and never changes after.
    if (mFactory != nullptr && mBranchNames.empty())
        mBranchNames = mFactory->GetNames();
    return mFactory;
}

// ---- the graph ----

void BehaviourEditorPannel::Clear() {
    for (Node* node : NodeList) {
        // A branch out of every tree belongs to the graph; the tree's own stay with the tree.
        if (BehaviourNode* behaviour = AsBehaviour(node); behaviour != nullptr && behaviour->OwnedByGraph)
            behaviour->OnDelete();
        delete node;
    }
    NodeList.clear();
    LinkList.clear();
    SelectedNode = -1;
    HoveredNode = -1;
    mHasTree = false;
    mTree = ComponentHandle();
    mRoot = nullptr;
    mEdited = false;
    // A pending delete question holds the old serial, so its answer can no longer hit a box of the
    // next graph.
    ++mGraphSerial;
}

void BehaviourEditorPannel::Edit(BehaviourTree& tree) {
    Clear();
    mHasTree = true;
    mTree = ComponentHandle::Of(tree);
    mRoot = tree.GetRoot();
    // Clear has just emptied NodeList, so the root box gets index 0, matching the id passed here.
    BuildGraphFromBranch(mRoot, ImVec2(0.0f, 0.0f), 0);
}

void BehaviourEditorPannel::CheckTree() {
    if (!mHasTree)
        return;
    BehaviourTree* tree = nullptr;
    ECS* store = mTree.Store();
    // An entity number alone could by now stand for a different entity, so its serial must match
    // as well before the component is looked up.
    if (store != nullptr && store->EManager().Serial(mTree.Entity()) == mTree.EntitySerial())
        if (auto* trees = store->FindComponentManager<BehaviourTree>())
            tree = trees->Find(mTree.Entity());
    // mRoot is only compared, not followed, because the branch it points to may already be freed.
    if (tree != nullptr && tree->GetRoot() == mRoot)
        return;
    Log::Line() << "Behaviour Editor: the edited tree is gone or was read again; the graph is emptied";
    Clear();
}

// Sets the ID to the index the box is about to get, whatever ID it was built with. Drawing, links
// and selection rely on the two being equal.
void BehaviourEditorPannel::AddNode(Node* node) {
    node->ID = static_cast<int>(NodeList.size());
    NodeList.push_back(node);
}

// Works depth first, and `id` must equal NodeList.size() on entry, as the curves made here use it
// as the parent index. The returned position keeps the caller's x and carries the lowest y
// reached. With pos (0, 0) and two leaf children, the parent's box is at (40, 50), the children
// start from (170, 100) and (170, 200), and the result is (0, 200).
ImVec2 BehaviourEditorPannel::BuildGraphFromBranch(Branch* branch, ImVec2 pos, int id) {
    if (branch == nullptr)
        return pos;
    Branch* child = branch->GetChild();
    std::vector<Branch*>* children = branch->GetChildren();
    const ImVec4 color = RandomColor(106, 150);
    const ImVec2 boxPos(pos.x + 40.0f, pos.y + 50.0f);
    if (child != nullptr) {
        AddNode(new BehaviourNode(id, branch, boxPos, 1, 1));
        // Taken after the parent was added and before the recursion, so it is the index the
        // child's box will get.
        const int next = static_cast<int>(NodeList.size());
        LinkList.push_back(NodeLink{id, 0, next, 0, color});
        const ImVec2 below = BuildGraphFromBranch(child, ImVec2(pos.x + 170.0f, pos.y), next);
        return ImVec2(pos.x, below.y);
    }
    if (children != nullptr) {
        AddNode(new BehaviourNode(id, branch, boxPos, 1, static_cast<int>(children->size())));
        ImVec2 running(pos.x + 170.0f, pos.y);
        for (size_t i = 0; i < children->size(); ++i) {
            const ImVec4 linkColor = RandomColor(156, 100);
            // Read anew for each child, since the whole subtree of the previous one has been added
            // in between.
            const int childId = static_cast<int>(NodeList.size());
            LinkList.push_back(NodeLink{id, static_cast<int>(i), childId, 0, linkColor});
            running = BuildGraphFromBranch((*children)[i], ImVec2(running.x, running.y + 100.0f), childId);
        }
        return ImVec2(pos.x, running.y);
    }
    AddNode(new BehaviourNode(id, branch, boxPos, 1, 1));
    return pos;
}

// Both indices must be valid. A false result means that nothing was linked, and DropHeldEnd passes
// it on so that the curve is removed.
bool BehaviourEditorPannel::LinkNodes(int parent, int child) {
    Node& parentNode = *NodeList[static_cast<size_t>(parent)];
    Node& childNode = *NodeList[static_cast<size_t>(child)];
    BehaviourNode* behaviourParent = AsBehaviour(&parentNode);
    BehaviourNode* behaviourChild = AsBehaviour(&childNode);
    // With the root under another box, the tree would no longer start at its own root, so this is
    // refused before the branches are touched.
    if (behaviourParent != nullptr && behaviourChild != nullptr && mRoot != nullptr &&
        behaviourChild->TreeBranch == mRoot) {
        Log::Line() << "Behaviour Editor: \"" << childNode.Name << "\" is the root of its tree and goes under no node";
        return false;
    }
    const bool linked = parentNode.Link(childNode);
    // Once set, the flag stays set through later refused links; Clear resets it.
    mEdited = mEdited || linked;
    return linked;
}

void BehaviourEditorPannel::UnlinkNodes(int parent, int child) {
    NodeList[static_cast<size_t>(parent)]->Unlink(*NodeList[static_cast<size_t>(child)]);
    mEdited = true;
}

bool BehaviourEditorPannel::IsRoot(const Node& node) const {
    const auto* behaviour = dynamic_cast<const BehaviourNode*>(&node);
    return behaviour != nullptr && mRoot != nullptr && behaviour->TreeBranch == mRoot;
}

void BehaviourEditorPannel::AskDelete(int index) {
    const Node& node = *NodeList[static_cast<size_t>(index)];
    // No question for the root: DeleteNode refuses it and only logs why.
    if (IsRoot(node)) {
        DeleteNode(index);
        return;
    }
    const auto* behaviour = dynamic_cast<const BehaviourNode*>(&node);
    // A branch the graph owns is in no running tree, so the warning about the tree is left out for
    // it and for comment boxes.
    const bool inTree = behaviour != nullptr && behaviour->TreeBranch != nullptr && !behaviour->OwnedByGraph;
    const std::string text = std::string("Delete \"") + node.Name + "\"" +
                             (inTree ? ", taking its branch out of the running tree" : "") +
                             "?\nThis cannot be undone: Undo (Ctrl+Z) does not bring it back.";
    QWQuestionBox(kDeleteCaption, text, {"Delete", "Cancel"},
                  [this, alive = std::weak_ptr<char>(mAlive), serial = mGraphSerial, index](int answer) {
                      if (answer != 0 || alive.expired())
                          return;
                      if (serial != mGraphSerial) {
                          Log::Line() << "Behaviour Editor: the graph changed before the answer; nothing is deleted";
                          return;
                      }
                      DeleteNode(index);
                  });
}

// The order matters: unlink the neighbours while the box still exists, shut it down and free it,
// then close the gap in NodeList and bring curves and IDs into line with the new indices.
void BehaviourEditorPannel::DeleteNode(int index) {
    Node* node = NodeList[static_cast<size_t>(index)];
    if (IsRoot(*node)) {
        Log::Line() << "Behaviour Editor: \"" << node->Name << "\" is the root of its tree and is not deleted";
        return;
    }
    // A curve still being dragged has -1 at its loose end and was never linked, so there is no
    // pair to undo.
    for (const NodeLink& link : LinkList)
        if ((link.ParentIndex == index || link.ChildIndex == index) && link.ParentIndex >= 0 && link.ChildIndex >= 0)
            UnlinkNodes(link.ParentIndex, link.ChildIndex);
    node->OnDelete();
    delete node;
    mEdited = true;
    NodeList.erase(NodeList.begin() + index);
    // Curves at the deleted box go, and higher indices drop by one: after deleting box 2, a curve
    // from 4 to 5 runs from 3 to 4. A loose end of -1 is below every index and stays as it is. The
    // counter does not advance after an erase, as the next curve has moved into the same place.
    for (size_t i = 0; i < LinkList.size();) {
        NodeLink& link = LinkList[i];
        if (link.ParentIndex == index || link.ChildIndex == index) {
            LinkList.erase(LinkList.begin() + static_cast<long>(i));
            continue;
        }
        if (link.ParentIndex > index)
            --link.ParentIndex;
        if (link.ChildIndex > index)
            --link.ChildIndex;
        ++i;
    }
    for (size_t i = static_cast<size_t>(index); i < NodeList.size(); ++i)
        NodeList[i]->ID = static_cast<int>(i);
    // The selection is an index too and could now point at another box.
    SelectedNode = -1;
    ++mGraphSerial;
}

// At most one end is held at a time: each place that picks one up asks here first, including
// within the same frame.
bool BehaviourEditorPannel::AnyEndHeld() const {
    for (const NodeLink& link : LinkList)
        if (link.ParentEndHeld || link.ChildEndHeld)
            return true;
    return false;
}

// ---- the window ----

void BehaviourEditorPannel::ShowBehaviourEditor() {
    CheckTree();
    // Without a layout entry: its tile of the fixed layout at 1920 x 1080, beside the console.
    ImGui::SetNextWindowPos(ImVec2(1120.0f, 754.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(430.0f, 326.0f), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Behaviour Editor")) {
        // Both are worked out anew in each frame while the boxes are drawn.
        ContextMenuRequested = false;
        HoveredNode = -1;
        // A right press drops the old selection. DrawNodeCanvas selects the box under the mouse
        // afterwards, so a press on empty canvas leads to the canvas menu.
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Right))
            SelectedNode = -1;
        DrawNodeCanvas();
    }
    // ImGui wants End for each Begin, even when Begin returns false for a collapsed window.
    ImGui::End();
}

void BehaviourEditorPannel::DrawNodeCanvas() {
    ImGuiIO& io = ImGui::GetIO();
    ImGui::BeginGroup();
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(1.0f, 1.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(60, 60, 70, 200));
    ImGui::BeginChild("scrolling_region", ImVec2(0.0f, 0.0f), true,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoMove);
    // Takes off the zero window padding, which was only meant for the child window. The frame
    // padding stays until the end of the canvas.
    ImGui::PopStyleVar();
    ImGui::PushItemWidth(120.0f);

    const ImVec2 corner = ImGui::GetCursorScreenPos();
    // Box positions are relative to this point, and adding it gives screen positions. It has to be
    // set before links, boxes or the menu use it.
    CanvasOrigin = Add(corner, CanvasScroll);
    ImDrawList* draw = ImGui::GetWindowDrawList();

    // The grid, as far as the canvas shows it (the lines run on to 200000 pixels, clipped).
    const ImVec2 size = ImGui::GetWindowSize();
    const ImU32 gridColor = IM_COL32(200, 200, 200, 40);
    const float width = std::fmin(size.x, kGridExtent), height = std::fmin(size.y, kGridExtent);
    // The remainder makes the lines move with the canvas: a scroll of 150 puts the first at 22 and
    // the next at 86. With -10 the first falls at -10, outside the view, and the next at 54.
    for (float x = std::fmod(CanvasScroll.x, kGridStep); x < width; x += kGridStep)
        draw->AddLine(ImVec2(corner.x + x, corner.y), ImVec2(corner.x + x, corner.y + height), gridColor, 1.0f);
    for (float y = std::fmod(CanvasScroll.y, kGridStep); y < height; y += kGridStep)
        draw->AddLine(ImVec2(corner.x, corner.y + y), ImVec2(corner.x + width, corner.y + y), gridColor, 1.0f);

    // Curves and boxes in the back channel, box contents in the front one.
    draw->ChannelsSplit(2);
    draw->ChannelsSetCurrent(0);
    DrawGraphLinks(draw);
    DrawGraphNodes(draw);
    draw->ChannelsMerge();

    if (ImGui::IsMouseReleased(ImGuiMouseButton_Right) &&
        ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByPopup))
        ContextMenuRequested = true;
    if (ContextMenuRequested) {
        ImGui::OpenPopup("context_menu");
        // From screen to canvas coordinates: mouse (500, 300) with origin (120, 80) gives (380,
        // 220), so a new box appears where the menu was opened.
        mMenuPos = Sub(io.MousePos, CanvasOrigin);
        // Without a hovered box the selection is left alone, so a release that opens the menu
        // again does not lose the box chosen by the press.
        if (HoveredNode != -1)
            SelectedNode = HoveredNode;
    }
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8.0f, 8.0f));
    DrawContextMenu();
    ImGui::PopStyleVar();

    // The threshold of 0 starts the panning with the first pixel. The new scroll shows in the next
    // frame, as CanvasOrigin is already in use for this one.
    if (ImGui::IsWindowHovered() && !ImGui::IsAnyItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Middle, 0.0f))
        CanvasScroll = Add(CanvasScroll, io.MouseDelta);

    ImGui::PopItemWidth();
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    ImGui::EndGroup();
}

// Each curve goes through three steps: find its ends, pick up or drop one, then draw it. An end
// without a box follows the mouse.
void BehaviourEditorPannel::DrawGraphLinks(ImDrawList* draw) {
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const bool dragging = ImGui::IsMouseDragging(ImGuiMouseButton_Left);
    const bool released = ImGui::IsMouseReleased(ImGuiMouseButton_Left);
    for (size_t i = 0; i < LinkList.size();) {
        NodeLink& link = LinkList[i];
        const bool parentSet = link.ParentIndex >= 0, childSet = link.ChildIndex >= 0;
        ImVec2 p1 = parentSet ? Add(CanvasOrigin,
                                    NodeList[static_cast<size_t>(link.ParentIndex)]->GetOutputSlotPos(link.ParentSlot))
                              : mouse;
        ImVec2 p2 = childSet ? Add(CanvasOrigin,
                                   NodeList[static_cast<size_t>(link.ChildIndex)]->GetInputSlotPos(link.ChildSlot))
                             : mouse;
        // The child end is tried first, so it wins where both ends are in reach. Once one is held,
        // no other curve can be picked up.
        if (dragging && !link.ParentEndHeld && !link.ChildEndHeld && !AnyEndHeld()) {
            if (Near(mouse, p2, 30.0f, 10.0f, 2.0f))
                link.ChildEndHeld = true;
            else if (Near(mouse, p1, 10.0f, 30.0f, 2.0f))
                link.ParentEndHeld = true;
        }
        bool kept = true;
        if (link.ParentEndHeld) {
            p1 = mouse;
            if (released)
                kept = DropHeldEnd(link, true);
        } else if (link.ChildEndHeld) {
            p2 = mouse;
            if (released)
                kept = DropHeldEnd(link, false);
        }
        // After the erase `link` no longer refers to this curve, so the loop goes on at once, with
        // the same index.
        if (!kept) {
            LinkList.erase(LinkList.begin() + static_cast<long>(i));
            continue;
        }
        // The control points lie 50 pixels right of the start and left of the end, so the curve
        // leaves an output to the right and enters an input from the left.
        if (link.Color.w != 0.0f)
            draw->AddBezierCubic(p1, ImVec2(p1.x + 50.0f, p1.y), ImVec2(p2.x - 50.0f, p2.y), p2,
                                 ImGui::ColorConvertFloat4ToU32(link.Color), 3.0f);
        ++i;
    }
}

bool BehaviourEditorPannel::DropHeldEnd(NodeLink& link, bool parentEnd) {
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // A curve with both ends set is already linked in the tree; one freshly pulled out of a slot
    // has -1 at its held end.
    const bool settled = link.ParentIndex >= 0 && link.ChildIndex >= 0;
    int& index = parentEnd ? link.ParentIndex : link.ChildIndex;
    int& slot = parentEnd ? link.ParentSlot : link.ChildSlot;
    (parentEnd ? link.ParentEndHeld : link.ChildEndHeld) = false;
    // A parent end lands on output slots, a child end on input slots: the first slot hit counts.
    int hitNode = -1, hitSlot = -1;
    for (size_t j = 0; j < NodeList.size() && hitNode < 0; ++j) {
        const Node& node = *NodeList[j];
        for (int k = 0; k < (parentEnd ? node.OutputsCount : node.InputsCount); ++k) {
            const ImVec2 centre = Add(CanvasOrigin, parentEnd ? node.GetOutputSlotPos(k) : node.GetInputSlotPos(k));
            if (Near(mouse, centre, parentEnd ? 10.0f : 30.0f, parentEnd ? 30.0f : 10.0f, 2.0f)) {
                hitNode = static_cast<int>(j);
                hitSlot = k;
                break;
            }
        }
    }
    // Dropped back on its own slot, the curve stays and the branches are neither unlinked nor
    // linked again.
    if (settled && hitNode == index && hitSlot == slot)
        return true;
    // A settled curve moved elsewhere: the old pair is unlinked first.
    if (settled)
        UnlinkNodes(link.ParentIndex, link.ChildIndex);
    const int other = parentEnd ? link.ChildIndex : link.ParentIndex;
    // No slot under the mouse, or no box at the other end: the caller removes the curve. A settled
    // pair has been unlinked by now, so pulling a curve into empty space is how it is cut.
    if (hitNode < 0 || other < 0)
        return false;
    index = hitNode;
    slot = hitSlot;
    // For a curve from 0 to 2 whose child end lands on box 3, the pair (0, 2) was unlinked above
    // and (0, 3) is linked here. If that is refused the curve goes, and the old pair stays
    // unlinked.
    return LinkNodes(link.ParentIndex, link.ChildIndex);
}

void BehaviourEditorPannel::DrawGraphNodes(ImDrawList* draw) {
    ImGuiIO& io = ImGui::GetIO();
    for (Node* node : NodeList) {
        // The labels below are the same for each box; the pushed ID keeps their widgets apart.
        ImGui::PushID(node->ID);
        const ImVec2 topLeft = Add(CanvasOrigin, node->Pos);

        draw->ChannelsSetCurrent(1);
        const bool activeBefore = ImGui::IsAnyItemActive();
        ImGui::SetCursorScreenPos(Add(topLeft, ImVec2(8.0f, 8.0f)));
        ImGui::BeginGroup();
        // The field works on the name itself: text past its 31 characters is not taken.
        ImGui::InputText("##nname", node->Name, Node::kNameSize);
        ImGui::SetCursorScreenPos(Add(ImGui::GetCursorScreenPos(), ImVec2(0.0f, 5.0f)));
        node->DrawContent();
        ImGui::EndGroup();
        // True in the frame in which a widget of this box becomes active, which selects the box.
        const bool widgetsActive = !activeBefore && ImGui::IsAnyItemActive();
        // The size comes from the contents just laid out plus 8 pixels on each side: contents of
        // 120 x 60 make a box of 136 x 76. That is why the contents are drawn before the
        // background, which the back channel still puts behind them.
        node->Size = Add(ImGui::GetItemRectSize(), ImVec2(16.0f, 16.0f));
        const ImVec2 bottomRight = Add(topLeft, node->Size);

        draw->ChannelsSetCurrent(0);
        ImGui::SetCursorScreenPos(topLeft);
        // Covers the whole box as the handle for hovering and dragging. It comes after the
        // widgets, so that they get the first claim on the mouse.
        ImGui::InvisibleButton("node", node->Size);
        if (ImGui::IsItemHovered()) {
            HoveredNode = node->ID;
            if (ImGui::IsMouseClicked(ImGuiMouseButton_Right))
                ContextMenuRequested = true;
        }
        const bool moving = ImGui::IsItemActive();
        if (widgetsActive || moving)
            SelectedNode = node->ID;
        if (moving && ImGui::IsMouseDragging(ImGuiMouseButton_Left))
            node->Pos = Add(node->Pos, io.MouseDelta);

        const bool lit = HoveredNode == node->ID || SelectedNode == node->ID;
        draw->AddRectFilled(topLeft, bottomRight, lit ? IM_COL32(75, 75, 75, 255) : IM_COL32(60, 60, 60, 255),
                            kRounding);
        const ImU32 header = HeaderColor(node->Color);
        draw->AddRectFilled(topLeft, ImVec2(bottomRight.x, topLeft.y + 35.0f), header, kRounding);
        // Paints over the lower 15 pixels of the 35 pixel header with square corners, so that only
        // its top corners stay round.
        draw->AddRectFilled(ImVec2(topLeft.x, topLeft.y + 20.0f), ImVec2(bottomRight.x, topLeft.y + 35.0f), header);
        draw->AddLine(ImVec2(topLeft.x, topLeft.y + 35.0f), ImVec2(bottomRight.x, topLeft.y + 35.0f),
                      IM_COL32(50, 50, 50, 255), 2.0f);
        draw->AddRect(topLeft, bottomRight, IM_COL32(100, 100, 100, 255), kRounding);
        DrawNodeSlots(draw, *node, moving);
        ImGui::PopID();
    }
}

void BehaviourEditorPannel::DrawNodeSlots(ImDrawList* draw, Node& node, bool moving) {
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // While the box itself is being moved, the same drag must not pull a curve out of it.
    const bool startable = !moving && ImGui::IsMouseDragging(ImGuiMouseButton_Left);
    const ImU32 slotColor = IM_COL32(150, 150, 150, 150);
    // A slot that already has a curve starts no new one; a drag there is left to DrawGraphLinks,
    // which picks up the existing end.
    auto taken = [this, &node](int slot, bool input) {
        for (const NodeLink& link : LinkList)
            if (input ? (link.ChildIndex == node.ID && link.ChildSlot == slot)
                      : (link.ParentIndex == node.ID && link.ParentSlot == slot))
                return true;
        return false;
    };
    for (int k = 0; k < node.InputsCount; ++k) {
        const ImVec2 centre = Add(CanvasOrigin, node.GetInputSlotPos(k));
        draw->AddCircleFilled(centre, kSlotRadius, slotColor);
        if (startable && !AnyEndHeld() && !taken(k, true) && Near(mouse, centre, 30.0f, 5.0f, 5.0f)) {
            // Pulled out of an input, the curve has its child end fixed and its parent end at the
            // mouse. DrawGraphLinks has already run, so it first appears in the next frame.
            NodeLink link{-1, -1, node.ID, k, kNewLinkColor};
            link.ParentEndHeld = true;
            LinkList.push_back(link);
        }
    }
    for (int k = 0; k < node.OutputsCount; ++k) {
        const ImVec2 centre = Add(CanvasOrigin, node.GetOutputSlotPos(k));
        draw->AddCircleFilled(centre, kSlotRadius, slotColor);
        if (startable && !AnyEndHeld() && !taken(k, false) && Near(mouse, centre, 5.0f, 30.0f, 5.0f)) {
            // The reverse case: the parent end is fixed at this output and the child end follows
            // the mouse.
            NodeLink link{node.ID, k, -1, -1, kNewLinkColor};
            link.ChildEndHeld = true;
            LinkList.push_back(link);
        }
    }
}

void BehaviourEditorPannel::DrawContextMenu() {
    if (!ImGui::BeginPopup("context_menu"))
        return;
    // The selection may be -1 or beyond the list; both give the canvas menu.
    Node* node = SelectedNode >= 0 && SelectedNode < static_cast<int>(NodeList.size())
                     ? NodeList[static_cast<size_t>(SelectedNode)]
                     : nullptr;
    if (node != nullptr) {
        ImGui::Text("Node '%s'", node->Name);
        ImGui::Separator();
        if (ImGui::MenuItem("Add Input"))
            ++node->InputsCount;
        if (ImGui::MenuItem("Add Output"))
            ++node->OutputsCount;
        // `node` is not used after this point, since a confirmed delete frees the box.
        if (ImGui::MenuItem("Delete"))
            AskDelete(SelectedNode);
        ImGui::MenuItem("Copy", nullptr, false, false);
    } else {
        DrawCanvasMenu();
    }
    ImGui::EndPopup();
}

void BehaviourEditorPannel::DrawCanvasMenu() {
    if (ImGui::BeginMenu("Add")) {
        if (ImGui::MenuItem("Comment"))
            AddNode(new Node(0, "New node", mMenuPos, kCommentColor, 2, 2));
        if (ImGui::BeginMenu("BehaviourTree")) {
            // The filter matches against its parsed form, so it has to be rebuilt whenever the
            // text changes.
            if (ImGui::InputText("##searchbar", NodeSearchFilter.InputBuf, IM_ARRAYSIZE(NodeSearchFilter.InputBuf)))
                NodeSearchFilter.Build();
            ImGui::Separator();
            QWBranchFactory* factory = Factory();
            for (const std::string& name : mBranchNames) {
                // The order of the tests matters: a name that fails the filter never reaches
                // MenuItem and so gets no row, and the code below runs only for the row that was
                // clicked.
                if (!NodeSearchFilter.PassFilter(name.c_str()) || !ImGui::MenuItem(name.c_str()) || factory == nullptr)
                    continue;
                // The 0 is only a placeholder, as AddNode sets the ID.
                auto* node = new BehaviourNode(0, factory->Create(name), mMenuPos, 2, 2);
                // Out of every tree until it is linked under a node of one.
                node->OwnedByGraph = true;
                AddNode(node);
            }
            ImGui::EndMenu();
        }
        ImGui::EndMenu();
    }
    ImGui::MenuItem("Paste", nullptr, false, false);
}
