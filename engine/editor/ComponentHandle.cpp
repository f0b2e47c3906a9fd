/*
 * Keeps a component's identity as plain serials, an id and a type name, and turns them back into a
 * pointer only at the moment of use. Store resolves the store serial, Get builds on it to reach
 * the component, and the bound actions end in ReportGone when their lookup finds nothing.
 */
#include "editor/ComponentHandle.h"

#include "core/Log.h"
#include "ecs/ECS.h"

ComponentHandle::ComponentHandle(const ECS& store, unsigned entity, std::string typeName)
    : mStore(store.Serial()), mEntity(entity), mEntitySerial(store.EManager().Serial(entity)),
      mType(std::move(typeName)) {}

// A component without a parent store leaves the store serial at 0, which Store reads as no store,
// so such a handle resolves to null.
ComponentHandle ComponentHandle::Of(const Component& component) {
    ComponentHandle handle;
    handle.mEntity = component.ID();
    if (ECS* store = component.ParentECS()) {
        handle.mStore = store->Serial();
        handle.mEntitySerial = store->EManager().Serial(handle.mEntity);
    }
    handle.mType = std::string(component.Name());
    return handle;
}

ECS* ComponentHandle::Store() const { return mStore == 0 ? nullptr : ECS::FromSerial(mStore); }

Component* ComponentHandle::Get() const {
    ECS* store = Store();
    // If the handle was made when entity 7 had serial 3 and the store now gives 4 for id 7, the
    // result is null. A handle with an empty type name ends here too, since it names only an
    // entity.
    if (store == nullptr || mType.empty() || store->EManager().Serial(mEntity) != mEntitySerial)
        return nullptr;
    return store->GetComponent(mType, mEntity);
}

std::function<void()> ComponentHandle::BindStore(std::function<void(ECS&, unsigned)> apply) const {
    // The closure owns copies of the handle and the action, so it may outlive the handle it was
    // made from. Only the store is looked up here; `apply` gets the id without a serial check.
    return [handle = *this, apply = std::move(apply)]() {
        if (ECS* store = handle.Store())
            apply(*store, handle.mEntity);
        else
            handle.ReportGone();
    };
}

void ComponentHandle::ReportGone() const {
    Log::Line() << "Change Log: " << (mType.empty() ? std::string("entity") : mType) << " of entity " << mEntity
                << " no longer exists; the change is skipped";
}
