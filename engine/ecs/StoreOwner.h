#pragma once

class ECS;
class ECSArchetype;

// The layer that owns a store, as the store and its components see it: the layer's live store and
// its archetype store. The scene layer implements it; a store of no layer (an editor preview) has
// none.
class StoreOwner {
public:
    virtual ECS* LiveStore() const = 0;
    virtual ECSArchetype* ArchetypeStore() const = 0;

protected:
    ~StoreOwner() = default;
};
