#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../behaviour_tree/BtTestNodes.h"
#include "behaviour_tree/CompositeBranch.h"
#include "platform/MessageBox.h"
#include "core/Random.h"
#include "ecs/ECS.h"
#include "editor/BehaviourEditorPannel.h"
#include "support/HeadlessImGui.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace bttest;

namespace {

// A probe whose type name is longer than a box's label holds.
struct LongProbe : Probe {
    std::string_view GetName() const override { return "Action_Probe_With_A_Name_Past_Thirty_One"; }
};

int DrawTen() { return 10; }

// The graph editor in a headless ImGui frame of its own, over a live entity's behaviour tree read
// from a temporary trees folder by the branch factory with the probes. Random draws are all 10.
class GraphTest : public ::testing::Test {
protected:
    GraphTest() {
        world.factory.Register("LongProbe", [] { return static_cast<Branch*>(new LongProbe()); });
        Random::SetDrawSource(&DrawTen);
        Frame();
        ImGui::SetWindowPos("Behaviour Editor", ImVec2(0.0f, 0.0f));
        ImGui::SetWindowSize("Behaviour Editor", ImVec2(1600.0f, 900.0f));
        Frame();
    }
    ~GraphTest() override { Random::SetDrawSource(nullptr); }

    // A live entity with a tree read from `text`.
    BehaviourTree& Spawn(const std::string& text, const std::string& file = "Edited") {
        dir.Write("Data/BehaviouTrees/" + file + ".json", text);
        entity = ecs.EManager().Create();
        ecs.EManager().Add(entity, "Guard", "BehaviourTree");
        BehaviourTree& tree = ecs.AddComponent<BehaviourTree>(entity);
        rapidjson::Document doc = Parse(R"({"filename": ")" + file + "\"}");
        tree.Read(doc);
        tree.Init();
        return tree;
    }
    // The tree's graph, drawn once so that every box has its size.
    BehaviourTree& Open(const std::string& text) {
        BehaviourTree& tree = Spawn(text);
        graph.Edit(tree);
        Frame();
        return tree;
    }

    // One frame with the mouse at `mouse` and the given buttons held.
    void Frame(ImVec2 mouse = ImVec2(1500.0f, 850.0f), bool left = false, bool right = false, bool middle = false) {
        ImGuiIO& io = ImGui::GetIO();
        io.DeltaTime = 1.0f / 60.0f;
        io.MousePos = mouse;
        io.MouseDown[0] = left;
        io.MouseDown[1] = right;
        io.MouseDown[2] = middle;
        ImGui::NewFrame();
        graph.ShowBehaviourEditor();
        ImGui::EndFrame();
    }
    // A left-button drag: pressed at `from`, moved past the drag threshold, released at `to`.
    void Drag(ImVec2 from, ImVec2 by, ImVec2 to) {
        Frame(from);
        Frame(from, true);
        Frame(ImVec2(from.x + by.x, from.y + by.y), true);
        Frame(to, true);
        Frame(to, false);
        Frame(to);
    }
    ImVec2 Screen(ImVec2 canvas) const { return ImVec2(graph.Origin().x + canvas.x, graph.Origin().y + canvas.y); }
    ImVec2 In(int node, int slot) const { return Screen(graph.Nodes()[node]->GetInputSlotPos(slot)); }
    ImVec2 Out(int node, int slot) const { return Screen(graph.Nodes()[node]->GetOutputSlotPos(slot)); }
    // A point inside a box, clear of its name field.
    ImVec2 Body(int node) const {
        const Node& box = *graph.Nodes()[node];
        return Screen(ImVec2(box.Pos.x + box.Size.x / 2.0f, box.Pos.y + box.Size.y - 3.0f));
    }
    static ImVec2 EmptyCanvas() { return ImVec2(1200.0f, 700.0f); }
    // Right-clicks at `at` and chooses the menu items along `path` (submenus first).
    void Menu(ImVec2 at, std::initializer_list<const char*> path) {
        Frame(at);
        Frame(at, false, true);
        Frame(at);
        for (const char* item : path) {
            ImGuiContext& g = *ImGui::GetCurrentContext();
            ASSERT_FALSE(g.OpenPopupStack.empty()) << item;
            ImGui::ActivateItem(ImHashStr(item, 0, g.OpenPopupStack.back().Window->ID));
            Frame(at);
            Frame(at);
        }
    }

    Branch* BranchOf(int node) const {
        auto* box = dynamic_cast<BehaviourNode*>(graph.Nodes()[node]);
        return box != nullptr ? box->TreeBranch : nullptr;
    }
    // The curves as (parent, parent slot, child, child slot).
    std::vector<std::vector<int>> LinkEnds() const {
        std::vector<std::vector<int>> out;
        for (const NodeLink& link : graph.Links())
            out.push_back({link.ParentIndex, link.ParentSlot, link.ChildIndex, link.ChildSlot});
        return out;
    }
    // The curves between behaviour boxes are exactly the parent-child pairs of their branches.
    void ExpectLinksMatchTheTree() const {
        std::set<std::pair<int, int>> curves, tree;
        for (const NodeLink& link : graph.Links()) {
            EXPECT_FALSE(link.ParentEndHeld || link.ChildEndHeld);
            curves.insert({link.ParentIndex, link.ChildIndex});
        }
        const auto& nodes = graph.Nodes();
        for (size_t child = 0; child < nodes.size(); ++child)
            for (size_t parent = 0; parent < nodes.size(); ++parent) {
                Branch* p = BranchOf(static_cast<int>(parent));
                Branch* c = BranchOf(static_cast<int>(child));
                if (p == nullptr || c == nullptr)
                    continue;
                auto* list = p->GetChildren();
                const bool holds =
                    p->GetChild() == c || (list != nullptr && std::find(list->begin(), list->end(), c) != list->end());
                EXPECT_EQ(holds, c->mParent == p) << parent << " -> " << child;
                if (holds)
                    tree.insert({static_cast<int>(parent), static_cast<int>(child)});
            }
        EXPECT_EQ(curves, tree);
    }
    std::vector<Branch*> Children(int node) const { return *BranchOf(node)->GetChildren(); }
    static int Count(const std::string& line) {
        return static_cast<int>(std::count(CallLog().begin(), CallLog().end(), line));
    }
    static bool AnyInit() {
        return std::any_of(CallLog().begin(), CallLog().end(),
                           [](const std::string& line) { return line.rfind("init:", 0) == 0; });
    }

    BtWorld world;
    qwtest::TempDir dir;
    qwtest::ScopedCwd cwd{dir.Path()};
    ECS ecs;
    unsigned entity = 0;
    qwtest::HeadlessImGui imgui{ImVec2(1600.0f, 2400.0f)}; // tall enough for the whole node menu
    BehaviourEditorPannel graph{&QWEngine::Instance()};
};

TEST_F(GraphTest, TreesAreLaidOutDepthFirstWithSlotsLinksAndColours) {
    struct Box {
        const char* name;
        float x, y;
        int outputs;
    };
    struct Case {
        const char* what;
        std::string tree;
        std::vector<Box> boxes;
        std::vector<std::vector<int>> links;
        int linkChannel; // every link's red, green and blue
    };
    const Case cases[] = {
        {"a sequence of two leaves",
         Composite("SequenceBranch", {P("a"), P("b")}),
         {{"SequenceBranch", 40, 50, 2}, {"Probe", 210, 150, 1}, {"Probe", 210, 250, 1}},
         {{0, 0, 1, 0}, {0, 1, 2, 0}},
         110},
        {"a decorator over a leaf",
         Decorator("Succeeder", "a"),
         {{"Succeeder", 40, 50, 1}, {"Probe", 210, 50, 1}},
         {{0, 0, 1, 0}},
         160},
        {"an empty composite", Composite("SelectorBranch", {}), {{"SelectorBranch", 40, 50, 0}}, {}, 0},
        {"a decorator inside a sequence",
         Composite("SequenceBranch", {Decorator("Succeeder", "a"), P("b")}),
         {{"SequenceBranch", 40, 50, 2}, {"Succeeder", 210, 150, 1}, {"Probe", 380, 150, 1}, {"Probe", 210, 250, 1}},
         {{0, 0, 1, 0}, {1, 0, 2, 0}, {0, 1, 3, 0}},
         -1},
        {"a name past 31 characters",
         R"({"branchType": "LongProbe", "LongProbe": {}})",
         {{"Action_Probe_With_A_Name_Past_T", 40, 50, 1}},
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.tree);
        ASSERT_EQ(graph.Nodes().size(), c.boxes.size());
        for (size_t i = 0; i < c.boxes.size(); ++i) {
            const Node& node = *graph.Nodes()[i];
            EXPECT_EQ(node.ID, static_cast<int>(i));
            EXPECT_STREQ(node.Name, c.boxes[i].name);
            EXPECT_FLOAT_EQ(node.Pos.x, c.boxes[i].x);
            EXPECT_FLOAT_EQ(node.Pos.y, c.boxes[i].y);
            EXPECT_EQ(node.InputsCount, 1);
            EXPECT_EQ(node.OutputsCount, c.boxes[i].outputs);
            EXPECT_EQ(node.Color.y, 89.0f / 255.0f);
            EXPECT_GT(node.Size.x, 0.0f);
        }
        EXPECT_EQ(LinkEnds(), c.links);
        for (const NodeLink& link : graph.Links()) {
            if (c.linkChannel > 0) {
                EXPECT_EQ(link.Color.x, static_cast<float>(c.linkChannel) / 255.0f);
                EXPECT_EQ(link.Color.z, static_cast<float>(c.linkChannel) / 255.0f);
            }
        }
        ExpectLinksMatchTheTree();
    }
}

TEST_F(GraphTest, SlotGeometrySpreadsSlotsAlongTheEdges) {
    Open(Composite("SequenceBranch", {P("a"), P("b")}));
    const Node& sequence = *graph.Nodes()[0];
    EXPECT_FLOAT_EQ(sequence.GetInputSlotPos(0).x, sequence.Pos.x);
    EXPECT_FLOAT_EQ(sequence.GetInputSlotPos(0).y, sequence.Pos.y + sequence.Size.y / 2.0f);
    EXPECT_FLOAT_EQ(sequence.GetOutputSlotPos(1).x, sequence.Pos.x + sequence.Size.x);
    EXPECT_FLOAT_EQ(sequence.GetOutputSlotPos(1).y, sequence.Pos.y + sequence.Size.y * 2.0f / 3.0f);
}

TEST_F(GraphTest, DeletingNodeOneShutsItsBranchDownAndCompactsIdsAndLinks) {
    Open(Composite("SequenceBranch", {P("a"), P("b")}));
    EXPECT_FALSE(graph.HoldsEdits());
    CallLog().clear();
    Menu(Body(1), {"Delete"});
    // Asked first, as the history cannot bring the box back; answered as the editor's box does.
    MessageBoxRecord question;
    ASSERT_TRUE(QWMessageBoxTakePending(question));
    EXPECT_EQ(question.caption, BehaviourEditorPannel::kDeleteCaption);
    EXPECT_NE(question.text.find("cannot be undone"), std::string::npos) << question.text;
    EXPECT_EQ(graph.Nodes().size(), 3u);
    question.answered(0);
    ASSERT_EQ(graph.Nodes().size(), 2u);
    // The live tree lost a branch: the graph holds an edit that no file keeps.
    EXPECT_TRUE(graph.HoldsEdits());
    EXPECT_EQ(graph.Nodes()[0]->ID, 0);
    EXPECT_EQ(graph.Nodes()[1]->ID, 1);
    EXPECT_EQ(LinkEnds(), (std::vector<std::vector<int>>{{0, 1, 1, 0}}));
    ASSERT_EQ(Children(0).size(), 1u);
    EXPECT_EQ(Children(0)[0], BranchOf(1));
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"shutdown:a", "delete:a"}));
    EXPECT_EQ(graph.Selected(), -1);
    ExpectLinksMatchTheTree();
}

TEST_F(GraphTest, TheRootOfTheTreeIsNeitherDeletedNorLinkedUnderANode) {
    BehaviourTree& tree = Open(Decorator("Succeeder", "a"));
    qwtest::LogCapture logCapture;
    Menu(Body(0), {"Delete"});
    EXPECT_NE(logCapture.Take().find("is the root of its tree"), std::string::npos);
    MessageBoxRecord question;
    EXPECT_FALSE(QWMessageBoxTakePending(question)) << "the root is refused without a question";
    EXPECT_EQ(graph.Nodes().size(), 2u);
    EXPECT_EQ(tree.GetRoot(), BranchOf(0));
    // A free sequence from the menu: a curve from it to the root is refused and not kept.
    Menu(EmptyCanvas(), {"Add", "BehaviourTree", "SequenceBranch"});
    ASSERT_EQ(graph.Nodes().size(), 3u);
    logCapture.Take();
    Drag(ImVec2(Out(2, 0).x + 3.0f, Out(2, 0).y), ImVec2(12.0f, 0.0f), In(0, 0));
    EXPECT_NE(logCapture.Take().find("goes under no node"), std::string::npos);
    EXPECT_EQ(BranchOf(0)->mParent, nullptr);
    EXPECT_TRUE(Children(2).empty());
    ExpectLinksMatchTheTree();
    // Refused changes and a free branch change nothing of the tree.
    EXPECT_FALSE(graph.HoldsEdits());
}

TEST_F(GraphTest, LinkAndUnlinkOnRealBranchesWithEachRefusal) {
    BehaviourTree& tree = Open(Composite("SequenceBranch", {Decorator("Succeeder", "a"), P("b")}));
    auto& nodes = graph.Nodes();
    Node& sequence = *nodes[0];
    Node& succeeder = *nodes[1];
    Node& a = *nodes[2];
    Node& b = *nodes[3];
    Node comment(9, "Note", ImVec2(0.0f, 0.0f), ImVec4(0.5f, 0.5f, 0.5f, 0.5f), 2, 2);

    // b leaves the sequence; the sequence keeps the succeeder.
    sequence.Unlink(b);
    EXPECT_EQ(Children(0), (std::vector<Branch*>{BranchOf(1)}));
    EXPECT_EQ(BranchOf(3)->mParent, nullptr);
    EXPECT_TRUE(dynamic_cast<BehaviourNode&>(b).OwnedByGraph);

    struct Case {
        Node* parent;
        Node* child;
        const char* line;
    };
    const Case refused[] = {
        {&sequence, &sequence, "its own child"}, {&sequence, &a, "already has a parent"},
        {&a, &sequence, "above this node"},      {&succeeder, &b, "already has a child"},
        {&a, &b, "takes no children"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(std::string(c.parent->Name) + " over " + c.child->Name);
        qwtest::LogCapture logCapture;
        EXPECT_FALSE(c.parent->Link(*c.child));
        EXPECT_NE(logCapture.Take().find(c.line), std::string::npos);
        EXPECT_EQ(Children(0), (std::vector<Branch*>{BranchOf(1)}));
        EXPECT_EQ(BranchOf(1)->GetChild(), BranchOf(2));
        EXPECT_EQ(BranchOf(3)->mParent, nullptr);
    }
    // A comment box holds no tree: the curve is kept and no branch changes.
    EXPECT_TRUE(comment.Link(b));
    EXPECT_TRUE(sequence.Link(comment));
    EXPECT_EQ(BranchOf(3)->mParent, nullptr);

    // The succeeder with its leaf taken out and put back under b's old place: the blackboard is handed
    // down its whole subtree, its parent is set, and nothing is initialised.
    sequence.Unlink(succeeder);
    BranchOf(1)->mBlackboard = nullptr;
    BranchOf(2)->mBlackboard = nullptr;
    CallLog().clear();
    EXPECT_TRUE(sequence.Link(succeeder));
    EXPECT_TRUE(sequence.Link(b));
    EXPECT_EQ(Children(0), (std::vector<Branch*>{BranchOf(1), BranchOf(3)}));
    EXPECT_EQ(BranchOf(1)->mParent, BranchOf(0));
    EXPECT_EQ(BranchOf(1)->mBlackboard, &tree.GetBTBlackboard());
    EXPECT_EQ(BranchOf(2)->mBlackboard, &tree.GetBTBlackboard());
    EXPECT_FALSE(dynamic_cast<BehaviourNode&>(b).OwnedByGraph);
    EXPECT_FALSE(AnyInit());
}

TEST_F(GraphTest, SlotDragsLinkAndUnlinkAndTheCurvesFollowTheTree) {
    Open(Composite("SequenceBranch", {P("a"), P("b")}));
    CallLog().clear();
    const auto settled = [this] { return LinkEnds(); };

    // The child end of the curve into b, picked up and dropped on empty canvas: b leaves the sequence.
    Drag(ImVec2(In(2, 0).x - 3.0f, In(2, 0).y), ImVec2(-12.0f, 0.0f), EmptyCanvas());
    EXPECT_EQ(settled(), (std::vector<std::vector<int>>{{0, 0, 1, 0}}));
    EXPECT_EQ(Children(0), (std::vector<Branch*>{BranchOf(1)}));
    EXPECT_EQ(BranchOf(2)->mParent, nullptr);
    ExpectLinksMatchTheTree();

    // A new curve out of the sequence's free slot 1, dropped on b: b is its child again.
    Drag(ImVec2(Out(0, 1).x + 3.0f, Out(0, 1).y), ImVec2(12.0f, 0.0f), In(2, 0));
    EXPECT_EQ(settled(), (std::vector<std::vector<int>>{{0, 0, 1, 0}, {0, 1, 2, 0}}));
    EXPECT_EQ(Children(0), (std::vector<Branch*>{BranchOf(1), BranchOf(2)}));
    EXPECT_EQ(BranchOf(2)->mParent, BranchOf(0));
    ExpectLinksMatchTheTree();

    // A new curve out of a leaf dropped on empty canvas changes nothing.
    Drag(ImVec2(Out(1, 0).x + 3.0f, Out(1, 0).y), ImVec2(12.0f, 0.0f), EmptyCanvas());
    EXPECT_EQ(settled().size(), 2u);
    ExpectLinksMatchTheTree();

    // Out of the sequence's slot 0, which has its curve already: no second curve starts; the existing
    // one is picked up and dropped back where it was.
    Drag(ImVec2(Out(0, 0).x + 3.0f, Out(0, 0).y), ImVec2(12.0f, 0.0f), Out(0, 0));
    EXPECT_EQ(settled(), (std::vector<std::vector<int>>{{0, 0, 1, 0}, {0, 1, 2, 0}}));
    EXPECT_EQ(Children(0), (std::vector<Branch*>{BranchOf(1), BranchOf(2)}));

    // A child end dropped on an output slot counts as dropped on nothing: a leaves the sequence.
    Drag(ImVec2(In(1, 0).x - 3.0f, In(1, 0).y), ImVec2(-12.0f, 0.0f), Out(2, 0));
    EXPECT_EQ(settled(), (std::vector<std::vector<int>>{{0, 1, 2, 0}}));
    EXPECT_EQ(Children(0), (std::vector<Branch*>{BranchOf(2)}));
    ExpectLinksMatchTheTree();

    // The curve into b moved onto a: b is unlinked first, then a is linked.
    Drag(ImVec2(In(2, 0).x - 3.0f, In(2, 0).y), ImVec2(-12.0f, 0.0f), In(1, 0));
    EXPECT_EQ(settled(), (std::vector<std::vector<int>>{{0, 1, 1, 0}}));
    EXPECT_EQ(Children(0), (std::vector<Branch*>{BranchOf(1)}));
    EXPECT_EQ(BranchOf(2)->mParent, nullptr);
    ExpectLinksMatchTheTree();

    // A curve the tree refuses (a leaf over b) is not kept.
    qwtest::LogCapture logCapture;
    Drag(ImVec2(Out(1, 0).x + 3.0f, Out(1, 0).y), ImVec2(12.0f, 0.0f), In(2, 0));
    EXPECT_NE(logCapture.Take().find("takes no children"), std::string::npos);
    EXPECT_EQ(settled(), (std::vector<std::vector<int>>{{0, 1, 1, 0}}));
    ExpectLinksMatchTheTree();
    EXPECT_FALSE(AnyInit());
}

TEST_F(GraphTest, MenuBranchesBelongToTheGraphUntilLinkedAndAreNeverInitialised) {
    Open(Composite("SequenceBranch", {P("a")}));
    CallLog().clear();
    const ImVec2 at = EmptyCanvas();
    Menu(at, {"Add", "BehaviourTree", "Probe"});
    ASSERT_EQ(graph.Nodes().size(), 3u);
    auto* probe = dynamic_cast<BehaviourNode*>(graph.Nodes()[2]);
    ASSERT_NE(probe, nullptr);
    EXPECT_STREQ(probe->Name, "Probe");
    EXPECT_EQ(probe->ID, 2);
    EXPECT_EQ(probe->InputsCount, 2);
    EXPECT_EQ(probe->OutputsCount, 2);
    EXPECT_FLOAT_EQ(probe->Pos.x, at.x - graph.Origin().x);
    EXPECT_FLOAT_EQ(probe->Pos.y, at.y - graph.Origin().y);
    EXPECT_TRUE(probe->OwnedByGraph);
    Menu(ImVec2(at.x + 200.0f, at.y - 300.0f), {"Add", "Comment"});
    ASSERT_EQ(graph.Nodes().size(), 4u);
    EXPECT_STREQ(graph.Nodes()[3]->Name, "New node");
    EXPECT_EQ(graph.Nodes()[3]->Color.w, 0.5f);

    // Linked under the sequence it joins the tree; a second one, left free, is freed with the graph.
    Frame();
    Drag(ImVec2(In(2, 0).x - 3.0f, In(2, 0).y), ImVec2(-12.0f, 0.0f), Out(0, 0));
    EXPECT_EQ(Children(0), (std::vector<Branch*>{BranchOf(1), BranchOf(2)}));
    EXPECT_EQ(BranchOf(2)->mParent, BranchOf(0));
    EXPECT_FALSE(probe->OwnedByGraph);
    ExpectLinksMatchTheTree();
    Menu(ImVec2(1000.0f, 500.0f), {"Add", "BehaviourTree", "Probe"});
    ASSERT_EQ(graph.Nodes().size(), 5u);
    graph.Clear();
    // Only the free one: the linked one stays with its tree.
    EXPECT_EQ(Count("shutdown:"), 1);
    EXPECT_EQ(Count("delete:"), 1);
    EXPECT_FALSE(AnyInit());
}

TEST_F(GraphTest, TheGraphEmptiesItselfWhenItsTreeIsReadAgainOrItsEntityIsGone) {
    for (bool destroyEntity : {false, true}) {
        SCOPED_TRACE(destroyEntity ? "entity destroyed" : "tree read again");
        BehaviourTree& tree = Open(Composite("SequenceBranch", {P("a"), P("b")}));
        // b unlinked: the graph owns it.
        Drag(ImVec2(In(2, 0).x - 3.0f, In(2, 0).y), ImVec2(-12.0f, 0.0f), EmptyCanvas());
        ASSERT_EQ(graph.Links().size(), 1u);
        CallLog().clear();
        if (destroyEntity) {
            ecs.DestroyEntity(entity);
        } else {
            dir.Write("Data/BehaviouTrees/Other.json", P("c"));
            rapidjson::Document doc = Parse(R"({"filename": "Other"})");
            tree.Read(doc);
        }
        qwtest::LogCapture logCapture;
        Frame();
        EXPECT_NE(logCapture.Take().find("the graph is emptied"), std::string::npos);
        EXPECT_TRUE(graph.Nodes().empty());
        EXPECT_TRUE(graph.Links().empty());
        // The tree freed its own nodes; the graph freed b, once.
        EXPECT_EQ(Count("delete:b"), 1);
        EXPECT_EQ(Count("delete:a"), 1);
    }
}

TEST_F(GraphTest, MovingABoxAndPanningTheCanvas) {
    Open(Composite("SequenceBranch", {P("a")}));
    const ImVec2 before = graph.Nodes()[1]->Pos;
    Drag(Body(1), ImVec2(10.0f, 0.0f), ImVec2(Body(1).x + 40.0f, Body(1).y + 20.0f));
    EXPECT_FLOAT_EQ(graph.Nodes()[1]->Pos.x, before.x + 40.0f);
    EXPECT_FLOAT_EQ(graph.Nodes()[1]->Pos.y, before.y + 20.0f);
    EXPECT_EQ(graph.Selected(), 1);

    const ImVec2 moved = graph.Nodes()[1]->Pos;
    const ImVec2 origin = graph.Origin();
    const ImVec2 at = EmptyCanvas();
    Frame(at);
    Frame(at, false, false, true);
    Frame(ImVec2(at.x + 30.0f, at.y - 10.0f), false, false, true);
    Frame(ImVec2(at.x + 30.0f, at.y - 10.0f));
    EXPECT_FLOAT_EQ(graph.Scroll().x, 30.0f);
    EXPECT_FLOAT_EQ(graph.Scroll().y, -10.0f);
    EXPECT_FLOAT_EQ(graph.Origin().x, origin.x + 30.0f);
    EXPECT_FLOAT_EQ(graph.Nodes()[1]->Pos.x, moved.x);
}

} // namespace
