/*
 * Holds the objects and functions that stand behind the lower folders' slots, and the one list
 * that pairs slots with them. Wire stores the engine and walks the list to install the sides;
 * Unwire walks the same list to reset the slots and then forgets the engine. The list is
 * type-erased: Entry turns slot and side into plain addresses and keeps beside them the FillSlot
 * and Held instances that know the type again. Functions that need a module look it up when they
 * are called, so a module registered after Wire is still found.
 */
#include "registration/Wiring.h"

#include <type_traits>
#include <utility>
#include <vector>

#include "audio/QWSound.h"
#include "audio/SoundOutput.h"
#include "behaviour_tree/QWBranchFactory.h"
#include "core/EditorView.h"
#include "core/EventList.h"
#include "core/IEngine.h"
#include "core/Input.h"
#include "core/InputBackend.h"
#include "core/QWControlsManager.h"
#include "core/QWEngine.h"
#include "core/QWOptions.h"
#include "core/Time.h"
#include "core/WindowPort.h"
#include "platform/WindowInputBackend.h"
#include "platform/WindowSystem.h"
#include "platform/WindowSystemPort.h"
#include "system/QWSys.h"
#include "ecs/ECS.h"
#include "ecs/LingeringType.h"
#include "ecs/StoreLayer.h"
#include "editor/ImGuiLayerView.h"
#include "editor/ScriptCollision.h"
#include "game/GameCodePackages.h"
#include "game/GameFlowHub.h"
#include "game/ItemDrops.h"
#include "game/LevelManagerGravity.h"
#include "game/QWCheckpointManager.h"
#include "game/QWCutsceneManager.h"
#include "game/hud/UIFunction.h"
#include "game/map/GameMapSpawner.h"
#include "graphics/QWCameraController.h"
#include "graphics/QWGfx.h"
#include "graphics/RenderedWorld.h"
#include "particles/ParticleLingering.h"
#include "registration/Tables.h"
#include "scene/CodePackages.h"
#include "scene/MapScenesFromManager.h"
#include "ecs/QWComponentFactory.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "scene/SceneEditorHooks.h"
#include "scene/SceneRenderedWorld.h"
#include "scene/SceneStoreLayer.h"
#include "scene/SwitchModules.h"
#include "ui/ButtonFunction.h"
#include "ui/MenuPackages.h"
#include "ui/UIDisplay.h"
#include "world/CollisionScript.h"
#include "world/LevelGravity.h"
#include "world/MapScenes.h"
#include "world/MapSpawner.h"

namespace {

// Set by Wire and cleared by Unwire; it is not owned, so the engine has to outlive the time
// between the two.
IEngine* gEngine = nullptr;

// The sides installed into the lower folders' slots; they live as long as the program.
SceneStoreLayer gStoreLayer;
ParticleLingering gLingeringEmitters;
SceneRenderedWorld gRenderedWorld;
const LevelManagerGravity gLevelGravity;
const MapScenesFromManager gMapScenes;
GameMapSpawner gMapSpawner;
ScriptCollision gScriptCollision;
// Joins the three folders' lists into one, in this order, which is also the order in which HeldBy
// names the places.
const CodePackages gCodePackages{SceneCodePackages(), buttonfn::MenuCodePackages(), gamepackages::GameCodePackages()};

// Debug drawing is off while there is no graphics module.
bool GraphicsDebugDraw() {
    // Asks the engine given to Wire, and answers false while there is none. The two camera queries
    // below go through QWEngine::Instance() instead.
    QWGfx* gfx = gEngine != nullptr ? gEngine->Get<QWGfx>() : nullptr;
    return gfx != nullptr && gfx->DebugDrawEnabled();
}

void FillProcessTables() {
    ButtonFunction::Instance();
    ButtonFunction::Init();
    UIFunction::Instance();
    UIFunction::Init();
}

void SuspendSound(IEngine& engine) {
    if (QWSound* sound = engine.Get<QWSound>())
        sound->SuspendAudio();
}

void SetSoundParameter(const char* name, float value) { QWSound::SetRTPCValue(name, value, QWSound::GlobalObject, 0); }

void StartItemDrops() {
    ItemDrops::Instance();
    ItemDrops::Init();
}

// The camera controller's view of the main-game layer, through the registered scene manager.
bool MainGameStore(ECS*& store) {
    // On false, store is left as it was, so a caller may read it only after true. That covers both
    // a missing scene manager and a missing "Main Game" layer.
    auto* scenes = QWEngine::Instance().Get<QWSceneManager>();
    Scene* layer = scenes != nullptr ? scenes->GetScene("Main Game") : nullptr;
    if (layer == nullptr)
        return false;
    store = layer->GetECS();
    return true;
}

// The world-space mouse position follows the main camera of the registered controller.
bool MainCameraTranslation(float& x, float& y) {
    auto* controller = QWEngine::Instance().Get<QWCameraController>();
    Camera* camera = controller != nullptr ? controller->GetMainCamera() : nullptr;
    if (camera == nullptr)
        return false;
    // Brings the camera's transform up to date before its translation is read; otherwise the
    // position could lag behind the last move.
    camera->UpdateTransform();
    const glm::vec3 position = camera->GetTranslationVec3();
    x = position.x;
    y = position.y;
    return true;
}

void EndCutscenes(IEngine& engine) {
    if (QWCutsceneManager* cutscenes = engine.Get<QWCutsceneManager>())
        cutscenes->Shutdown();
}

void RestartCheckpoints(IEngine& engine) {
    if (QWCheckpointManager* checkpoints = engine.Get<QWCheckpointManager>())
        checkpoints->Init();
}

const EventList::Hub& GameFlowHandlers() {
    // The slot keeps the address of the hub, so it is a static, built once at the first call. The
    // lambda is there because Handlers gives the count through a reference, which has to be filled
    // before the pair is made.
    static const EventList::Hub kHub = [] {
        size_t count = 0;
        const EventList::HubHandler* handlers = GameFlowHub::Handlers(count);
        return EventList::Hub{handlers, count};
    }();
    return kHub;
}

constexpr UIDisplay::Functions kHudFunctions{&UIFunction::GetUpdateFunc, &UIFunction::GetPositionFunc};

// A slot's content as an address, and back.
template <class T>
const void* Erase(T* value) {
    // A function pointer does not convert to void* by static_cast, so functions take the
    // reinterpret_cast branch. Restore mirrors the split.
    if constexpr (std::is_function_v<T>)
        return reinterpret_cast<const void*>(value);
    else
        return static_cast<const void*>(value);
}

template <class T>
T* Restore(const void* value) {
    if constexpr (std::is_function_v<T>)
        return reinterpret_cast<T*>(const_cast<void*>(value));
    else
        return static_cast<T*>(const_cast<void*>(value));
}

// T has to be the type the entry was made with, since nothing here checks it. Entry and Port see
// to that by choosing FillSlot and Held with the slot's own T. The const_cast is allowed because
// the slots themselves are not const.
template <class T>
Slot<T>& SlotOf(const WiringEntry& entry) {
    return *static_cast<Slot<T>*>(const_cast<void*>(entry.slot));
}

template <class T>
void FillSlot(const WiringEntry& entry, bool wire) {
    if (wire)
        SlotOf<T>(entry).Install(Restore<T>(entry.side));
    else
        SlotOf<T>(entry).Reset();
}

template <class T>
const void* Held(const WiringEntry& entry) {
    return Erase(SlotOf<T>(entry).Get());
}

// type_identity_t keeps side out of the deduction, so T comes from the slot alone. &gStoreLayer is
// thus converted to StoreLayer* before Erase drops the type, and Restore gets back exactly the
// pointer it expects, even where a base lies at another address than the whole object.
template <class T>
WiringEntry Entry(const char* name, Slot<T>& slot, std::type_identity_t<T>* side) {
    return WiringEntry{name, &slot, Erase(side), &FillSlot<T>, &Held<T>};
}

// The null fill is what marks a port: Join passes over it, while Held still tells what it answers.
template <class T>
WiringEntry Port(const char* name, Slot<T>& slot) {
    return WiringEntry{name, &slot, nullptr, nullptr, &Held<T>};
}

// #slot makes the name from the code itself: QW_FILL(StoreLayer::slot, &gStoreLayer) gives the
// entry the name "StoreLayer::slot".
#define QW_FILL(slot, side) Entry(#slot, slot, side)
#define QW_PORT(slot) Port(#slot, slot)

std::vector<WiringEntry> MakeList() {
    return {
        QW_FILL(StoreLayer::slot, &gStoreLayer),
        // ecs
        QW_FILL(LingeringType::slot, &gLingeringEmitters),
        QW_FILL(ECS::debugDrawQuery, &GraphicsDebugDraw),
        // graphics, world
        QW_FILL(RenderedWorld::slot, &gRenderedWorld),
        QW_FILL(QWCameraController::mainGameQuery, &MainGameStore),
        QW_FILL(Input::mainCameraTranslation, &MainCameraTranslation),
        QW_FILL(LevelGravity::slot, &gLevelGravity),
        QW_FILL(MapScenes::slot, &gMapScenes),
        QW_FILL(MapSpawner::slot, &gMapSpawner),
        QW_FILL(CollisionScript::slot, &gScriptCollision),
        // scene
        QW_FILL(SwitchModules::endCutscenes, &EndCutscenes),
        QW_FILL(SwitchModules::restartCheckpoints, &RestartCheckpoints),
        QW_FILL(CodePackages::slot, &gCodePackages),
        // the tables
        QW_FILL(QWComponentFactory::table, &RegisterComponentTypes),
        QW_FILL(QWBranchFactory::table, &RegisterNodeTypes),
        QW_FILL(ButtonFunction::table, &ButtonFunctionTable()),
        QW_FILL(UIDisplay::functions, &kHudFunctions),
        QW_FILL(EventList::hub, &GameFlowHandlers()),
        // the editor
        QW_FILL(EditorView::slot, &ImGuiLayerView::Instance()),
        QW_FILL(SceneEditorHooks::slot, &ImGuiLayerView::Instance()),
        // the core's hooks into sound, cameras and items
        QW_FILL(QWEngine::fillProcessTables, &FillProcessTables),
        QW_FILL(QWEngine::suspendSound, &SuspendSound),
        QW_FILL(QWOptions::setSoundParameter, &SetSoundParameter),
        QW_FILL(QWSys::startItemDrops, &StartItemDrops),
        // the window system, which the window port and the input backend answer by default
        QW_FILL(WindowPort::windowSystem, &WindowSystemPort::Instance()),
        QW_FILL(InputBackend::windowSystem, &WindowInputBackend::Instance()),
        QW_FILL(Time::timeSource, &WindowSystem::Seconds),
        // the ports: each keeps its own default
        QW_PORT(WindowPort::slot),
        QW_PORT(InputBackend::slot),
        QW_PORT(SoundOutput::slot),
    };
}

#undef QW_FILL
#undef QW_PORT

// Fills every slot, or empties it.
void Join(bool wire) {
    // Ports are skipped in both directions, so Unwire leaves what a test installed into one.
    for (const WiringEntry& entry : WiringList())
        if (entry.fill != nullptr)
            entry.fill(entry, wire);
}

} // namespace

// The list is built at the first call, which also calls ButtonFunctionTable, GameFlowHandlers and
// the Instance functions named in it. Unwire without Wire builds it too. The span stays valid
// because the vector is static and const.
std::span<const WiringEntry> WiringList() {
    static const std::vector<WiringEntry> kList = MakeList();
    return kList;
}

// The engine is stored first, so a function reached through a freshly filled slot already finds
// it.
void Wire(IEngine& engine) {
    gEngine = &engine;
    Join(true);
}

// The reverse order of Wire: the slots let go of the functions before the engine pointer they read
// is cleared.
void Unwire() {
    Join(false);
    gEngine = nullptr;
}
