/*
 * Checks how MenuLayout turns a JSON file in Data/Menus into a tree of named nodes, and how that
 * tree is searched, freed and moved. The tests write their files into a temporary working folder
 * and read them by name without the extension; Outline turns a tree into one line of text for
 * comparison. A nameless node is reported in the log while Read still succeeds. A file that cannot
 * be opened or parsed makes Read return false and puts the reason in the Report.
 */
#include <gtest/gtest.h>

#include <string>

#include "MenuFixture.h"
#include "ui/MenuLayout.h"
#include "support/LogCapture.h"

using namespace menutest;

namespace {

// One menu text and what Read must make of it: the tree as Outline writes it, and how often
// kNamelessLine must be printed.
struct ReadCase {
    const char* what;
    const char* json;
    const char* outline;
    size_t namelessLines;
};

// A node without a string NodeName is dropped with its whole subtree while its siblings stay: Y
// goes with its nameless parent, which leaves A(B,C) and one line. A NextNodes that is not an
// array counts as no children, and a layer name that is not a string as empty. Entries that are
// not objects count as nameless, so [1, {C}, "D"] prints two lines.
const ReadCase kReadCases[] = {
    {"full node", R"({"NodeName": "A", "MainLayerName": "Main", "BackdropName": "Back"})", "A[Main|Back]", 0},
    {"missing layer names", R"({"NodeName": "A", "NextNodes": [{"NodeName": "B"}]})", "A(B)", 0},
    {"nameless root", R"({"MainLayerName": "Main", "NextNodes": [{"NodeName": "B"}]})", "-", 1},
    {"nameless child between two siblings",
     R"({"NodeName": "A", "NextNodes": [{"NodeName": "B"}, {"MainLayerName": "X", "NextNodes": [{"NodeName": "Y"}]},
        {"NodeName": "C"}]})",
     "A(B,C)", 1},
    {"children in file order, nested", R"({"NodeName": "A", "NextNodes": [{"NodeName": "B", "NextNodes":
        [{"NodeName": "D"}]}, {"NodeName": "C"}]})",
     "A(B(D),C)", 0},
    {"NextNodes empty", R"({"NodeName": "A", "NextNodes": []})", "A", 0},
    {"NextNodes a string", R"({"NodeName": "A", "NextNodes": "B"})", "A", 0},
    {"NextNodes an object", R"({"NodeName": "A", "NextNodes": {"NodeName": "B"}})", "A", 0},
    {"NodeName not a string", R"({"NodeName": 7, "MainLayerName": "Main"})", "-", 1},
    {"child NodeName not a string", R"({"NodeName": "A", "NextNodes": [{"NodeName": null}, {"NodeName": "C"}]})",
     "A(C)", 1},
    {"layer names not strings", R"({"NodeName": "A", "MainLayerName": 3, "BackdropName": ["B"]})", "A", 0},
    {"root an array", R"([{"NodeName": "A"}])", "-", 1},
    {"root a string", R"("A")", "-", 1},
    {"child not an object", R"({"NodeName": "A", "NextNodes": [1, {"NodeName": "C"}, "D"]})", "A(C)", 2},
    {"other keys ignored", R"({"NodeName": "A", "Colour": "red", "NextNodes": [{"NodeName": "B", "x": 1}]})", "A(B)",
     0},
};

TEST(MenuLayoutRead, BuildsTheTreeAndReportsEachNamelessNodeOnce) {
    MenuFolder folder;
    for (const ReadCase& c : kReadCases) {
        folder.Menu("Case.json", c.json);
        MenuLayout layout;
        qwtest::LogCapture logCapture;
        Report report;
        const bool read = layout.Read("Case", report);
        const std::string out = logCapture.Take();
        EXPECT_TRUE(read) << c.what;
        EXPECT_EQ(Outline(layout.FirstNode()), c.outline) << c.what;
        EXPECT_EQ(CountOf(out, kNamelessLine), c.namelessLines) << c.what;
        // Together with the count above, the length proves that nothing else was printed: two
        // nameless nodes allow exactly two line lengths.
        EXPECT_EQ(out.size(), c.namelessLines * std::string(kNamelessLine).size()) << c.what << ": " << out;
    }
}

// A named child does not outlive its nameless root, so A is not found either.
TEST(MenuLayoutRead, AnEmptyMenuFindsNothing) {
    MenuFolder folder;
    folder.Menu("Nameless.json", R"({"NextNodes": [{"NodeName": "A"}]})");
    MenuLayout layout;
    qwtest::LogCapture logCapture;
    Report report;
    layout.Read("Nameless", report);
    logCapture.Take();
    EXPECT_EQ(layout.FirstNode(), nullptr);
    EXPECT_EQ(layout.Find("A"), nullptr);
    EXPECT_EQ(layout.Find(""), nullptr);
}

// A file that does not open or parse leaves the layout as it was, says nothing itself and gives the
// reason to a caller that asks.
TEST(MenuLayoutRead, UnreadableFileKeepsTheTreeAndGivesTheReason) {
    struct Case {
        const char* what;
        const char* file;
        const char* text;
        const char* reason;
    };
    // A null file writes nothing, so Menu.json is absent; a null text with a file name asks for
    // the deeply nested text built below.
    const Case cases[] = {
        {"missing file", nullptr, nullptr, "cannot open ./Data/Menus/Menu.json"},
        {"truncated JSON", "Menu.json", R"({"NodeName": "B", "NextNodes": [)",
         "./Data/Menus/Menu.json is not valid JSON"},
        {"empty file", "Menu.json", "", "./Data/Menus/Menu.json is not valid JSON"},
        {"nested too deep", "Menu.json", nullptr, "./Data/Menus/Menu.json is not valid JSON"},
    };
    for (const Case& c : cases) {
        MenuFolder folder;
        folder.Menu("Kept.json", R"({"NodeName": "A", "NextNodes": [{"NodeName": "A2"}]})");
        // The brackets are balanced, so the nesting depth and not a missing end has to make the
        // read fail.
        if (c.file != nullptr)
            folder.Menu(c.file, c.text != nullptr ? c.text : std::string(5000, '[') + std::string(5000, ']'));
        MenuLayout layout;
        Report kept;
        ASSERT_TRUE(layout.Read("Kept", kept));
        Report problem, again;
        qwtest::LogCapture logCapture;
        EXPECT_FALSE(layout.Read("Menu", problem)) << c.what;
        EXPECT_FALSE(layout.Read("Menu", again)) << c.what;
        EXPECT_EQ(logCapture.Take(), "") << c.what;
        // Searching backwards from position 0 can match only at the start, so this tests a prefix
        // and the report may say more after it.
        EXPECT_EQ(problem.Text().rfind(c.reason, 0), 0u) << c.what << ": " << problem.Text();
        EXPECT_EQ(Outline(layout.FirstNode()), "A(A2)") << c.what;
    }
}

// The pre-order here is A, B, D, C, D, A: the D under B comes before the one under C, and the root
// before the deeper A. Names are compared with case, so "d" finds nothing.
TEST(MenuLayoutFind, FirstMatchInPreOrder) {
    MenuFolder folder;
    folder.Menu("Tree.json", R"({"NodeName": "A", "NextNodes": [
        {"NodeName": "B", "MainLayerName": "under B", "NextNodes": [{"NodeName": "D", "MainLayerName": "B's D"}]},
        {"NodeName": "C", "NextNodes": [{"NodeName": "D", "MainLayerName": "C's D"}, {"NodeName": "A"}]}]})");
    MenuLayout layout;
    Report report;
    ASSERT_TRUE(layout.Read("Tree", report));
    ASSERT_NE(layout.Find("D"), nullptr);
    EXPECT_EQ(layout.Find("D")->mainLayerName, "B's D");
    EXPECT_EQ(layout.Find("A"), layout.FirstNode());
    ASSERT_NE(layout.Find("C"), nullptr);
    EXPECT_EQ(layout.Find("C")->nextNodes.size(), 2u);
    EXPECT_EQ(layout.Find("d"), nullptr);
    EXPECT_EQ(layout.Find("E"), nullptr);
}

// Delete runs in three states: before any Read, with a tree, and again once the tree is gone.
TEST(MenuLayoutDelete, FreesTheTreeAndDoesNothingOnAnEmptyLayout) {
    MenuFolder folder;
    folder.Menu("Tree.json", R"({"NodeName": "A", "NextNodes": [{"NodeName": "B"}]})");
    MenuLayout layout;
    layout.Delete();
    EXPECT_EQ(layout.FirstNode(), nullptr);
    Report report;
    ASSERT_TRUE(layout.Read("Tree", report));
    layout.Delete();
    EXPECT_EQ(layout.FirstNode(), nullptr);
    EXPECT_EQ(layout.Find("B"), nullptr);
    layout.Delete();
    EXPECT_EQ(layout.FirstNode(), nullptr);
}

TEST(MenuLayoutMove, TheTreeMovesWithTheLayoutAndWritingGivesNothing) {
    MenuFolder folder;
    folder.Menu("Tree.json", R"({"NodeName": "A", "NextNodes": [{"NodeName": "B"}]})");
    MenuLayout first;
    Report report;
    ASSERT_TRUE(first.Read("Tree", report));
    const MenuLayout::MenuNode* root = first.FirstNode();
    MenuLayout second(std::move(first));
    // The same address shows that the nodes changed owner without being copied, so a node pointer
    // taken before the move stays valid.
    EXPECT_EQ(second.FirstNode(), root);
    EXPECT_EQ(Outline(second.FirstNode()), "A(B)");

    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    second.Write(writer);
    EXPECT_EQ(buffer.GetSize(), 0u);
}

} // namespace
