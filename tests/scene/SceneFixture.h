#pragma once
#include <filesystem>
#include <string>

#include <rapidjson/document.h>

#include "core/JsonHelper.h"
#include "ecs/Children.h"
#include "ecs/ECS.h"
#include "ecs/ECSArchetype.h"
#include "ecs/Owner.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "ecs/QWComponentFactory.h"
#include "scene/Scene.h"
#include "support/EngineHarness.h"
#include "support/TempDir.h"

namespace scenetest {

// Compares `a` only, but writes both fields: the kind of comparison that must not lose an edit.
struct Lossy : Component {
    explicit Lossy(unsigned id) : Component(id) {}
    static std::string_view TypeName() { return "Lossy"; }
    std::string_view Name() const override { return TypeName(); }
    void Read(rapidjson::Value& object) override {
        a = JsonHelper::GetInt(object, "a", a);
        b = JsonHelper::GetInt(object, "b", b);
    }
    bool operator==(const Lossy& other) const { return a == other.a; }
    void Write(PrettyWriter& json) const {
        json.StartObject();
        json.Key("type");
        json.String("Lossy");
        json.Key("a");
        json.Int(a);
        json.Key("b");
        json.Int(b);
        json.EndObject();
    }
    int a = 0;
    int b = 0;
};

// Stands in for the tile map: an entity holding one is saved without its components.
struct FakeTilemap : Component {
    explicit FakeTilemap(unsigned id) : Component(id) {}
    static std::string_view TypeName() { return "Tilemap"; }
    std::string_view Name() const override { return TypeName(); }
    bool operator==(const FakeTilemap&) const { return false; }
    void Write(PrettyWriter& json) const {
        json.StartObject();
        json.Key("type");
        json.String("Tilemap");
        json.EndObject();
    }
};

// A temporary working folder with the Data folders of the scene files, and a component factory with
// the core types in the engine registry.
class SceneWorld {
public:
    SceneWorld() {
        factory.Init();
        factory.RegisterComponent<Lossy>();
        factory.RegisterComponent<FakeTilemap>();
        for (const char* folder : {"Data/Scenes/Layers", "Data/Scenes/ScenePkg", "Data/Objects", "Templates"})
            std::filesystem::create_directories(dir.Path() / folder);
    }

    void Object(const std::string& archetype, const std::string& text) const {
        dir.Write("Data/Objects/" + archetype + ".json", text);
    }
    void Layer(const std::string& name, const std::string& text) const {
        dir.Write("Data/Scenes/Layers/" + name + ".qws", text);
    }
    std::string LayerText(const std::string& name) const { return dir.Read("Data/Scenes/Layers/" + name + ".qws"); }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(dir.Path() / relative); }

    qwtest::TempDir dir;
    qwtest::ScopedCwd cwd{dir.Path()};
    qwtest::EngineHarness engine{qwtest::Modules<QWComponentFactory>()};
    QWComponentFactory& factory = engine.Get<QWComponentFactory>();
};

inline rapidjson::Document Parse(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    return doc;
}

// The entity of that name in the layer's live store (0 when none).
inline unsigned Named(Scene& layer, const std::string& name) { return layer.GetECS()->EManager().GetIDByName(name); }

} // namespace scenetest
