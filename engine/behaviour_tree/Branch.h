#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>

#include "behaviour_tree/Blackboard.h"
#include "behaviour_tree/NodeArena.h"

// The result of one tick, and the state every node keeps between ticks. Content and node code may
// store any 32-bit value; composites treat every value from Failure up (compared unsigned) as finished.
enum class BranchStatus : int32_t { None = 0, Running = 1, Failure = 2, Success = 3 };

// True for Failure, Success and any value outside the four known ones.
inline bool BranchFinished(BranchStatus status) { return static_cast<uint32_t>(status) >= 2u; }

// A node of a behaviour tree. Nodes are created by name through the branch factory and destroyed
// through a Branch pointer. A parent destroys its children in its Shutdown, never in its destructor.
// A node made with new lives in the node arena, beside the nodes made before it.
struct Branch {
    BranchStatus mStatus = BranchStatus::None;
    IBlackboard* mBlackboard = nullptr;
    Branch* mParent = nullptr;

    static void* operator new(std::size_t size) { return NodeArena::Allocate(size); }
    static void operator delete(void* place, std::size_t size) noexcept { NodeArena::Release(place, size); }

    Branch() = default;
    Branch(const Branch&) = delete;
    Branch& operator=(const Branch&) = delete;
    virtual ~Branch() {}

    // Reads the node's parameters (and children) from its data; a null value when there is none.
    virtual void Read(rapidjson::Value& value) { (void)value; }
    virtual void Init() = 0;
    virtual BranchStatus Tick() = 0;
    virtual void Shutdown() = 0;
    // A new node of the same registered type, held by nobody; null when the branch factory cannot
    // make one. The default copies nothing.
    virtual Branch* Clone();
    // Detaches the child without destroying it.
    virtual void RemoveChild(Branch* child) { (void)child; }
    virtual std::string_view GetName() const = 0;
    // Hands `blackboard` to every node below this one (not to this one); null changes nothing.
    virtual void SetBlackboard(IBlackboard* blackboard) { (void)blackboard; }
    // Hands this node's own blackboard to every node below it.
    virtual void PropagateBlackboard() {}
    virtual Branch* GetChild() { return nullptr; }
    // Takes ownership of the node.
    virtual void AddChild(Branch* child) { (void)child; }
    virtual void SetParent(Branch* parent) { mParent = parent; }
    virtual std::vector<Branch*>* GetChildren() { return nullptr; }
    // Hands the node a value whose type the receiving node type knows.
    virtual void SetValue(void* value) { (void)value; }
    // Back to None, with every node below.
    virtual void Reset() { mStatus = BranchStatus::None; }

    // Links a child under this node: its parent first, then this node's AddChild.
    void Adopt(Branch* child) {
        child->SetParent(this);
        AddChild(child);
    }
};

// A base for leaves: its SetBlackboard keeps the blackboard for the leaf itself.
struct Leaf : Branch {
    std::string_view GetName() const override { return "Leaf"; }
    void SetBlackboard(IBlackboard* blackboard) override { mBlackboard = blackboard; }
};
