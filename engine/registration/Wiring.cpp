#include "registration/Wiring.h"

#include <type_traits>

#include "audio/QWSound.h"
#include "behaviour_tree/QWBranchFactory.h"
#include "core/EditorView.h"
#include "core/EventList.h"
#include "core/IEngine.h"
#include "core/QWControlsManager.h"
#include "core/QWEngine.h"
#include "core/QWOptions.h"
#include "platform/QWSys.h"
#include "ecs/ECS.h"
#include "ecs/LingeringType.h"
#include "ecs/StoreLayer.h"
#include "editor/ImGuiLayerView.h"
#include "editor/ScriptCollision.h"
#include "game/GameFlowHub.h"
#include "game/ItemDrops.h"
#include "game/LevelManagerGravity.h"
#include "game/hud/UIFunction.h"
#include "game/map/GameMapSpawner.h"
#include "graphics/QWGfx.h"
#include "graphics/RenderedWorld.h"
#include "particles/ParticleLingering.h"
#include "registration/Tables.h"
#include "scene/MapScenesFromManager.h"
#include "ecs/QWComponentFactory.h"
#include "scene/SceneEditorHooks.h"
#include "scene/SceneRenderedWorld.h"
#include "scene/SceneStoreLayer.h"
#include "ui/ButtonFunction.h"
#include "ui/UIDisplay.h"
#include "world/CollisionScript.h"
#include "world/LevelGravity.h"
#include "world/MapScenes.h"
#include "world/MapSpawner.h"

namespace {

IEngine* gEngine = nullptr;

// The sides installed into the lower folders' slots; they live as long as the program.
SceneStoreLayer gStoreLayer;
ParticleLingering gLingeringEmitters;
SceneRenderedWorld gRenderedWorld;
const LevelManagerGravity gLevelGravity;
const MapScenesFromManager gMapScenes;
GameMapSpawner gMapSpawner;
ScriptCollision gScriptCollision;

// Debug drawing is off while there is no graphics module.
bool GraphicsDebugDraw() {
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

const EventList::Hub& GameFlowHandlers() {
    static const EventList::Hub kHub = [] {
        size_t count = 0;
        const EventList::HubHandler* handlers = GameFlowHub::Handlers(count);
        return EventList::Hub{handlers, count};
    }();
    return kHub;
}

constexpr UIDisplay::Functions kHudFunctions{&UIFunction::GetUpdateFunc, &UIFunction::GetPositionFunc};

template <class T>
void Fill(Slot<T>& slot, std::type_identity_t<T>* value, bool wire) {
    if (wire)
        slot.Install(value);
    else
        slot.Reset();
}

// Fills every slot, or empties it: the one list of what is wired where.
void Join(bool wire) {
    Fill(StoreLayer::slot, &gStoreLayer, wire);
    // ecs
    Fill(LingeringType::slot, &gLingeringEmitters, wire);
    Fill(ECS::debugDrawQuery, &GraphicsDebugDraw, wire);
    // graphics, world
    Fill(RenderedWorld::slot, &gRenderedWorld, wire);
    Fill(LevelGravity::slot, &gLevelGravity, wire);
    Fill(MapScenes::slot, &gMapScenes, wire);
    Fill(MapSpawner::slot, &gMapSpawner, wire);
    Fill(CollisionScript::slot, &gScriptCollision, wire);
    // the tables
    Fill(QWComponentFactory::table, &RegisterComponentTypes, wire);
    Fill(QWBranchFactory::table, &RegisterNodeTypes, wire);
    Fill(ButtonFunction::table, &ButtonFunctionTable(), wire);
    Fill(UIDisplay::functions, &kHudFunctions, wire);
    Fill(EventList::hub, &GameFlowHandlers(), wire);
    // the editor
    Fill(EditorView::slot, &ImGuiLayerView::Instance(), wire);
    Fill(SceneEditorHooks::slot, &ImGuiLayerView::Instance(), wire);
    // the core's hooks into sound, cameras and items
    Fill(QWEngine::fillProcessTables, &FillProcessTables, wire);
    Fill(QWEngine::suspendSound, &SuspendSound, wire);
    Fill(QWOptions::setSoundParameter, &SetSoundParameter, wire);
    Fill(QWSys::startItemDrops, &StartItemDrops, wire);
}

} // namespace

void Wire(IEngine& engine) {
    gEngine = &engine;
    Join(true);
}

void Unwire() {
    Join(false);
    gEngine = nullptr;
}
