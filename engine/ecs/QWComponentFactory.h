#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "core/Module.h"
#include "core/Slot.h"
#include "ecs/ECS.h"
#include "ecs/ECSArchetype.h"
#include "ecs/Entity.h"

using PrettyWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;
// A layer's live store (first) and its archetype store (second), handed to the write functions.
using Writer = std::pair<ECS*, ECSArchetype*>;

// Knows every component type by name: creates an entity's component of a named type, and writes an
// entity's component unless it equals its archetype's.
class QWComponentFactory : public Module {
public:
    using CreateFunction = std::function<Component&(Entity&)>;
    using WriteFunction = std::function<void(Writer*, PrettyWriter&, unsigned, unsigned)>;

    static std::string_view Name() { return "QWComponentFactory"; }

    // The table Init runs: it registers every component type on the factory it is given, in a fixed
    // order. With none installed the factory starts empty.
    static Slot<void(QWComponentFactory&)> table;

    // Registers the installed table's types.
    void Init() override;
    void Update() override;
    void Shutdown() override;

    // The entity's component of that type, created when it has none. Throws std::out_of_range for
    // an unregistered name and std::invalid_argument for a handle without a store.
    Component& Create(std::string_view type, Entity& entity);
    void write(std::string type, Writer* writer, PrettyWriter& json, unsigned entity, unsigned archetypeEntity);
    bool Has(std::string_view type) const;

    // A name registered twice keeps its first function.
    void AddComponentCreateFunction(std::string_view type, CreateFunction fn);
    void AddComponentWriteFunction(std::string_view type, WriteFunction fn);
    std::vector<std::string> GetNames() const;

    template <class T>
    void RegisterComponent() {
        mRegistrations.emplace_back(T::TypeName());
        AddComponentCreateFunction(T::TypeName(), &CreateComponent<T>);
        AddComponentWriteFunction(T::TypeName(), &WriteComponent<T>);
    }
    // The names RegisterComponent was called with, in call order, repeats included.
    const std::vector<std::string>& Registrations() const { return mRegistrations; }

    template <class T>
    static Component& CreateComponent(Entity& entity) {
        return entity.Parent()->AddComponent<T>(entity.ID());
    }

    // Writes the entity's T, or nothing when its archetype lists T and holds one that is equal and
    // writes the same text (a comparison that skips fields must not lose an edit on save).
    template <class T>
    static void WriteComponent(Writer* writer, PrettyWriter& json, unsigned entity, unsigned archetypeEntity) {
        if (writer == nullptr || writer->first == nullptr)
            return;
        T& component = writer->first->GetComponent<T>(entity);
        ECSArchetype* archetypes = writer->second;
        if (archetypeEntity != 0 && archetypes != nullptr) {
            const std::string name = writer->first->EManager().OriginalArchetype(entity);
            auto* held =
                archetypes->HasComponent<T>(name) ? static_cast<ECS*>(archetypes)->FindComponentManager<T>() : nullptr;
            T* archetype = held != nullptr ? held->Find(archetypeEntity) : nullptr;
            if (archetype != nullptr && component == *archetype && WriteText(component) == WriteText(*archetype))
                return;
        }
        component.Write(json);
    }

    // What T's Write emits, on its own.
    template <class T>
    static std::string WriteText(T& component) {
        rapidjson::StringBuffer buffer;
        PrettyWriter json(buffer);
        json.StartArray(); // some types emit two objects or none
        component.Write(json);
        json.EndArray();
        return buffer.GetString();
    }

private:
    std::unordered_map<std::string, CreateFunction> mCreateFunctions;
    std::unordered_map<std::string, WriteFunction> mWriteFunctions;
    std::vector<std::string> mRegistrations;
};
