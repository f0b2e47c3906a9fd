/*
 * Keeps two maps keyed by type name, one of create functions and one of write functions. Init
 * fills them by handing this factory to the installed table; Create and write then look the name
 * up and throw when it is not registered.
 */
#include "ecs/QWComponentFactory.h"

#include <stdexcept>

constinit Slot<void(QWComponentFactory&)> QWComponentFactory::table{"component table"};

// Registers the installed table's types, in its order.
void QWComponentFactory::Init() {
    if (auto registerAll = table.Get())
        registerAll(*this);
}

void QWComponentFactory::Update() {}

void QWComponentFactory::Shutdown() {}

Component& QWComponentFactory::Create(std::string_view type, Entity& entity) {
    auto found = mCreateFunctions.find(std::string(type));
    if (found == mCreateFunctions.end())
        ThrowMissingComponent();
    // Checked before the call because CreateComponent goes through Parent() without a test of its
    // own. An unknown name is reported first, even for a handle without a store.
    if (entity.Parent() == nullptr)
        throw std::invalid_argument("entity handle without a store");
    return found->second(entity);
}

void QWComponentFactory::write(std::string type, Writer* writer, PrettyWriter& json, unsigned entity,
                               unsigned archetypeEntity) {
    auto found = mWriteFunctions.find(type);
    if (found == mWriteFunctions.end())
        ThrowMissingComponent();
    found->second(writer, json, entity, archetypeEntity);
}

bool QWComponentFactory::Has(std::string_view type) const { return mCreateFunctions.count(std::string(type)) != 0; }

void QWComponentFactory::AddComponentCreateFunction(std::string_view type, CreateFunction fn) {
    mCreateFunctions.try_emplace(std::string(type), std::move(fn));
}

void QWComponentFactory::AddComponentWriteFunction(std::string_view type, WriteFunction fn) {
    mWriteFunctions.try_emplace(std::string(type), std::move(fn));
}

std::vector<std::string> QWComponentFactory::GetNames() const {
    std::vector<std::string> names;
    names.reserve(mCreateFunctions.size());
    // Hash map order, so unspecified; Registrations() gives call order.
    for (const auto& entry : mCreateFunctions)
        names.push_back(entry.first);
    return names;
}
