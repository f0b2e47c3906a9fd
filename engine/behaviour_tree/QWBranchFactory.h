#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>

#include "behaviour_tree/Branch.h"
#include "core/FactoryTemplate.h"
#include "core/Module.h"
#include "core/Slot.h"

// The registry of behaviour-tree node types: every node is created by its registered name.
class QWBranchFactory : public Module {
public:
    static std::string_view Name() { return "BranchFactory"; }

    // The table that registers every node type in its fixed order, game leaves included, which Init
    // runs. Without one, Init registers only the node kinds of this folder.
    static Slot<void(QWBranchFactory&)> table;

    // Registers the node types, in their fixed order.
    void Init() override;
    void Update() override;
    void Shutdown() override;

    // A new node of that type, owned by the caller; throws std::out_of_range for an unknown name.
    Branch* Create(std::string_view name) const { return mTable.Create(name); }
    bool Has(std::string_view name) const { return mTable.Has(name); }
    // The registered names in the order of their first registration.
    std::vector<std::string> GetNames() const { return mTable.GetNames(); }
    // Adds one node type; a name already present keeps its first creator.
    void Register(std::string_view name, FactoryTemplate<Branch*>::Creator creator);
    // Adds node type T under that name, made by its default constructor.
    template <class T>
    void Add(std::string_view name) {
        static_assert(alignof(T) <= alignof(std::max_align_t), "the node arena aligns nodes as malloc does");
        Register(name, [] { return static_cast<Branch*>(new T()); });
    }

    // The engine's branch factory, or null when none is registered.
    static QWBranchFactory* Find();
    // A new node of that type from the engine's factory; null (with one line) when there is no
    // factory or it does not know the name.
    static Branch* CreateNode(std::string_view name);
    // Builds the node that a description names: "branchType" gives the type, the member of that
    // name holds the node's data. Null, with one line naming the tree file, the reason and where the
    // node stands, for a value that is not an object, a missing or non-string "branchType" or a type
    // the factory does not have.
    static Branch* ReadNode(rapidjson::Value& description);
    // The tree that a tree file describes: null, with one line, when the file cannot be read or
    // parsed or its root is left out.
    static Branch* ReadTreeFile(const std::string& path);

private:
    FactoryTemplate<Branch*> mTable;
    // Constant-initialised, so installing works whichever file's initialisers run first.
};
