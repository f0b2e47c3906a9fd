/*
 * Keeps two tables keyed by component type name, one of functions that create a component on an
 * entity and one of functions that write a component as JSON. Init registers the component types,
 * after which Create and write look a name up in their own table and hand the call to the function
 * found there. An unknown name ends in ThrowMissingComponent in both, while Has lets a caller ask
 * first. Init therefore has to run before components are created or written by name.
 */
#include "scene/QWComponentFactory.h"

#include <stdexcept>

#include "audio/Audio.h"
#include "behaviour_tree/BehaviourTree.h"
#include "ecs/Children.h"
#include "ecs/Owner.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "editor/Script.h"
#include "game/ability/BehaviourAbility.h"
#include "game/ability/BehaviourArrow.h"
#include "game/ability/BehaviourFireball.h"
#include "game/ability/BehaviourLightning.h"
#include "game/ability/BehaviourWisp.h"
#include "game/ability/BehaviourWispVolley.h"
#include "game/audio/BehaviourAudioTrigger.h"
#include "game/audio/BehaviourBackgroundAudio.h"
#include "game/barriers/BehaviourMapModifier.h"
#include "game/barriers/BehaviourTrapBarrier.h"
#include "game/boss/BehaviourBoss.h"
#include "game/boss/BehaviourDarkWisp.h"
#include "game/boss/BehaviourEarthSpike.h"
#include "game/boss/BehaviourFireVolley.h"
#include "game/boss/BehaviourLightningTraps.h"
#include "game/boss/BehaviourVoidBlast.h"
#include "game/camera/BehaviourBackdrop.h"
#include "game/camera/BehaviourCamera.h"
#include "game/camera/BehaviourParallax.h"
#include "game/camera/BehaviourScreenShake.h"
#include "game/cutscene/BehaviourCutsceneMachine.h"
#include "game/effects/BehaviourRadialForce.h"
#include "game/effects/BehaviourRideAlong.h"
#include "game/enemy/BehaviourEnemy.h"
#include "game/level/BehaviourCheckpoint.h"
#include "game/level/BehaviourExitDoor.h"
#include "game/level/BehaviourStub.h"
#include "game/pickups/BehaviourPickup.h"
#include "game/player/BehaviourPlayer.h"
#include "game/player/MeleeFoe.h"
#include "game/pools/AmmoPool.h"
#include "game/pools/HealthPool.h"
#include "game/pools/ManaPool.h"
#include "game/pools/ShieldPool.h"
#include "game/pools/StaggerPool.h"
#include "game/props/BehaviourProps.h"
#include "game/screens/BehaviourCredits.h"
#include "game/screens/BehaviourCursor.h"
#include "game/screens/BehaviourFade.h"
#include "game/screens/BehaviourSettingView.h"
#include "game/screens/BehaviourSplashScreen.h"
#include "game/tutorial/BehaviourTutorial.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "graphics/CameraHandler.h"
#include "graphics/Sprite.h"
#include "graphics/TileLight.h"
#include "particles/ParticleEmitter.h"
#include "ui/Button.h"
#include "ui/StatBar.h"
#include "ui/TextManager.h"
#include "ui/UIDisplay.h"
#include "world/CharacterController.h"
#include "world/Collider.h"
#include "world/ColliderEnvironment.h"
#include "world/ColliderHurt.h"
#include "world/ColliderInteractive.h"
#include "world/ColliderPlatforming.h"
#include "world/LightSource.h"
#include "world/Pathfinder.h"
#include "world/Physics.h"
#include "world/Sight.h"
#include "world/Tilemap.h"
#include "world/Tileset.h"

// Every component type in its fixed order. BehaviourStub comes twice: the second registration changes
// nothing.
void QWComponentFactory::Init() {
    // A new component type takes an include above and a line in this list. Adding it at the end
    // leaves the place of the other types in the order as it is.
    RegisterComponent<Transform>();
    RegisterComponent<Sprite>();
    RegisterComponent<BehaviourBackgroundAudio>();
    RegisterComponent<BehaviourSpeaker>();
    RegisterComponent<Physics>();
    RegisterComponent<Script>();
    RegisterComponent<Tag>();
    RegisterComponent<Animation>();
    RegisterComponent<Audio>();
    RegisterComponent<Collider>();
    RegisterComponent<Children>();
    RegisterComponent<CameraHandler>();
    RegisterComponent<Owner>();
    RegisterComponent<BehaviourCamera>();
    RegisterComponent<AmmoPool>();
    RegisterComponent<ShieldPool>();
    RegisterComponent<HealthPool>();
    RegisterComponent<Tileset>();
    RegisterComponent<Tilemap>();
    RegisterComponent<BehaviourStub>();
    RegisterComponent<BehaviourTree>();
    RegisterComponent<ColliderHurt>();
    RegisterComponent<ColliderEnvironment>();
    RegisterComponent<BehaviourCursor>();
    RegisterComponent<Animator>();
    RegisterComponent<BehaviourRadialForce>();
    RegisterComponent<BehaviourExitDoor>();
    RegisterComponent<Button>();
    RegisterComponent<BehaviourSplashScreen>();
    RegisterComponent<Pathfinder>();
    RegisterComponent<Sight>();
    RegisterComponent<CharacterController>();
    RegisterComponent<BehaviourScreenShake>();
    RegisterComponent<ParticleEmitter>();
    RegisterComponent<UIDisplay>();
    RegisterComponent<LightSource>();
    RegisterComponent<BehaviourMapModifier>();
    RegisterComponent<BehaviourRideAlong>();
    RegisterComponent<BehaviourTutorial>();
    RegisterComponent<BehaviourCredits>();
    RegisterComponent<BehaviourFadeIn>();
    RegisterComponent<BehaviourFadeOut>();
    RegisterComponent<BehaviourBoss>();
    RegisterComponent<BehaviourAudioTrigger>();
    RegisterComponent<BehaviourSettingView>();
    RegisterComponent<BehaviourParallax>();
    RegisterComponent<BehaviourPlayer>();
    RegisterComponent<ColliderPlatforming>();
    RegisterComponent<BehaviourCheckpoint>();
    RegisterComponent<BehaviourFireball>();
    RegisterComponent<BehaviourLightning>();
    RegisterComponent<BehaviourWisp>();
    RegisterComponent<BehaviourPickup>();
    RegisterComponent<BehaviourEnemy>();
    RegisterComponent<TextManager>();
    RegisterComponent<StatBar>();
    RegisterComponent<TileLight>();
    RegisterComponent<BehaviourBackdrop>();
    RegisterComponent<StaggerPool>();
    RegisterComponent<BehaviourAbility>();
    RegisterComponent<BehaviourEarthSpike>();
    RegisterComponent<BehaviourArrow>();
    RegisterComponent<BehaviourFireVolley>();
    RegisterComponent<BehaviourLightningTraps>();
    RegisterComponent<BehaviourWispVolley>();
    RegisterComponent<ManaPool>();
    RegisterComponent<BehaviourVoidBlast>();
    RegisterComponent<BehaviourTrapBarrier>();
    RegisterComponent<ColliderInteractive>();
    RegisterComponent<BehaviourProps>();
    RegisterComponent<BehaviourStub>();
    RegisterComponent<BehaviourCutsceneMachine>();
    RegisterComponent<BehaviourDarkWisp>();
    // The player's melee hits find enemies and the boss through these.
    MeleeFoes::Add(&BehaviourEnemy::FindMeleeFoe);
    // The finders are handed to MeleeFoes and not kept in this factory's tables, so Create, Has
    // and GetNames know nothing of them. Another kind of foe that melee hits should find needs its
    // own Add here.
    MeleeFoes::Add(&BehaviourBoss::FindMeleeFoe);
}

// Registration is done once in Init, so there is nothing to do per update.
void QWComponentFactory::Update() {}

// Leaves both tables filled, so the names stay known after a shutdown. When Init runs again, the
// try_emplace calls below keep the entries that are already there.
void QWComponentFactory::Shutdown() {}

// Makes a component of the named type on the entity by way of the function registered for that
// name. The type is checked before the entity, so an unknown name on an entity without a store is
// reported as a missing component and not as an invalid argument.
Component& QWComponentFactory::Create(std::string_view type, Entity& entity) {
    auto found = mCreateFunctions.find(std::string(type));
    // ThrowMissingComponent must not return: the lines after it use `found` as a valid entry.
    if (found == mCreateFunctions.end())
        ThrowMissingComponent();
    // A default-built Entity handle, such as the entity factory returns on failure, is stopped
    // here before a create function could use its store.
    if (entity.Parent() == nullptr)
        throw std::invalid_argument("entity handle without a store");
    // The result is a reference and not a copy, so what the caller changes through it is changed
    // in the component that the create function returned.
    return found->second(entity);
}

// Writes one component through the write function registered for its type. The writer, the JSON
// output and both entity numbers are passed on unchanged, so what they may hold is up to that
// function.
void QWComponentFactory::write(std::string type, Writer* writer, PrettyWriter& json, unsigned entity,
                               unsigned archetypeEntity) {
    auto found = mWriteFunctions.find(type);
    // This looks in the write table, whereas Has looks in the create table. A type added with
    // AddComponentCreateFunction alone passes Has and still ends here.
    if (found == mWriteFunctions.end())
        ThrowMissingComponent();
    found->second(writer, json, entity, archetypeEntity);
}

// Answers for Create only, by exact and case-sensitive name. An unknown name gives false instead
// of an exception, which makes this the way to test a name that comes from content.
bool QWComponentFactory::Has(std::string_view type) const { return mCreateFunctions.count(std::string(type)) != 0; }

// The first function registered for a name stays: try_emplace does nothing when the key exists, so
// a second registration is ignored without a message. A function cannot be replaced this way.
void QWComponentFactory::AddComponentCreateFunction(std::string_view type, CreateFunction fn) {
    mCreateFunctions.try_emplace(std::string(type), std::move(fn));
}

// Follows the same first-one-stays rule as the create functions, but in a separate table. A type
// that is to be both created and written has to be added to both.
void QWComponentFactory::AddComponentWriteFunction(std::string_view type, WriteFunction fn) {
    mWriteFunctions.try_emplace(std::string(type), std::move(fn));
}

// Returns copies of the names that Create accepts, so the list stays valid when more types are
// registered later. The names come in the order the table iterates them, which is not the order of
// the calls in Init.
std::vector<std::string> QWComponentFactory::GetNames() const {
    std::vector<std::string> names;
    names.reserve(mCreateFunctions.size());
    for (const auto& entry : mCreateFunctions)
        names.push_back(entry.first);
    return names;
}
