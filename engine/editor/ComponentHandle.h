#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

class Component;
class ECS;

// Names a component by its store's serial, its entity id and serial and its type name, and finds it
// again each time it is used. Undo actions hold handles, never pointers: a store rebuilt by a load, a
// removed component or a destroyed entity (whose id another entity may hold by then) makes the
// handle resolve to null instead of to freed memory or to another entity's component.
class ComponentHandle {
public:
    ComponentHandle() = default;
    // An empty type name names the entity itself (store and id).
    ComponentHandle(const ECS& store, unsigned entity, std::string typeName);
    // The handle of a component that sits in a store.
    static ComponentHandle Of(const Component& component);

    // The store while it lives; null after it was destroyed.
    ECS* Store() const;
    // The component while its store lives, the id still holds the named entity and the entity holds
    // one of that type; else null.
    Component* Get() const;
    template <class T>
    T* As() const {
        return dynamic_cast<T*>(Get());
    }

    // An action that runs `apply` on the component when it still exists; otherwise it prints one line
    // and does nothing.
    template <class T>
    std::function<void()> Bind(std::function<void(T&)> apply) const {
        return [handle = *this, apply = std::move(apply)]() {
            if (T* target = handle.As<T>())
                apply(*target);
            else
                handle.ReportGone();
        };
    }
    // The same for an action on the entity's store and id.
    std::function<void()> BindStore(std::function<void(ECS&, unsigned)> apply) const;

    uint64_t StoreSerial() const { return mStore; }
    unsigned Entity() const { return mEntity; }
    // The entity's serial when the handle was made; the id names the same entity while the store gives
    // the same serial for it.
    unsigned EntitySerial() const { return mEntitySerial; }
    const std::string& TypeName() const { return mType; }

    void ReportGone() const;

private:
    uint64_t mStore = 0;
    unsigned mEntity = 0;
    unsigned mEntitySerial = 0;
    std::string mType;
};
