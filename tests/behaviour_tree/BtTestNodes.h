#pragma once
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "behaviour_tree/BehaviourTree.h"
#include "behaviour_tree/QWBranchFactory.h"
#include "behaviour_tree/SequenceBranch.h"
#include "core/EventList.h"
#include "core/JsonHelper.h"
#include "core/Time.h"
#include "support/EngineHarness.h"

namespace bttest {

// Every protocol step the probe nodes take, as "<step>:<id>".
inline std::vector<std::string>& CallLog() {
    static std::vector<std::string> log;
    return log;
}

// A leaf that plays back the results listed in "results" (the last one repeats; Success when the
// list is empty), counts its ticks and restarts, and logs init, tick, shutdown and destruction. Its
// Init subscribes to the restart event under a name that every probe shares; its Shutdown removes
// exactly its own callback.
struct Probe : Branch {
    std::string id;
    std::vector<int> results;
    size_t next = 0;
    int ticks = 0;
    int restarts = 0;

    ~Probe() override { CallLog().push_back("delete:" + id); }
    void Read(rapidjson::Value& value) override {
        id = JsonHelper::GetString(value, "id", id);
        if (const rapidjson::Value* list = JsonHelper::GetArray(value, "results"))
            for (const rapidjson::Value& result : list->GetArray())
                results.push_back(JsonHelper::AsInt(result));
    }
    void Init() override {
        CallLog().push_back("init:" + id);
        EventList::RestartMainGameEvent().SubscribeMethod<&Probe::OnRestart>(this, "ResetProbe");
    }
    BranchStatus Tick() override {
        ++ticks;
        CallLog().push_back("tick:" + id);
        int result = 3;
        if (!results.empty())
            result = results[std::min(next++, results.size() - 1)];
        return mStatus = static_cast<BranchStatus>(result);
    }
    void Shutdown() override {
        CallLog().push_back("shutdown:" + id);
        EventList::RestartMainGameEvent().Unsubscribe("ResetProbe", this);
    }
    Branch* Clone() override {
        Branch* copy = Branch::Clone();
        if (auto* probe = dynamic_cast<Probe*>(copy)) {
            probe->id = id;
            probe->results = results;
        }
        return copy;
    }
    std::string_view GetName() const override { return "Probe"; }
    void OnRestart(int) { ++restarts; }
};

// A sequence that logs the start of its Shutdown and its destruction.
struct ProbeSequence : SequenceBranch {
    std::string id = "seq";
    ~ProbeSequence() override { CallLog().push_back("delete:" + id); }
    void Shutdown() override {
        CallLog().push_back("shutdown:" + id);
        SequenceBranch::Shutdown();
    }
    std::string_view GetName() const override { return "ProbeSequence"; }
};

// The engine's branch factory with the shipped node types and the probes, registered for the
// lifetime of the object; the clock steps 1/32 s per frame.
class BtWorld {
public:
    static constexpr double kFrame = 1.0 / 32.0;

    BtWorld() {
        factory.Init();
        factory.Register("Probe", [] { return static_cast<Branch*>(new Probe()); });
        factory.Register("ProbeSequence", [] { return static_cast<Branch*>(new ProbeSequence()); });
        CallLog().clear();
        Time::ResetForTests();
        Now() = 0.0;
        Time::SetClockSource(&Clock);
    }

    // One frame of the clock.
    static void Step() {
        Now() += kFrame;
        Time::UpdateDeltaTime();
    }

    qwtest::EngineHarness engine{qwtest::Modules<QWBranchFactory>()};
    QWBranchFactory& factory = engine.Get<QWBranchFactory>();

private:
    static double& Now() {
        static double now = 0.0;
        return now;
    }
    static double Clock() { return Now(); }
};

inline rapidjson::Document Parse(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    return doc;
}

// The node that the description names, built by the tree reader; the caller owns it.
inline Branch* Build(const std::string& text) {
    rapidjson::Document doc = Parse(text);
    return QWBranchFactory::ReadNode(doc);
}

// Shuts a tree down and destroys it, as its component does.
inline void Destroy(Branch* root) {
    if (root == nullptr)
        return;
    root->Shutdown();
    delete root;
}

// The ids of the probes ticked since the log was last cleared, space-separated.
inline std::string Ticked() {
    std::string out;
    for (const std::string& line : CallLog())
        if (line.rfind("tick:", 0) == 0)
            out += (out.empty() ? "" : " ") + line.substr(5);
    CallLog().clear();
    return out;
}

} // namespace bttest

inline void PrintTo(BranchStatus status, std::ostream* out) {
    static const char* const kNames[] = {"None", "Running", "Failure", "Success"};
    const auto value = static_cast<int32_t>(status);
    *out << (value >= 0 && value < 4 ? kNames[value] : "status ")
         << (value >= 0 && value < 4 ? "" : std::to_string(value));
}

namespace bttest {

// Tree descriptions in the file format.
inline std::string ProbeData(const std::string& id, const std::string& results = "[]") {
    return R"({"id": ")" + id + R"(", "results": )" + results + "}";
}
inline std::string P(const std::string& id, const std::string& results = "[]") {
    return R"({"branchType": "Probe", "Probe": )" + ProbeData(id, results) + "}";
}
inline std::string Composite(const std::string& type, const std::vector<std::string>& children) {
    std::string list;
    for (const std::string& child : children)
        list += (list.empty() ? "" : ", ") + child;
    return R"({"branchType": ")" + type + R"(", ")" + type + R"(": [)" + list + "]}";
}
// A decorator over a probe (no probe when `id` is empty); `extra` holds the decorator's own keys.
inline std::string Decorator(const std::string& type, const std::string& id, const std::string& results = "[]",
                             const std::string& extra = "") {
    std::string body;
    if (!id.empty())
        body = R"("branchType": "Probe", "Probe": )" + ProbeData(id, results);
    if (!extra.empty())
        body += (body.empty() ? "" : ", ") + extra;
    return R"({"branchType": ")" + type + R"(", ")" + type + R"(": {)" + body + "}}";
}

} // namespace bttest
