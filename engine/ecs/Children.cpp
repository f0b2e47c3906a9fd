/*
 * Keeps a parent's child ids with two parallel lists beside them, the archetype and the source
 * JSON text of each child, matched by index. Reading creates each listed child through the
 * installed StoreLayer, marks it as owned by this entity and records it; writing goes back over
 * the ids and asks the same layer for the components of children still alive and owned. A
 * per-thread stack of children being written stops ownership cycles.
 */
#include "ecs/Children.h"

#include <algorithm>
#include <utility>

#include <rapidjson/writer.h>

#include "core/ContentName.h"
#include "core/JsonHelper.h"
#include "core/Log.h"
#include "ecs/ECS.h"
#include "ecs/ECSArchetype.h"
#include "ecs/Owner.h"
#include "ecs/StoreLayer.h"

// The resizes realign the side lists with the ids, which callers can edit directly through
// ChildrenID(). With three ids after the push and no archetypes recorded, the list is padded to
// two empty strings and the new one lands at index 2; surplus entries are cut off the same way.
void Children::UpdateChildren(unsigned childId, std::string archetype, std::string object) {
    mChildren.push_back(childId);
    mArchetypes.resize(mChildren.size() - 1);
    mArchetypes.push_back(std::move(archetype));
    mObjects.resize(mChildren.size() - 1);
    mObjects.push_back(std::move(object));
}

void Children::ResetChildren() {
    mChildren.clear();
    mArchetypes.clear();
    mObjects.clear();
}

bool Children::RemoveChild(unsigned childId) {
    const auto found = std::find(mChildren.begin(), mChildren.end(), childId);
    if (found == mChildren.end())
        return false;
    // Taken before the erase, which invalidates the iterator. The side lists may be shorter than
    // the ids, so each is checked before its own erase.
    const size_t index = static_cast<size_t>(found - mChildren.begin());
    mChildren.erase(found);
    if (index < mArchetypes.size())
        mArchetypes.erase(mArchetypes.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < mObjects.size())
        mObjects.erase(mObjects.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

// Checked against both lists: a side list can be shorter than the ids, or longer once ids were
// erased through ChildrenID().
std::string Children::ChildArchetype(size_t index) const {
    return index < mArchetypes.size() && index < mChildren.size() ? mArchetypes[index] : std::string();
}

std::string Children::ChildObject(size_t index) const {
    return index < mObjects.size() && index < mChildren.size() ? mObjects[index] : std::string();
}

// Appends to the children already held; a missing or empty list changes nothing.
void Children::Read(rapidjson::Value& object) {
    if (!JsonHelper::IsArray(object, "children") || object["children"].Empty())
        return;
    ECS* store = ParentECS();
    StoreOwner* owner = store != nullptr ? store->ParentLayer() : nullptr;
    StoreLayer* layer = StoreLayer::slot.Get();
    // A store of no layer (an editor preview) has nowhere to put children.
    if (owner == nullptr || layer == nullptr)
        return;
    ECS* live = owner->LiveStore();
    ECSArchetype* archetypes = owner->ArchetypeStore();
    for (auto& element : object["children"].GetArray()) {
        if (!element.IsObject())
            continue;
        // An archetype whose children name it (directly or further down) stops here, said once: its
        // clones skip the same child without a word.
        const std::string childArchetype = JsonHelper::GetString(element, "archetype");
        if (archetypes != nullptr && archetypes->Loading().count(childArchetype) != 0) {
            Log::Line() << "Archetype " << ContentName::Shown(childArchetype) << " holds itself as a child; skipped";
            continue;
        }
        const unsigned child = layer->ReadObject(element, live, archetypes, "None");
        Owner& owner = live->GetComponentManager<Owner>()->Add(child);
        owner.OwnerID(ID());
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> json(text);
        element.Accept(json);
        UpdateChildren(child, childArchetype, text.GetString());
        // The Owner went straight into its manager, so the entity registry is told of it here,
        // under the names the child already has.
        live->EManager().Add(child, live->EManager().Names(child), Owner::TypeName());
    }
}

namespace {
// Children being written right now, so that a list naming one of its own ancestors cannot recurse.
std::vector<std::pair<const ECS*, unsigned>>& Writing() {
    // The store is part of the key because ids are unique only within one store.
    thread_local std::vector<std::pair<const ECS*, unsigned>> writing;
    return writing;
}
} // namespace

void Children::Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer) {
    ECS* store = ParentECS();
    StoreOwner* owner = store != nullptr ? store->ParentLayer() : nullptr;
    StoreLayer* layer = StoreLayer::slot.Get();
    if (layer == nullptr) // nothing can write the children's components
        owner = nullptr;
    // Without an owner the ids are looked up in this component's own store, and no archetype store
    // is consulted.
    ECS* live = owner != nullptr ? owner->LiveStore() : store;
    ECSArchetype* archetypes = owner != nullptr ? owner->ArchetypeStore() : nullptr;

    writer.StartObject();
    writer.Key("type");
    writer.String("Children");
    writer.Key("children");
    writer.StartArray();
    ComponentManager<Owner>* owners = live != nullptr ? live->FindComponentManager<Owner>() : nullptr;
    for (size_t i = 0; i < mChildren.size(); ++i) {
        const unsigned child = mChildren[i];
        // Still this entity's child: alive and owned by it. A child that died, or whose id now holds
        // another entity, keeps only its recorded archetype. So does an archetype's child whose entity
        // was replaced by the clones' own children (id 0).
        const Owner* owner = owners != nullptr && child != 0 ? owners->Find(child) : nullptr;
        // A non-null owner implies that the live store exists, so the last test can dereference
        // it.
        const bool stillChild = owner != nullptr && owner->GetOwnerID() == ID() && live->EManager().EntityExists(child);
        // The recorded name is only the fallback: a living child's entry in the registry replaces
        // it, even with an empty one.
        std::string archetype = ChildArchetype(i);
        if (stillChild)
            archetype = live->EManager().OriginalArchetype(child);
        // Stays 0 when the archetype is empty or unknown to the archetype store.
        unsigned archetypeEntity = 0;
        if (!archetype.empty() && archetypes != nullptr && archetypes->ArchetypeComponents().count(archetype) != 0)
            archetypeEntity = archetypes->TemplateId(archetype);
        writer.StartObject();
        writer.Key("archetype");
        writer.String(archetype.c_str());
        writer.Key("name");
        writer.String(archetype.c_str());
        auto& writing = Writing();
        // If A owns B and B owns A, writing A pushes B, then B's list pushes A, and A's list meets
        // B again: that B gets its archetype and name but no components, which ends the recursion.
        const std::pair<const ECS*, unsigned> key{live, child};
        const bool looping = std::find(writing.begin(), writing.end(), key) != writing.end();
        if (looping)
            Log::Line() << "Children: entity " << child << " is its own ancestor; its components are not written";
        if (stillChild && !looping && layer != nullptr) {
            writer.Key("components");
            writer.StartArray();
            writing.push_back(key);
            try {
                layer->WriteComponents(live, archetypes, writer, child, live->EManager().Components(child),
                                       archetypeEntity);
            } catch (...) {
                // Left on the stack, the key would make later writes on this thread take the child
                // for its own ancestor.
                writing.pop_back();
                throw;
            }
            writing.pop_back();
            writer.EndArray();
        }
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
}
