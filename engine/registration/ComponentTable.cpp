// The table of every component type, in the order the component factory registers them.
#include "registration/Tables.h"

#include "ecs/QWComponentFactory.h"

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
#include "world/LightSource.h"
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
#include "world/Pathfinder.h"
#include "world/Physics.h"
#include "world/Sight.h"
#include "world/Tilemap.h"
#include "world/Tileset.h"

// Every component type in its fixed order. BehaviourStub comes twice: the second registration changes
// nothing.
void RegisterComponentTypes(QWComponentFactory& factory) {
    // The sequence of these calls alone sets the order; the order of the includes above has no say
    // in it. Each call names its type as a template argument and passes no object, so a new
    // component needs its header above and one line here. A line put in the middle moves the types
    // after it one place on. What Wire installs in QWComponentFactory::table is the address of
    // this function, not a finished list.
    factory.RegisterComponent<Transform>();
    factory.RegisterComponent<Sprite>();
    factory.RegisterComponent<BehaviourBackgroundAudio>();
    // No include above is named after this type; its declaration comes in with one of the other
    // headers, so an include that looks unrelated may still be needed here.
    factory.RegisterComponent<BehaviourSpeaker>();
    factory.RegisterComponent<Physics>();
    factory.RegisterComponent<Script>();
    factory.RegisterComponent<Tag>();
    factory.RegisterComponent<Animation>();
    factory.RegisterComponent<Audio>();
    factory.RegisterComponent<Collider>();
    factory.RegisterComponent<Children>();
    factory.RegisterComponent<CameraHandler>();
    factory.RegisterComponent<Owner>();
    factory.RegisterComponent<BehaviourCamera>();
    // The order does not group types by kind: three of the pools stand here, while StaggerPool and
    // ManaPool come much further down. Sorting the lines by kind or by name would change the
    // registration order.
    factory.RegisterComponent<AmmoPool>();
    factory.RegisterComponent<ShieldPool>();
    factory.RegisterComponent<HealthPool>();
    factory.RegisterComponent<Tileset>();
    factory.RegisterComponent<Tilemap>();
    // This is the registration that counts for BehaviourStub and gives it its place, between
    // Tilemap and BehaviourTree. The repeated line near the end does not move it there.
    factory.RegisterComponent<BehaviourStub>();
    factory.RegisterComponent<BehaviourTree>();
    // Two of the collider types follow here, apart from the plain Collider above;
    // ColliderPlatforming and ColliderInteractive have their own places further down.
    factory.RegisterComponent<ColliderHurt>();
    factory.RegisterComponent<ColliderEnvironment>();
    factory.RegisterComponent<BehaviourCursor>();
    factory.RegisterComponent<Animator>();
    factory.RegisterComponent<BehaviourRadialForce>();
    factory.RegisterComponent<BehaviourExitDoor>();
    factory.RegisterComponent<Button>();
    factory.RegisterComponent<BehaviourSplashScreen>();
    factory.RegisterComponent<Pathfinder>();
    factory.RegisterComponent<Sight>();
    factory.RegisterComponent<CharacterController>();
    factory.RegisterComponent<BehaviourScreenShake>();
    factory.RegisterComponent<ParticleEmitter>();
    factory.RegisterComponent<UIDisplay>();
    factory.RegisterComponent<LightSource>();
    factory.RegisterComponent<BehaviourMapModifier>();
    factory.RegisterComponent<BehaviourRideAlong>();
    factory.RegisterComponent<BehaviourTutorial>();
    factory.RegisterComponent<BehaviourCredits>();
    // The two fade types are separate components with a line each, though they share the include
    // BehaviourFade.h.
    factory.RegisterComponent<BehaviourFadeIn>();
    factory.RegisterComponent<BehaviourFadeOut>();
    factory.RegisterComponent<BehaviourBoss>();
    factory.RegisterComponent<BehaviourAudioTrigger>();
    factory.RegisterComponent<BehaviourSettingView>();
    factory.RegisterComponent<BehaviourParallax>();
    factory.RegisterComponent<BehaviourPlayer>();
    // Stands between two behaviours rather than beside the other colliders; the place is part of
    // the fixed order.
    factory.RegisterComponent<ColliderPlatforming>();
    factory.RegisterComponent<BehaviourCheckpoint>();
    factory.RegisterComponent<BehaviourFireball>();
    factory.RegisterComponent<BehaviourLightning>();
    factory.RegisterComponent<BehaviourWisp>();
    factory.RegisterComponent<BehaviourPickup>();
    factory.RegisterComponent<BehaviourEnemy>();
    factory.RegisterComponent<TextManager>();
    factory.RegisterComponent<StatBar>();
    factory.RegisterComponent<TileLight>();
    factory.RegisterComponent<BehaviourBackdrop>();
    factory.RegisterComponent<StaggerPool>();
    factory.RegisterComponent<BehaviourAbility>();
    factory.RegisterComponent<BehaviourEarthSpike>();
    factory.RegisterComponent<BehaviourArrow>();
    factory.RegisterComponent<BehaviourFireVolley>();
    factory.RegisterComponent<BehaviourLightningTraps>();
    factory.RegisterComponent<BehaviourWispVolley>();
    factory.RegisterComponent<ManaPool>();
    factory.RegisterComponent<BehaviourVoidBlast>();
    factory.RegisterComponent<BehaviourTrapBarrier>();
    factory.RegisterComponent<ColliderInteractive>();
    factory.RegisterComponent<BehaviourProps>();
    // The type already has its place from the first call, so the types after this line follow
    // BehaviourProps directly. Counting the lines of this function therefore gives one more than
    // the number of distinct types.
    factory.RegisterComponent<BehaviourStub>();
    factory.RegisterComponent<BehaviourCutsceneMachine>();
    // The last place in the order. A type added after this line leaves the positions of the ones
    // before it as they are.
    factory.RegisterComponent<BehaviourDarkWisp>();
}
