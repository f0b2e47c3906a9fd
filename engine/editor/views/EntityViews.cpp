// The views of tags, children, owners and stat pools.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <cstdio>
#include <filesystem>

#include "core/JsonHelper.h"
#include "ecs/Owner.h"
#include "ecs/Tag.h"
#include "editor/ComponentFields.h"
#include "editor/ComponentViews.h"
#include "editor/DrawnName.h"
#include "editor/ImGuiPannel.h"
#include "game/pools/AmmoPool.h"
#include "game/pools/Pool.h"
#include "scene/Scene.h"

namespace {
using TagField = ComponentField<Tag>;
// The primary tag is read through ETag and written through SetTag, so drawing it needs no
// reference to the string inside the component.
const TagField kPrimaryTag{"Primary: ", "##tagP", "Change Entity Tag",
                           TagField::TextOnEnter{[](Tag& tag) { return tag.ETag(); },
                                                 [](Tag& tag, std::string text) { tag.SetTag(std::move(text)); }}};

// PoolMax() hands back a reference, so the assignment lands in the pool itself. PoolView passes
// this function to Record as the setter for the new and the old maximum.
void SetPoolMax(Pool& pool, float max) { pool.PoolMax() = max; }
void SetAmmoType(AmmoPool& pool, int type) { pool.Type() = static_cast<AmmoType>(type); }

struct PoolLabel {
    const char* type;
    const char* label;
};
// Keyed by the component type name that PoolView receives. The label completes both of its lines,
// as in "Max Mana: 50" and "Current Mana: 20". A pool type without a row here is still drawn, with
// an empty label.
constexpr PoolLabel kPoolLabels[] = {
    {"HealthPool", "Health:"},   {"AmmoPool", "Ammo:"}, {"ShieldPool", "Shield:"},
    {"StaggerPool", "Stagger:"}, {"ManaPool", "Mana:"},
};

// The comparison is by content, since a string_view compared with a C string looks at the
// characters and not the pointers.
const char* PoolLabelOf(std::string_view type) {
    for (const PoolLabel& entry : kPoolLabels)
        if (type == entry.type)
            return entry.label;
    return "";
}

constexpr const char* kAmmoNames[] = {"Normal Ammo", "Explosive Ammo", "Slow Ammo", "Shield Ammo"};

// The range test keeps the index inside the four names; a number outside 0 to 3 gives empty text.
const char* AmmoName(int type) { return type >= 0 && type <= 3 ? kAmmoNames[type] : ""; }

// "Name: " and the entity's name, then `idLabel` and its id.
void EntityLines(ECS& store, unsigned id, const char* idLabel) {
    const std::string& name = store.EManager().NameOf(id);
    ImGui::TextUnformatted("Name: ");
    ImGui::SameLine();
    // Drawn unformatted, so a percent sign in an entity's name is not taken for a format
    // directive.
    ImGui::TextUnformatted(DrawnName::Of(name));
    ImGui::TextUnformatted(idLabel);
    ImGui::SameLine();
    ImGui::Text("%u", id);
}
} // namespace

void ComponentViews::TagView(std::string_view, ECS* store, unsigned entity) {
    Tag* tag = Find<Tag>(store, entity);
    if (tag == nullptr)
        return;
    ItemWidth(100.0f);
    ImGui::TextUnformatted("Object ID: ");
    ImGui::SameLine();
    ImGui::Text("%u", entity);
    ImGui::Separator();

    DrawField(*store, entity, Tag::TypeName(), *tag, kPrimaryTag);

    ImGui::TextUnformatted("Secondary: ");
    // A reference to the component's own vector: the fields below edit its strings in place as
    // they are typed, while the primary tag goes through its setter.
    std::vector<std::string>& secondary = tag->GetSecondaryTags();
    char id[32];
    for (size_t i = 0; i < secondary.size(); ++i) {
        // The position makes the id distinct, "##tag0", "##tag1" and so on; with one shared id
        // ImGui could not tell the fields apart. The buffer of 32 holds the 5 fixed characters, up
        // to 20 digits and the terminator.
        snprintf(id, sizeof(id), "##tag%zu", i);
        ImGui::InputText(id, &secondary[i]);
    }
    // Handled after the loop, so the vector does not grow while its strings are being drawn. A new
    // tag gets its field on the next frame.
    if (ImGui::Button("New Tag", ImVec2(100.0f, 30.0f)))
        tag->AddSecondaryTag("None");
    ImGui::Separator();
}

void ComponentViews::ChildrenView(std::string_view, ECS* store, unsigned entity) {
    Children* children = Find<Children>(store, entity);
    if (children == nullptr)
        return;
    ItemWidth(100.0f);
    for (unsigned child : children->ChildrenID()) {
        EntityLines(*store, child, "Child ID: ");
        ImGui::Separator();
    }
    // The click is ignored: the button marks the place to drop on, so FileDrop follows it
    // directly.
    ImGui::Button("Drop Archetype", ImVec2(100.0f, 25.0f));
    std::string file;
    if (!FileDrop(".json", file) || !PlainFileName(file, "archetype file"))
        return;
    rapidjson::Document document;
    // A file that does not open or parse adds nothing.
    if (Report unread; !JsonHelper::ReadContentFile(document, "./Data/Objects/" + file, unread))
        return;
    const std::string stem = std::filesystem::path(file).stem().string();
    // The archetype is read into the same store that holds this entity, and 0 is taken to mean
    // that no child was made. Without a host the archetype argument is null.
    const unsigned child =
        Scene::ReadObject(document, store, mHost != nullptr ? mHost->EditArchetypes() : nullptr, stem);
    // Reading may have made the Children manager grow: find the component again.
    if (Children* list = Find<Children>(store, entity); list != nullptr && child != 0)
        list->UpdateChildren(child);
}

void ComponentViews::OwnerView(std::string_view, ECS* store, unsigned entity) {
    Owner* owner = Find<Owner>(store, entity);
    if (owner == nullptr)
        return;
    ItemWidth(100.0f);
    EntityLines(*store, owner->GetOwnerID(), "Owner ID: ");
}

void ComponentViews::PoolView(std::string_view typeName, ECS* store, unsigned entity) {
    // One view serves the different pool types: the component is found by its type name and
    // handled through the Pool base.
    Pool* pool = FindNamed<Pool>(store, entity, typeName);
    if (pool == nullptr)
        return;
    ItemWidth(100.0f);
    const char* label = PoolLabelOf(typeName);

    // The stored float is kept beside the whole number that is shown, because the test below needs
    // both and Record needs the float as the old value.
    const float max = pool->PoolMax();
    mPoolMax = Pool::Truncated(max);
    ImGui::Text("Max %s %d", label, mPoolMax);
    ImGui::Separator();
    // Brings the stored maximum to the number on screen. If 99.5 is shown as 99, the two differ
    // and Record gets 99 as the new value and 99.5 as the old; once the pool holds 99 the test
    // fails and nothing more is recorded.
    if (!(max == static_cast<float>(mPoolMax)))
        Record<Pool>(*store, entity, typeName, "Change Entity PoolMax", SetPoolMax, static_cast<float>(mPoolMax), max,
                     true);

    // Clamped into [0, max] in place.
    mPoolCurrent = Pool::Truncated(pool->PoolCurr());
    ImGui::Text("Current %s %d", label, mPoolCurrent);
    ImGui::Separator();

    // The cast gives null for the other pool types, which end here without a type field.
    if (auto* ammo = dynamic_cast<AmmoPool*>(pool)) {
        const int type = static_cast<int>(ammo->Type());
        mAmmoType = type;
        Label("Type");
        char visible[48];
        // ImGui takes the id from "###" onwards, so the drag keeps its identity while the visible
        // name changes with the type. Without it, a change of name in mid-drag would make it a
        // different widget and end the drag.
        snprintf(visible, sizeof(visible), "%s###ammoType", AmmoName(type));
        ImGui::DragInt(visible, &mAmmoType, 3.0f, 0, 0, "%d");
        // The drag moves the view's own copy; the component is changed through Record, which is
        // given the type from before the drag as the old value.
        if (mAmmoType != type)
            Record<AmmoPool>(*store, entity, typeName, "Change Ammo Type", SetAmmoType, mAmmoType, type, true);
        ImGui::Separator();
    }
}
