#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "behaviour_tree/Blackboard.h"
#include "behaviour_tree/Branch.h"
#include "ecs/Component.h"

// The component that runs an entity's behaviour tree: it builds the tree from its file
// ("./Data/BehaviouTrees/" + file name + ".json"), hands the tree its blackboard, initialises it once
// and ticks the root every frame while the clock runs. It owns the tree.
//
// The tree's nodes point at the embedded blackboard, so a component must stay at its address while
// it holds a tree (component managers keep their components in place).
class BehaviourTree : public Component {
public:
    explicit BehaviourTree(unsigned entityId) : Component(entityId) {}
    // A component with an empty blackboard and a clone of the other's tree.
    BehaviourTree(const BehaviourTree& other);
    // Takes the other's entity, manager and file name, and a clone of its tree when it has one (the
    // tree held before is shut down and destroyed); keeps this component's blackboard.
    BehaviourTree& operator=(const BehaviourTree& other);
    ~BehaviourTree() override;

    static std::string_view TypeName() { return "BehaviourTree"; }
    std::string_view Name() const override { return TypeName(); }
    BehaviourTree Clone() const { return BehaviourTree(*this); }

    // Reads "filename" (when it is a string) and builds the tree from that file. A missing or broken
    // file leaves the tree as it was; a file name that would leave the trees folder is refused.
    void Read(rapidjson::Value& object) override;
    void Update(float dt) override;
    void Init() override;
    void Shutdown() override;
    void Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer) const;
    bool operator==(const BehaviourTree& other) const { return mFilename == other.mFilename; }

    // Hands `blackboard` to the whole tree; nothing without a tree.
    void AddBlackboard(IBlackboard* blackboard);
    // The root's blackboard; null without a tree.
    IBlackboard* GetBlackboard() const;
    Blackboard& GetBTBlackboard() { return mBlackboard; }
    // Forgets the blackboard's unit when it is `unit`; a unit calls this as it shuts down.
    void ClearUnit(const Component* unit);

    Branch* GetRoot() const { return mRoot; }
    const std::string& GetFilename() const { return mFilename; }
    void SetFilename(std::string filename) { mFilename = std::move(filename); }

    static constexpr const char* kFolder = "./Data/BehaviouTrees/";

    // True when the memory fetched before each tick holds `place`: the first line of every node and
    // every composite's child list, as the tree stood when it was initialised.
    bool FetchesBeforeTick(const void* place) const;

private:
    // Shuts the tree down and destroys it.
    void DestroyTree();
    // Replaces the tree (the old one shut down first).
    void SetRoot(Branch* root);
    void HandDownBlackboard();
    // Notes what a tick reads of the tree, and asks for it all at once before the tick, so that the
    // reads wait for memory together instead of one after another: the nodes, side by side in the
    // node arena (at most kFetchBytes from the root), and the composites' child lists.
    void NoteReads();
    void FetchReads() const;

    static constexpr std::size_t kFetchBytes = 4096;
    struct Reads {
        const char* from = nullptr;
        const char* to = nullptr;
        std::array<const void*, 6> lists{};
        unsigned listCount = 0;
    };

    Reads mReads;
    Blackboard mBlackboard;
    Branch* mRoot = nullptr;
    std::string mFilename;
};
