#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShippedEditorFixture.h"
#include "behaviour_tree/BehaviourTree.h"
#include "behaviour_tree/Branch.h"
#include "behaviour_tree/QWBranchFactory.h"
#include "platform/MessageBox.h"
#include "editor/BehaviourEditorPannel.h"
#include "editor/ChangeLog.h"
#include "support/LogCapture.h"

using edtest::ShippedEditorTest;

namespace {

// Level One opened in the editor with its trees (the branch factory running), and the graph editor
// filled from the first enemy's tree.
class ShippedGraphTest : public ShippedEditorTest {
protected:
    void SetUp() override {
        ShippedEditorTest::SetUp();
        branches.Init();
        Open("Level One");
        ASSERT_NE(editor.scenes.GetScene("Level One Field"), nullptr);
        store = editor.scenes.GetScene("Level One Field")->GetECS();
        enemy = store->EManager().GetIDByName("EnemyMelee0");
        ASSERT_TRUE(enemy != 0 && store->HasComponent<BehaviourTree>(enemy));
        // As the inspector's "Edit" does.
        Graph().Edit(store->GetComponent<BehaviourTree>(enemy));
        ImGui::SetWindowPos("Behaviour Editor", ImVec2(300.0f, 100.0f));
        ImGui::SetWindowSize("Behaviour Editor", ImVec2(1600.0f, 900.0f));
        ImGui::SetWindowFocus("Behaviour Editor");
        Frame();
        Frame();
        ASSERT_GT(Graph().Nodes().size(), 2u) << "the tree is in the graph";
    }

    BehaviourEditorPannel& Graph() { return *editor.Host().GetBehaviourEditor(); }
    Branch* BranchOf(size_t node) {
        auto* box = dynamic_cast<BehaviourNode*>(Graph().Nodes()[node]);
        return box != nullptr ? box->TreeBranch : nullptr;
    }
    // Right-clicks the middle of the box's lower edge and chooses "Delete" of its menu.
    void DeleteBox(size_t node) {
        const Node& box = *Graph().Nodes()[node];
        const ImVec2 at(Graph().Origin().x + box.Pos.x + box.Size.x / 2.0f,
                        Graph().Origin().y + box.Pos.y + box.Size.y - 3.0f);
        ClickAt(at, 1);
        ChooseInOpenMenu("Delete");
    }
    // The children of a composite branch.
    static std::vector<Branch*> Children(Branch* branch) {
        std::vector<Branch*>* children = branch != nullptr ? branch->GetChildren() : nullptr;
        return children != nullptr ? *children : std::vector<Branch*>();
    }

    QWBranchFactory& branches = editor.engine.Add<QWBranchFactory>();
    ECS* store = nullptr;
    unsigned enemy = 0;
};

} // namespace

// The graph's Delete takes a branch out of the running tree, and the history cannot bring it back:
// it asks first and says so. Cancelled, nothing changes; answered, the branch leaves the tree and no
// entry is added for Ctrl+Z to take as its own.
TEST_F(ShippedGraphTest, DeleteSaysItCannotBeUndoneBeforeItDeletes) {
    // A box whose branch sits in the live tree among the children of a composite.
    const auto& nodes = Graph().Nodes();
    size_t box = 0;
    while (box < nodes.size() && (BranchOf(box) == nullptr || Children(BranchOf(box)->mParent).empty()))
        ++box;
    ASSERT_LT(box, nodes.size());
    Branch* doomed = BranchOf(box);
    Branch* parent = doomed->mParent;
    const size_t siblings = Children(parent).size();
    const size_t boxes = nodes.size();
    const size_t entries = ChangeLog::UndoStack().size();
    QWMessageBoxClearRecord();

    DeleteBox(box);
    ASSERT_FALSE(QWMessageBoxRecord().empty()) << "asked before anything is deleted";
    const MessageBoxRecord question = QWMessageBoxRecord().back();
    EXPECT_EQ(question.caption, BehaviourEditorPannel::kDeleteCaption);
    EXPECT_NE(question.text.find("cannot be undone"), std::string::npos) << question.text;
    EXPECT_EQ(Graph().Nodes().size(), boxes);
    EXPECT_EQ(doomed->mParent, parent) << "still in the tree while asked";
    ASSERT_TRUE(AnswerQuestion(BehaviourEditorPannel::kDeleteCaption, "Cancel"));
    EXPECT_EQ(Graph().Nodes().size(), boxes);
    EXPECT_EQ(Children(parent).size(), siblings);

    DeleteBox(box);
    ASSERT_TRUE(AnswerQuestion(BehaviourEditorPannel::kDeleteCaption, "Delete"));
    EXPECT_EQ(Graph().Nodes().size(), boxes - 1);
    EXPECT_EQ(Children(parent).size(), siblings - 1) << "out of the live tree";
    EXPECT_EQ(ChangeLog::UndoStack().size(), entries) << "no entry that Ctrl+Z would take for it";

    // An answer given after the graph was filled again deletes nothing of the new graph.
    DeleteBox(box);
    Graph().Edit(store->GetComponent<BehaviourTree>(enemy));
    const size_t refilled = Graph().Nodes().size();
    qwtest::LogCapture logCapture;
    ASSERT_TRUE(AnswerQuestion(BehaviourEditorPannel::kDeleteCaption, "Delete"));
    EXPECT_NE(logCapture.Take().find("nothing is deleted"), std::string::npos);
    EXPECT_EQ(Graph().Nodes().size(), refilled);
}
