/*
 * Gives the ECS tests their shared components, call log, factory setup and JSON parsing. The
 * recording components write each pass call into one log that lasts as long as the program, and
 * Plain stays out of the passes to serve as mere data. FactoryScope makes most of these types
 * known to a factory by name and empties the log, so each test that builds one starts from a clean
 * record.
 */
#pragma once
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "core/JsonHelper.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "ecs/QWComponentFactory.h"
#include "support/EngineHarness.h"

namespace ecstest {

// Every call the test components receive, as "<type>.<op>:<id>".
inline std::vector<std::string>& CallLog() {
    // A static inside an inline function is one object for the whole program, so the components
    // and the tests in different source files see the same log.
    static std::vector<std::string> log;
    return log;
}
inline void Record(std::string_view type, const char* op, unsigned id) {
    CallLog().push_back(std::string(type) + "." + op + ":" + std::to_string(id));
}

// A component that takes part in every pass and records each call.
template <int P>
struct Recording : Component {
    explicit Recording(unsigned id) : Component(id) {}
    // Name is virtual, so the entry carries the derived type's name although the body is shared.
    void Update(float) override { Record(Name(), "update", ID()); }
    void Draw() const override { Record(Name(), "draw", ID()); }
    void Init() override { Record(Name(), "init", ID()); }
    void Shutdown() override { Record(Name(), "shutdown", ID()); }
    // Fixed by the template argument, so that types differing only in priority can be compared in
    // a pass.
    int Priority() const override { return P; }
    // Passes the current value as the fallback, so an object without the key leaves it unchanged.
    void Read(rapidjson::Value& object) override { value = JsonHelper::GetInt(object, "value", value); }
    int value = 0;
};

struct Updater : Recording<0> {
    using Recording::Recording;
    static std::string_view TypeName() { return "Updater"; }
    std::string_view Name() const override { return TypeName(); }
};
struct Prio2 : Recording<2> {
    using Recording::Recording;
    static std::string_view TypeName() { return "Prio2"; }
    std::string_view Name() const override { return TypeName(); }
};
struct Prio3 : Recording<3> {
    using Recording::Recording;
    static std::string_view TypeName() { return "Prio3"; }
    std::string_view Name() const override { return TypeName(); }
};

// Overrides nothing: no pass applies.
struct Plain : Component {
    explicit Plain(unsigned id) : Component(id) {}
    static std::string_view TypeName() { return "Plain"; }
    std::string_view Name() const override { return TypeName(); }
    void Read(rapidjson::Value& object) override { value = JsonHelper::GetInt(object, "value", value); }
    bool operator==(const Plain& other) const { return value == other.value; }
    // Produces the same shape that Read takes, an object with type and value.
    void Write(PrettyWriter& json) const {
        json.StartObject();
        json.Key("type");
        json.String("Plain");
        json.Key("value");
        json.Int(value);
        json.EndObject();
    }
    int value = 0;
};

// Registers the test types with a factory that the engine registry hands out.
class FactoryScope {
public:
    // Registers by both routes the factory offers, by type and by name with a create function.
    // Prio2 is left out, so tests have to add it directly.
    FactoryScope() {
        factory.RegisterComponent<Plain>();
        factory.RegisterComponent<Transform>();
        factory.AddComponentCreateFunction(Updater::TypeName(), &QWComponentFactory::CreateComponent<Updater>);
        factory.AddComponentCreateFunction(Prio3::TypeName(), &QWComponentFactory::CreateComponent<Prio3>);
        CallLog().clear();
    }
    qwtest::EngineHarness engine{qwtest::Modules<QWComponentFactory>()};
    // Refers to the factory owned by the engine above, which must stay declared first: members are
    // initialised in order of declaration.
    QWComponentFactory& factory = engine.Get<QWComponentFactory>();
};

// Parse copies strings into the document, unlike ParseInsitu, so the result does not depend on the
// text. The document is moved out, as rapidjson documents cannot be copied.
inline rapidjson::Document Parse(const char* text) {
    rapidjson::Document doc;
    doc.Parse(text);
    return doc;
}

} // namespace ecstest
