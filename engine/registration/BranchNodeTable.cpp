// The table of every behaviour-tree node type, in the order the branch factory registers them.
#include "registration/Tables.h"

#include "behaviour_tree/QWBranchFactory.h"

#include "behaviour_tree/Decorator_DelayTimer.h"
#include "behaviour_tree/Leaf_Timer.h"
#include "behaviour_tree/SelectorBranch.h"
#include "behaviour_tree/SequenceBranch.h"
#include "behaviour_tree/Succeeder.h"
#include "game/boss/BehaviourBoss.h"
#include "game/tree_leaves/boss/BossAction_Defeated.h"
#include "game/tree_leaves/boss/BossAction_Hovering.h"
#include "game/tree_leaves/boss/BossAction_Idle.h"
#include "game/tree_leaves/boss/BossAction_Introduction.h"
#include "game/tree_leaves/boss/BossAction_PityPlayerOnDefeat.h"
#include "game/tree_leaves/boss/BossAction_SetBossDowned.h"
#include "game/tree_leaves/boss/BossAction_SpawnEarthSpikes.h"
#include "game/tree_leaves/boss/BossAction_SpawnFireVolleys.h"
#include "game/tree_leaves/boss/BossAction_SpawnLightningTraps.h"
#include "game/tree_leaves/boss/BossAction_SpawnVoidBlast.h"
#include "game/tree_leaves/boss/BossAction_UpdateSpellCooldown.h"
#include "game/tree_leaves/boss/BossChecks.h"
#include "game/tree_leaves/boss/BossDraws.h"
#include "game/tree_leaves/boss/BossIsTransforming.h"
#include "game/tree_leaves/boss/BossTimers.h"
#include "game/tree_leaves/enemy/Check_AreaSecure.h"
#include "game/tree_leaves/enemy/Check_CutsceneActive.h"
#include "game/tree_leaves/enemy/Check_DelayedReaction.h"
#include "game/tree_leaves/enemy/Check_PlayerDetected.h"
#include "game/tree_leaves/enemy/Check_PlayerInAttackRange.h"
#include "game/tree_leaves/enemy/Check_PlayerInChaseRange.h"
#include "game/tree_leaves/enemy/Check_PlayerInLOS.h"
#include "game/tree_leaves/enemy/Check_PlayerIsHidden.h"
#include "game/tree_leaves/enemy/Check_PlayerSpotted.h"
#include "game/tree_leaves/enemy/Check_ShouldTransform.h"
#include "game/tree_leaves/enemy/EnemyAction_Attacking.h"
#include "game/tree_leaves/enemy/EnemyAction_AttackingRanged.h"
#include "game/tree_leaves/enemy/EnemyAction_Charging.h"
#include "game/tree_leaves/enemy/EnemyAction_Chasing.h"
#include "game/tree_leaves/enemy/EnemyAction_Investigating.h"
#include "game/tree_leaves/enemy/EnemyAction_Kiting.h"
#include "game/tree_leaves/enemy/EnemyAction_Patrolling.h"
#include "game/tree_leaves/enemy/EnemyAction_Transform.h"
#include "game/tree_leaves/enemy/EnemyIsHit.h"
#include "game/tree_leaves/enemy/EnemyIsTransforming.h"
#include "game/tree_leaves/enemy/EnemyTimer_ActionDelay.h"
#include "game/tree_leaves/enemy/EnemyTimer_ActionTimer.h"
#include "game/tree_leaves/enemy/EntityIsAlive.h"
#include "game/tree_leaves/enemy/EntityIsHurt.h"
#include "game/tree_leaves/player/Action_Player_Climb.h"
#include "game/tree_leaves/player/Action_Player_Dash.h"
#include "game/tree_leaves/player/Action_Player_Dodge.h"
#include "game/tree_leaves/player/Action_Player_DoubleJumping.h"
#include "game/tree_leaves/player/Action_Player_EarthAirAttack.h"
#include "game/tree_leaves/player/Action_Player_EarthAttack.h"
#include "game/tree_leaves/player/Action_Player_FireAttack.h"
#include "game/tree_leaves/player/Action_Player_FlareAttack.h"
#include "game/tree_leaves/player/Action_Player_Jumping.h"
#include "game/tree_leaves/player/Action_Player_Land.h"
#include "game/tree_leaves/player/Action_Player_LightningAttack.h"
#include "game/tree_leaves/player/Action_Player_Pickup.h"
#include "game/tree_leaves/player/Action_Player_Running.h"
#include "game/tree_leaves/player/Action_Player_TurnOffRF.h"
#include "game/tree_leaves/player/Action_Player_WispAttack.h"
#include "game/tree_leaves/player/Action_Toggle_Elements.h"
#include "game/tree_leaves/player/Check_Player_Elements.h"
#include "game/tree_leaves/player/PlayerAttack.h"
#include "game/tree_leaves/sequence/Action_RunToDoor.h"
#include "game/tree_leaves/sequence/Action_TakeOver.h"
#include "game/tree_leaves/sequence/Action_Wait.h"

// The order is fixed (the editor's menu lists the names in it); each group of node types adds its
// registrations at their own place between these.
void RegisterNodeTypes(QWBranchFactory& factory) {
    // Each call pairs a C++ type with the text it is registered under. The compiler checks the
    // type but not the text, so a misspelt string still builds; the two are spelled alike in every
    // entry here, and a rename has to change both. A new node type needs its header included above
    // as well as its line here.
    factory.Add<SelectorBranch>("SelectorBranch");
    factory.Add<SequenceBranch>("SequenceBranch");
    factory.Add<Succeeder>("Succeeder");
    // No included header is named after SucceedOnFail; its declaration arrives through one of the
    // others. Before dropping an include that seems to have no entry, look at which types it
    // declares.
    factory.Add<SucceedOnFail>("SucceedOnFail");
    // The sequence does not follow the folders: this enemy-folder leaf is the fifth call, ahead of
    // the player's, while EntityIsHurt is the 21st. Putting the two side by side would move the
    // fifteen calls between them up one place each.
    factory.Add<EntityIsAlive>("EntityIsAlive");
    factory.Add<Action_Player_Running>("Action_Player_Running");
    factory.Add<Action_Player_Jumping>("Action_Player_Jumping");
    factory.Add<Action_Player_Dodge>("Action_Player_Dodge");
    factory.Add<Action_Player_Land>("Action_Player_Land");
    factory.Add<Check_Player_Elements>("Check_Player_Elements");
    // A search for "Action_Player_" finds the neighbours but neither this entry nor
    // Check_Player_Elements, though the headers named after both are in the player folder too.
    factory.Add<Action_Toggle_Elements>("Action_Toggle_Elements");
    factory.Add<Action_Player_DoubleJumping>("Action_Player_DoubleJumping");
    factory.Add<Action_Player_FireAttack>("Action_Player_FireAttack");
    factory.Add<Action_Player_Dash>("Action_Player_Dash");
    factory.Add<Action_Player_WispAttack>("Action_Player_WispAttack");
    factory.Add<Action_Player_Climb>("Action_Player_Climb");
    factory.Add<Action_Player_EarthAttack>("Action_Player_EarthAttack");
    // Checks, actions and timers of the enemies are mixed from here on, so sorting them by prefix
    // would change the order.
    factory.Add<Check_AreaSecure>("Check_AreaSecure");
    factory.Add<Check_PlayerSpotted>("Check_PlayerSpotted");
    factory.Add<EnemyAction_Patrolling>("EnemyAction_Patrolling");
    factory.Add<EntityIsHurt>("EntityIsHurt");
    factory.Add<Check_PlayerInLOS>("Check_PlayerInLOS");
    // This name is also the beginning of EnemyAction_AttackingRanged further down; a plain text
    // replacement of the shorter one would alter both entries.
    factory.Add<EnemyAction_Attacking>("EnemyAction_Attacking");
    factory.Add<Check_PlayerIsHidden>("Check_PlayerIsHidden");
    factory.Add<EnemyTimer_ActionDelay>("EnemyTimer_ActionDelay");
    factory.Add<Check_PlayerInChaseRange>("Check_PlayerInChaseRange");
    factory.Add<Check_PlayerInAttackRange>("Check_PlayerInAttackRange");
    factory.Add<EnemyAction_Chasing>("EnemyAction_Chasing");
    factory.Add<EnemyAction_Investigating>("EnemyAction_Investigating");
    factory.Add<EnemyTimer_ActionDelay>("EnemyTimer_ActionDelay");
    factory.Add<EnemyTimer_ActionTimer>("EnemyTimer_ActionTimer");
    factory.Add<Check_PlayerDetected>("Check_PlayerDetected");
    // Leaf_Timer's header is in the behaviour_tree folder, like those of the first entries, yet it
    // is the 33rd call. Moved up to follow SucceedOnFail, it would push 28 calls down by one.
    factory.Add<Leaf_Timer>("Leaf_Timer");
    factory.Add<Action_Player_EarthAirAttack>("Action_Player_EarthAirAttack");
    // Player and enemy entries alternate around here, so the neighbours of a line do not tell
    // which folder its header is in.
    factory.Add<EnemyAction_Kiting>("EnemyAction_Kiting");
    factory.Add<Action_Player_Pickup>("Action_Player_Pickup");
    factory.Add<EnemyAction_AttackingRanged>("EnemyAction_AttackingRanged");
    factory.Add<Action_Player_WispAttack>("Action_Player_WispAttack");
    factory.Add<Action_Player_LightningAttack>("Action_Player_LightningAttack");
    factory.Add<EnemyIsHit>("EnemyIsHit");
    factory.Add<Check_ShouldTransform>("Check_ShouldTransform");
    factory.Add<EnemyAction_Transform>("EnemyAction_Transform");
    // The boss has a separate type for this, BossIsTransforming, registered near the end of the
    // list.
    factory.Add<EnemyIsTransforming>("EnemyIsTransforming");
    factory.Add<EnemyAction_Charging>("EnemyAction_Charging");
    factory.Add<Check_DelayedReaction>("Check_DelayedReaction");
    // Twenty boss entries run from here to BossAction_SetBossDowned, and two more close the list.
    factory.Add<BossAction_Hovering>("BossAction_Hovering");
    // Like BossAction_SetNextAction and BossAction_SetNextSpell below, this type has no included
    // header of its own name, so find its declaration by searching for the class, not for a file.
    factory.Add<BossAction_SetMoveDirection>("BossAction_SetMoveDirection");
    factory.Add<BossTimer_ActionTimer>("BossTimer_ActionTimer");
    // The same goes for the four Check_Boss_ types: no included header bears the name of any of
    // them.
    factory.Add<Check_Boss_Action>("Check_Boss_Action");
    factory.Add<BossAction_SetNextAction>("BossAction_SetNextAction");
    factory.Add<BossAction_Idle>("BossAction_Idle");
    factory.Add<Check_Boss_Spell>("Check_Boss_Spell");
    factory.Add<BossAction_UpdateSpellCooldown>("BossAction_UpdateSpellCooldown");
    factory.Add<BossAction_SetNextSpell>("BossAction_SetNextSpell");
    factory.Add<BossAction_SpawnFireVolleys>("BossAction_SpawnFireVolleys");
    factory.Add<BossAction_SpawnLightningTraps>("BossAction_SpawnLightningTraps");
    factory.Add<BossAction_SpawnEarthSpikes>("BossAction_SpawnEarthSpikes");
    factory.Add<BossAction_SpawnVoidBlast>("BossAction_SpawnVoidBlast");
    factory.Add<BossAction_Introduction>("BossAction_Introduction");
    factory.Add<BossAction_Defeated>("BossAction_Defeated");
    factory.Add<BossAction_PityPlayerOnDefeat>("BossAction_PityPlayerOnDefeat");
    factory.Add<Check_Boss_CanMelee>("Check_Boss_CanMelee");
    // The next entry's name starts with this whole name, so a rename has to match complete words
    // to leave the other one alone.
    factory.Add<BossTimer_ActionDelay>("BossTimer_ActionDelay");
    factory.Add<BossTimer_ActionDelay_Succeder>("BossTimer_ActionDelay_Succeder");
    factory.Add<BossAction_SetBossDowned>("BossAction_SetBossDowned");
    factory.Add<Check_CutsceneActive>("Check_CutsceneActive");
    // The types from the sequence folder are not together either: two player actions stand between
    // this one and Action_RunToDoor.
    factory.Add<Action_Wait>("Action_Wait");
    factory.Add<Action_Player_FlareAttack>("Action_Player_FlareAttack");
    factory.Add<Action_Player_TurnOffRF>("Action_Player_TurnOffRF");
    factory.Add<Action_RunToDoor>("Action_RunToDoor");
    factory.Add<Action_TakeOver>("Action_TakeOver");
    factory.Add<Decorator_DelayTimer>("Decorator_DelayTimer");
    factory.Add<BossIsTransforming>("BossIsTransforming");
    // This is the 74th and last call to Add; a line inserted higher up moves each call after it
    // down by one. The step that follows registers no node type and is what PlayerAttack.h and
    // BehaviourBoss.h are needed for. Its lambda captures nothing and takes the ECS as an
    // argument, so it is tied to no particular ECS and looks the boss manager up again whenever it
    // is called.
    factory.Add<Check_Boss_HealthRange>("Check_Boss_HealthRange");
    // The player's shots aim at a boss where a layer has no enemies.
    PlayerAttack::SetBossManager(
        [](ECS& ecs) -> IComponentManager* { return ecs.FindComponentManager<BehaviourBoss>(); });
}
