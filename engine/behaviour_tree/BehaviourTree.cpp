/*
 * Loads a tree of nodes from a file, gives it a blackboard and ticks it from the root. Read builds
 * the nodes, Init hands them the blackboard, initialises them and notes where they lie in memory,
 * and Update asks for that memory before it ticks. The root is owned here: SetRoot replaces it and
 * DestroyTree ends it.
 */
#include "behaviour_tree/BehaviourTree.h"

#include "behaviour_tree/QWBranchFactory.h"
#include "core/ContentName.h"
#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/Time.h"

// The members start at their defaults, so the assignment finds no old tree to destroy and the
// copy's blackboard is its own.
BehaviourTree::BehaviourTree(const BehaviourTree& other) : Component(other) { *this = other; }

BehaviourTree& BehaviourTree::operator=(const BehaviourTree& other) {
    if (this == &other)
        return *this;
    Component::operator=(other);
    // Cloned rather than shared, because each component deletes its own root.
    if (other.mRoot != nullptr)
        SetRoot(other.mRoot->Clone());
    mFilename = other.mFilename;
    return *this;
}

BehaviourTree::~BehaviourTree() {
    // The store may be going as well: the nodes' shutdown reaches nothing of it from here.
    mBlackboard.mTree = nullptr;
    DestroyTree();
}

void BehaviourTree::Read(rapidjson::Value& object) {
    if (object.IsObject()) {
        // Without a string here the name already held stays, and the tree is built from that one.
        auto filename = object.FindMember("filename");
        if (filename != object.MemberEnd() && filename->value.IsString())
            mFilename.assign(filename->value.GetString(), filename->value.GetStringLength());
    }
    // Tree file names become paths: no folders and no way out of the trees folder.
    if (!mFilename.empty() && !ContentName::IsPlain(mFilename)) {
        Log::Line() << "Behaviour tree file name rejected: " << mFilename;
        return;
    }
    // A component that names no file (one just added in the editor) has no tree yet.
    if (mFilename.empty())
        return;
    if (Branch* root = QWBranchFactory::ReadTreeFile(kFolder + mFilename + ".json"))
        SetRoot(root);
}

void BehaviourTree::Update(float) {
    if (mRoot == nullptr)
        return;
    // Done before the freeze test, so a tree has its blackboard even while the clock stands still.
    HandDownBlackboard();
    if (Time::IsFrozen())
        return;
    FetchReads();
    mRoot->Tick();
}

void BehaviourTree::Init() {
    // The blackboard's tree pointer doubles as the mark that Init has run; a second call does
    // nothing.
    if (mBlackboard.mTree != nullptr)
        return;
    mBlackboard.mTree = this;
    if (mRoot == nullptr)
        return;
    // The blackboard goes down first so that the nodes' Init can already use it; the reads are
    // noted last, from the tree as Init left it.
    HandDownBlackboard();
    mRoot->Init();
    NoteReads();
}

void BehaviourTree::Shutdown() { DestroyTree(); }

void BehaviourTree::Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer) const {
    writer.StartObject();
    writer.Key("type");
    writer.String("BehaviourTree");
    writer.Key("filename");
    writer.String(mFilename.c_str(), static_cast<rapidjson::SizeType>(mFilename.size()));
    writer.EndObject();
}

void BehaviourTree::AddBlackboard(IBlackboard* blackboard) {
    if (mRoot == nullptr)
        return;
    mRoot->mBlackboard = blackboard;
    mRoot->PropagateBlackboard();
}

IBlackboard* BehaviourTree::GetBlackboard() const { return mRoot != nullptr ? mRoot->mBlackboard : nullptr; }

void BehaviourTree::ClearUnit(const Component* unit) {
    // Only addresses are compared, so a unit that is not the one held changes nothing.
    if (unit != nullptr && mBlackboard.mUnit == unit)
        mBlackboard.mUnit = nullptr;
}

bool BehaviourTree::FetchesBeforeTick(const void* place) const {
    const char* at = static_cast<const char*>(place);
    // The span includes its start but not its end; a child list matches only by its exact first
    // address.
    if (at >= mReads.from && at < mReads.to)
        return true;
    for (unsigned i = 0; i < mReads.listCount; ++i)
        if (mReads.lists[i] == place)
            return true;
    return false;
}

namespace {

// Walks the tree depth first, widening the span by 64 bytes from each node's start: nodes at
// offsets 0, 128 and 320 give 0 to 384. Once six lists are noted, further ones are left out, but
// their children still widen the span.
void NoteNode(Branch& node, const char*& low, const char*& high, std::array<const void*, 6>& lists,
              unsigned& listCount) {
    const char* at = reinterpret_cast<const char*>(&node);
    if (low == nullptr || at < low)
        low = at;
    if (at + 64 > high)
        high = at + 64;
    if (Branch* child = node.GetChild())
        NoteNode(*child, low, high, lists, listCount);
    if (std::vector<Branch*>* children = node.GetChildren()) {
        if (!children->empty() && listCount < lists.size())
            lists[listCount++] = children->data();
        for (Branch* child : *children)
            NoteNode(*child, low, high, lists, listCount);
    }
}

} // namespace

void BehaviourTree::NoteReads() {
    mReads = Reads{};
    if (mRoot == nullptr)
        return;
    NoteNode(*mRoot, mReads.from, mReads.to, mReads.lists, mReads.listCount);
    // Nodes spread further than that (made one by one in the editor) are fetched from the lowest on.
    if (static_cast<std::size_t>(mReads.to - mReads.from) > kFetchBytes)
        mReads.to = mReads.from + kFetchBytes;
}

void BehaviourTree::FetchReads() const {
    for (unsigned i = 0; i < mReads.listCount; ++i)
        __builtin_prefetch(mReads.lists[i]);
    // At most 64 steps, 4096 / 64. A prefetch is only a hint and changes no state.
    for (const char* line = mReads.from; line < mReads.to; line += 64)
        __builtin_prefetch(line);
}

void BehaviourTree::DestroyTree() {
    // The noted addresses point into the nodes about to be deleted, so they are dropped first.
    mReads = Reads{};
    if (mRoot == nullptr)
        return;
    Branch* root = mRoot;
    // Cleared before the nodes shut down, so a call that comes back here during Shutdown finds no
    // tree and cannot delete it twice.
    mRoot = nullptr;
    root->Shutdown();
    delete root;
}

void BehaviourTree::SetRoot(Branch* root) {
    if (root == nullptr)
        return;
    DestroyTree();
    mRoot = root;
}

void BehaviourTree::HandDownBlackboard() {
    // Needs a root. A blackboard set through AddBlackboard is kept, and the call made each frame
    // usually ends at this test.
    if (mRoot->mBlackboard != nullptr)
        return;
    mRoot->mBlackboard = &mBlackboard;
    mRoot->PropagateBlackboard();
}
