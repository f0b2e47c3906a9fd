/*
 * Registers node types by name and builds trees from JSON. ReadTreeFile parses a file and gives
 * its root to ReadNode, which creates the node and calls its Read; composites and decorators call
 * ReadNode again for their children, so the recursion follows the nesting of the data. A
 * per-thread record of the file and the open parents lets a message say where a bad node stands.
 * Init must run before any tree is read, since only registered names can be created.
 */
#include "behaviour_tree/QWBranchFactory.h"

#include <string>
#include <utility>
#include <vector>

#include "behaviour_tree/Decorator_DelayTimer.h"
#include "behaviour_tree/Leaf_Timer.h"
#include "behaviour_tree/SelectorBranch.h"
#include "behaviour_tree/SequenceBranch.h"
#include "behaviour_tree/Succeeder.h"
#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/QWEngine.h"

constinit Slot<void(QWBranchFactory&)> QWBranchFactory::table{"behaviour-tree node table"};

void QWBranchFactory::Init() {
    // An installed table replaces the list below entirely, so it must register these types too if
    // trees use them.
    if (auto registerAll = table.Get()) {
        registerAll(*this);
        return;
    }
    Add<SelectorBranch>("SelectorBranch");
    Add<SequenceBranch>("SequenceBranch");
    Add<Succeeder>("Succeeder");
    Add<SucceedOnFail>("SucceedOnFail");
    Add<Leaf_Timer>("Leaf_Timer");
    Add<Decorator_DelayTimer>("Decorator_DelayTimer");
}

void QWBranchFactory::Update() {}

void QWBranchFactory::Shutdown() {}

void QWBranchFactory::Register(std::string_view name, FactoryTemplate<Branch*>::Creator creator) {
    mTable.Register(name, std::move(creator));
}

QWBranchFactory* QWBranchFactory::Find() { return QWEngine::Instance().Get<QWBranchFactory>(); }

Branch* QWBranchFactory::CreateNode(std::string_view name) {
    QWBranchFactory* factory = Find();
    // Tested first because Create throws for an unknown name.
    if (factory == nullptr || !factory->Has(name)) {
        Log::Line() << "Behaviour tree: no node type \"" << name << "\" to create";
        return nullptr;
    }
    return factory->Create(name);
}

namespace {

// The tree file being read and the nodes above the one being read: each one's type and the number
// of its children read so far. Trees are read wherever their layer loads, so each thread keeps its own.
struct TreeReading {
    // Empty while ReadNode is called outside ReadTreeFile; messages then say "(no file)".
    std::string file;
    std::vector<std::pair<std::string, int>> parents;
};
thread_local TreeReading tReading;

// Where the node being read stands, from the root down: "the root", or for instance
// "SelectorBranch, child 0 SequenceBranch, child 2".
std::string Place() {
    if (tReading.parents.empty())
        return "the root";
    std::string place;
    for (size_t i = 0; i < tReading.parents.size(); ++i) {
        if (i != 0)
            place += " ";
        // The count already includes the child being read, hence the minus one. If the root
        // selector's second child is a sequence whose third entry is bad, the counts are 2 and 3
        // and the place reads "SelectorBranch, child 1 SequenceBranch, child 2".
        place += tReading.parents[i].first + ", child " + std::to_string(tReading.parents[i].second - 1);
    }
    return place;
}

void LeftOut(const std::string& why) {
    Log::Line() << "Behaviour tree " << (tReading.file.empty() ? std::string("(no file)") : tReading.file) << ": "
                << why << " at " << Place() << "; left out";
}

} // namespace

Branch* QWBranchFactory::ReadNode(rapidjson::Value& description) {
    // Counted before any check, so left-out entries count too and the number in a message matches
    // the position in the file.
    if (!tReading.parents.empty())
        ++tReading.parents.back().second;
    if (!description.IsObject()) {
        LeftOut("a node that is not a JSON object");
        return nullptr;
    }
    auto type = description.FindMember("branchType");
    if (type == description.MemberEnd() || !type->value.IsString()) {
        LeftOut("a node without a \"branchType\" name");
        return nullptr;
    }
    const std::string_view name(type->value.GetString(), type->value.GetStringLength());
    QWBranchFactory* factory = Find();
    if (factory == nullptr) {
        LeftOut("no node factory to make \"" + std::string(name) + "\"");
        return nullptr;
    }
    if (!factory->Has(name)) {
        LeftOut("unknown node type \"" + std::string(name) + "\"");
        return nullptr;
    }
    Branch* node = factory->Create(name);
    // The key refers to the type's text inside the description without copying it.
    rapidjson::Value key(rapidjson::StringRef(name.data(), name.size()));
    auto data = description.FindMember(key);
    // Pushed before Read, because the children are read inside that call and count themselves on
    // this entry.
    tReading.parents.emplace_back(std::string(name), 0);
    if (data != description.MemberEnd()) {
        node->Read(data->value);
    } else {
        // A node without data still gets its Read call, with a JSON null, so each Read must check
        // the kind of value it receives.
        rapidjson::Value none;
        node->Read(none);
    }
    tReading.parents.pop_back();
    return node;
}

Branch* QWBranchFactory::ReadTreeFile(const std::string& path) {
    rapidjson::Document doc;
    if (Report unread; !JsonHelper::ReadContentFile(doc, path, unread))
        return nullptr;
    // Set aside and put back afterwards, so a tree file read in the middle of another does not
    // disturb the outer one's place.
    const TreeReading outer = std::move(tReading);
    tReading = TreeReading{path, {}};
    // The document is gone when this function returns, so a node must copy whatever it keeps from
    // its data.
    Branch* root = ReadNode(doc);
    tReading = outer;
    return root;
}
