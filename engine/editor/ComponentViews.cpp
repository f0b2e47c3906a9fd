/*
 * Draws an entity's components as framed headers with a body each, and removes components in a way
 * the history can take back. DrawComponents walks the entity's type list and hands each open one
 * to DrawView, which picks a view by name through ViewFor and remembers the choice per type index.
 * Both ways of removing, the button and the context menu, end in RemoveComponent, which first asks
 * ArchetypeGives and then backs the component up before it goes. The rest are small widget and
 * drag-and-drop helpers that the views share.
 */
#include "editor/ComponentViews.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>

#include <cstring>
#include <memory>

#include "core/ContentName.h"
#include "core/Input.h"
#include "core/Log.h"
#include "platform/MessageBox.h"
#include "core/QWEngine.h"
#include "system/QWSys.h"
#include "editor/ChangeLog.h"
#include "editor/ImGuiLayer.h"
#include "editor/ImGuiPannel.h"
#include "editor/ObjectActions.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "ecs/ECSArchetype.h"

namespace {
constexpr int kEnter = 257;
constexpr float kHeaderPadding = 4.0f;

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }
} // namespace

ComponentViews::ComponentViews(ImGuiPannel* host) : mHost(host) {}

// Mixes exact names with substring tests, so the order of the tests decides which view a name
// gets.
ComponentViews::ViewFunction ComponentViews::ViewFor(std::string_view name) {
    if (name == "Transform")
        return &ComponentViews::TransformView;
    if (name == "Physics")
        return &ComponentViews::PhysicsView;
    if (name == "Sprite")
        return &ComponentViews::SpriteView;
    if (name == "Script")
        return &ComponentViews::ScriptView;
    if (name == "Tilemap")
        return &ComponentViews::TilemapView;
    // A substring test: a name such as "BoxCollider" would land here as well as plain "Collider".
    if (Contains(name, "Collider"))
        return &ComponentViews::ColliderView;
    if (name == "Children")
        return &ComponentViews::ChildrenView;
    if (name == "Owner")
        return &ComponentViews::OwnerView;
    if (name == "Tag")
        return &ComponentViews::TagView;
    if (Contains(name, "Pool"))
        return &ComponentViews::PoolView;
    // Has to come before the "Behaviour" substring test, which also matches this name and would
    // leave it without a view.
    if (name == "BehaviourTree")
        return &ComponentViews::BehaviourTreeView;
    // Other names that contain "Behaviour" get a header with an empty body.
    if (Contains(name, "Behaviour"))
        return nullptr;
    if (name == "Animator")
        return &ComponentViews::AnimatorView;
    if (name == "Animation")
        return &ComponentViews::AnimationView;
    if (name == "Button")
        return &ComponentViews::ButtonView;
    if (name == "LightSource")
        return &ComponentViews::LightSourceView;
    if (name == "Audio")
        return &ComponentViews::AudioView;
    if (name == "ParticleEmitter")
        return &ComponentViews::ParticleEmitterView;
    if (name == "StatBar")
        return &ComponentViews::StatBarView;
    if (name == "TextManager")
        return &ComponentViews::TextManagerView;
    return nullptr;
}

void ComponentViews::DrawView(std::uint32_t typeIndex, ECS* store, unsigned entity) {
    if (typeIndex == ComponentTypes::kNone)
        return;
    // Both vectors grow together so that one index fits both: type index 5 with a size of 3
    // resizes them to 6.
    if (typeIndex >= mDecided.size()) {
        mDecided.resize(typeIndex + 1, false);
        mViews.resize(typeIndex + 1, nullptr);
    }
    // A separate flag is needed because null is a valid decision; testing the pointer alone would
    // repeat the name comparisons every frame for types without a view.
    if (!mDecided[typeIndex]) {
        mViews[typeIndex] = ViewFor(ComponentTypes::Name(typeIndex));
        mDecided[typeIndex] = true;
    }
    if (ViewFunction view = mViews[typeIndex])
        (this->*view)(ComponentTypes::Name(typeIndex), store, entity);
}

void ComponentViews::DrawComponents(ECS* store, unsigned entity) {
    if (store == nullptr || entity == 0)
        return;
    // The flag is set before the lookup, so a lookup that finds no font is not repeated; headers
    // then use the current font.
    if (!mFontLooked) {
        mFontLooked = true;
        QWSys* sys = QWEngine::Instance().Get<QWSys>();
        ImGuiLayer* layer = sys != nullptr ? sys->GetGuiLayer() : nullptr;
        mHeaderFont = layer != nullptr ? layer->SmallBlackFont() : nullptr;
    }
    // The list may change under the loop (a removal): walk a copy.
    const ComponentTypeList& list = store->EManager().ComponentList(entity);
    mListScratch.assign(list.begin(), list.end());
    for (std::uint32_t type : mListScratch) {
        IComponentManager* manager = store->ManagerOfType(type);
        // The copied list can still name a type that was removed earlier in this loop, so the
        // component is checked again before its header is drawn.
        if (manager == nullptr || manager->TryGet(entity) == nullptr)
            continue;
        const std::string_view name = ComponentTypes::Name(type);
        // The type index scopes the ids below; without it "##header", "X" and "##componentMenu"
        // would be the same for every component in the window.
        ImGui::PushID(static_cast<int>(type));

        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(kHeaderPadding, kHeaderPadding));
        if (mHeaderFont != nullptr)
            ImGui::PushFont(mHeaderFont);
        // Read while the header font is pushed, so the button matches the header's height: a
        // 17-pixel font gives 2 * 4 + 17 = 25.
        const float lineHeight = 2.0f * kHeaderPadding + ImGui::GetFontSize();
        const float avail = ImGui::GetContentRegionAvail().x;
        ImGui::Separator();
        // AllowItemOverlap lets the "X" button, drawn later on top of the full-width header,
        // receive its own clicks.
        constexpr ImGuiTreeNodeFlags kHeaderFlags =
            ImGuiTreeNodeFlags_Framed | ImGuiTreeNodeFlags_AllowItemOverlap | ImGuiTreeNodeFlags_DefaultOpen |
            ImGuiTreeNodeFlags_OpenOnDoubleClick | ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_FramePadding |
            ImGuiTreeNodeFlags_SpanAvailWidth;
        const bool open =
            ImGui::TreeNodeEx("##header", kHeaderFlags, "%.*s", static_cast<int>(name.size()), name.data());
        ImGui::PopStyleVar();

        // Places the button near the right edge, using the width measured before the header was
        // drawn: with 300 available and a line height of 25 it starts at 300 - 13.25 = 286.75.
        ImGui::SameLine(avail - 0.53f * lineHeight);
        if (mHost != nullptr)
            mHost->setButtonColor(ImVec4(0.5f, 0.0f, 0.0f, 1.0f));
        if (mHeaderFont != nullptr)
            ImGui::PopFont();
        bool removed = false;
        if (ImGui::Button("X", ImVec2(lineHeight, lineHeight))) {
            RemoveComponent(entity, name, store);
            removed = true;
        }
        if (mHost != nullptr)
            mHost->resetButtonColor();
        // The menu choice is only noted here and carried out after the body and its TreePop, so
        // the view still draws an existing component.
        bool deleteChosen = false;
        if (ImGui::BeginPopupContextItem("##componentMenu")) {
            if (ImGui::MenuItem("Delete Component"))
                deleteChosen = true;
            ImGui::EndPopup();
        }

        // An open node needs its TreePop even when the button has just removed the component; only
        // the body is skipped.
        if (open) {
            if (!removed)
                DrawView(type, store, entity);
            ImGui::TreePop();
        }
        // The view just drawn may have taken the component away itself, so its presence is checked
        // again.
        if (deleteChosen && !removed && manager->TryGet(entity) != nullptr)
            RemoveComponent(entity, name, store);
        ImGui::PopID();
    }
}

// Refuses what the archetype gives; otherwise backs the component up, removes it and records the
// change. If the backup yields id 0, the component is still removed but no history entry is made.
void ComponentViews::RemoveComponent(unsigned id, std::string_view type, ECS* store) {
    if (store == nullptr && mHost != nullptr) {
        QWSceneManager* scenes = QWSceneManager::Instance();
        Scene* layer = scenes != nullptr ? scenes->GetScene(mHost->mSelectedLayerName) : nullptr;
        store = layer != nullptr ? layer->GetECS() : nullptr;
    }
    if (store == nullptr) {
        Log::Line() << "Remove Component: no store holds " << type << " of entity " << id;
        return;
    }
    if (ArchetypeGives(*store, id, type))
        return;
    // One change: its undo brings the component back with the values it has now.
    const std::string name(type);
    // Shared ownership lets the copyable undo action keep the backup store alive for as long as
    // the history holds the entry.
    auto backup = std::make_shared<ECS>();
    const unsigned backupId = ObjectActions::BackupComponent(*backup, *store, id, name);
    // The empty type name makes this a handle to the entity, which still resolves once the
    // component is gone.
    const ComponentHandle entity(*store, id, std::string());
    // The position in the entity's list must be read before the removal, so that undo can put the
    // component back in the same place.
    const size_t place = ObjectActions::PlaceInList(*store, id, name);
    store->RemoveComponentFrommanager(id, type);
    if (backupId == 0)
        return;
    // The removal has already happened, and AddChange runs neither action, so it is not done
    // twice.
    ChangeLog::AddChange([entity, name] { ObjectActions::RemoveComponentAction(entity, name); },
                         [entity, name, backup, backupId, place] {
                             ObjectActions::RestoreComponentAction(entity, name, backup, backupId, place);
                         },
                         "Remove Component: " + name);
}

// False when the store belongs to no layer, the layer has no archetypes, the entity has no known
// archetype, or that archetype's template lacks the component. Only a template that has it blocks
// the removal.
bool ComponentViews::ArchetypeGives(ECS& store, unsigned id, std::string_view type) {
    // A layer file holds an entity as its archetype plus what differs, and has no word for a component
    // taken away: the archetype would give it back at the next load.
    Scene* layer = Scene::Of(&store);
    ECSArchetype* archetypes = layer != nullptr ? layer->GetArchetypeECS() : nullptr;
    if (archetypes == nullptr)
        return false;
    const EntityManager::ArchetypeTable names = store.EManager().eArchetype();
    const auto named = names.find(id);
    if (named == names.end() || !archetypes->HasArchetype(named->second))
        return false;
    IComponentManager* given = archetypes->GetIComponentManager(type);
    if (given == nullptr || !given->Has(archetypes->TemplateId(named->second)))
        return false;
    const std::string line = std::string(type) + " not removed: the archetype " + named->second +
                             " gives it, and the layer file would bring it back; remove it in Data/Objects/" +
                             named->second + ".json";
    if (mHost != nullptr)
        mHost->ConsoleLine(line);
    else
        Log::Line() << line;
    return true;
}

// Writes the window's width directly instead of pushing it, so there is nothing for a view to pop.
void ComponentViews::ItemWidth(float width) {
    if (ImGuiWindow* window = ImGui::GetCurrentWindow())
        window->DC.ItemWidth = width;
}

bool ComponentViews::Same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool ComponentViews::Same(const vector2D& a, const vector2D& b) { return Same(a.x, b.x) && Same(a.y, b.y); }

void ComponentViews::Label(const char* text) {
    ImGui::TextUnformatted(text);
    ImGui::SameLine();
}

bool ComponentViews::DragPair(const char* idX, const char* idY, vector2D& value, float speed) {
    bool changed = false;
    Label("X");
    // `|=` evaluates its right side regardless of `changed`, so both drags are drawn even when the
    // first one changed.
    changed |= ImGui::DragFloat(idX, &value.x, speed, 0.0f, 0.0f, "%.3f");
    ImGui::SameLine();
    Label("Y");
    changed |= ImGui::DragFloat(idY, &value.y, speed, 0.0f, 0.0f, "%.3f");
    return changed;
}

bool ComponentViews::EnterPressed() { return Input::KeyPressed(kEnter, -1); }

bool ComponentViews::FileDrop(std::string_view extension, std::string& file, const char* wrongType) {
    // EndDragDropTarget may only be called after this returned true, hence the early return here
    // and the single exit below.
    if (!ImGui::BeginDragDropTarget())
        return false;
    bool taken = false;
    // By default ImGui hands out the payload only when the mouse button is released over the
    // target, so hovering shows no message box.
    if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload("Content_Browser_Item")) {
        // The name ends at its NUL or at the payload's end, whichever comes first.
        const char* data = static_cast<const char*>(payload->Data);
        const size_t size = data != nullptr && payload->DataSize > 0 ? static_cast<size_t>(payload->DataSize) : 0;
        const std::string name(data, data != nullptr ? strnlen(data, size) : 0);
        // The last dot decides: "map.old.json" yields ".json", and a name without a dot yields an
        // empty extension. The comparison is case-sensitive, and `file` keeps its old value on a
        // mismatch.
        const size_t dot = name.rfind('.');
        const std::string_view found =
            dot == std::string::npos ? std::string_view() : std::string_view(name).substr(dot);
        if (found == extension) {
            file = name;
            taken = true;
        } else if (wrongType != nullptr) {
            QWMessageBox("File Type", wrongType);
        } else {
            QWMessageBox("File Type",
                         "The file type you submitted was not a " + std::string(extension) + "\nPlease try again");
        }
    }
    ImGui::EndDragDropTarget();
    return taken;
}

// The report lives only for this call; the caller receives just the yes or no.
bool ComponentViews::PlainFileName(const std::string& file, const char* what) {
    Report refused;
    return ContentName::Accept(file, what, "", refused);
}
