#include "behaviour_tree/QWBranchFactory.h"

#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "behaviour_tree/Decorator_DelayTimer.h"
#include "behaviour_tree/Leaf_Timer.h"
#include "behaviour_tree/SelectorBranch.h"
#include "behaviour_tree/SequenceBranch.h"
#include "behaviour_tree/Succeeder.h"
#include "behaviour_tree/boss/BossAction_UpdateSpellCooldown.h"
#include "behaviour_tree/boss/BossChecks.h"
#include "behaviour_tree/boss/BossDraws.h"
#include "behaviour_tree/boss/BossTimers.h"
#include "behaviour_tree/boss/BossAction_SpawnEarthSpikes.h"
#include "behaviour_tree/boss/BossAction_SpawnFireVolleys.h"
#include "behaviour_tree/boss/BossAction_SpawnLightningTraps.h"
#include "behaviour_tree/boss/BossAction_SpawnVoidBlast.h"
#include "behaviour_tree/boss/BossAction_Defeated.h"
#include "behaviour_tree/boss/BossAction_Hovering.h"
#include "behaviour_tree/boss/BossAction_Idle.h"
#include "behaviour_tree/boss/BossAction_Introduction.h"
#include "behaviour_tree/boss/BossAction_PityPlayerOnDefeat.h"
#include "behaviour_tree/boss/BossAction_SetBossDowned.h"
#include "behaviour_tree/boss/BossIsTransforming.h"
#include "behaviour_tree/enemy/Check_AreaSecure.h"
#include "behaviour_tree/enemy/Check_CutsceneActive.h"
#include "behaviour_tree/enemy/Check_DelayedReaction.h"
#include "behaviour_tree/enemy/Check_PlayerDetected.h"
#include "behaviour_tree/enemy/Check_PlayerInAttackRange.h"
#include "behaviour_tree/enemy/Check_PlayerInChaseRange.h"
#include "behaviour_tree/enemy/Check_PlayerInLOS.h"
#include "behaviour_tree/enemy/Check_PlayerIsHidden.h"
#include "behaviour_tree/enemy/Check_PlayerSpotted.h"
#include "behaviour_tree/enemy/Check_ShouldTransform.h"
#include "behaviour_tree/enemy/EnemyIsHit.h"
#include "behaviour_tree/enemy/EnemyIsTransforming.h"
#include "behaviour_tree/enemy/EnemyTimer_ActionDelay.h"
#include "behaviour_tree/enemy/EnemyTimer_ActionTimer.h"
#include "behaviour_tree/enemy/EntityIsAlive.h"
#include "behaviour_tree/enemy/EntityIsHurt.h"
#include "behaviour_tree/enemy/EnemyAction_Attacking.h"
#include "behaviour_tree/enemy/EnemyAction_AttackingRanged.h"
#include "behaviour_tree/enemy/EnemyAction_Charging.h"
#include "behaviour_tree/enemy/EnemyAction_Chasing.h"
#include "behaviour_tree/enemy/EnemyAction_Investigating.h"
#include "behaviour_tree/enemy/EnemyAction_Kiting.h"
#include "behaviour_tree/enemy/EnemyAction_Patrolling.h"
#include "behaviour_tree/enemy/EnemyAction_Transform.h"
#include "behaviour_tree/player/Action_Player_Climb.h"
#include "behaviour_tree/player/Action_Player_Dash.h"
#include "behaviour_tree/player/Action_Player_Dodge.h"
#include "behaviour_tree/player/Action_Player_DoubleJumping.h"
#include "behaviour_tree/player/Action_Player_EarthAirAttack.h"
#include "behaviour_tree/player/Action_Player_EarthAttack.h"
#include "behaviour_tree/player/Action_Player_FireAttack.h"
#include "behaviour_tree/player/Action_Player_FlareAttack.h"
#include "behaviour_tree/player/Action_Player_Jumping.h"
#include "behaviour_tree/player/Action_Player_Land.h"
#include "behaviour_tree/player/Action_Player_LightningAttack.h"
#include "behaviour_tree/player/Action_Player_Pickup.h"
#include "behaviour_tree/player/Action_Player_Running.h"
#include "behaviour_tree/player/Action_Player_TurnOffRF.h"
#include "behaviour_tree/player/Action_Player_WispAttack.h"
#include "behaviour_tree/player/Action_Toggle_Elements.h"
#include "behaviour_tree/player/Check_Player_Elements.h"
#include "behaviour_tree/sequence/Action_RunToDoor.h"
#include "behaviour_tree/sequence/Action_TakeOver.h"
#include "behaviour_tree/sequence/Action_Wait.h"
#include "core/JsonHelper.h"
#include "core/QWEngine.h"
#include "game/boss/BehaviourBoss.h"

// The order is fixed (the editor's menu lists the names in it); each group of node types adds its
// registrations at their own place between these.
void QWBranchFactory::Init() {
    Add<SelectorBranch>("SelectorBranch");
    Add<SequenceBranch>("SequenceBranch");
    Add<Succeeder>("Succeeder");
    Add<SucceedOnFail>("SucceedOnFail");
    Add<EntityIsAlive>("EntityIsAlive");
    Add<Action_Player_Running>("Action_Player_Running");
    Add<Action_Player_Jumping>("Action_Player_Jumping");
    Add<Action_Player_Dodge>("Action_Player_Dodge");
    Add<Action_Player_Land>("Action_Player_Land");
    Add<Check_Player_Elements>("Check_Player_Elements");
    Add<Action_Toggle_Elements>("Action_Toggle_Elements");
    Add<Action_Player_DoubleJumping>("Action_Player_DoubleJumping");
    Add<Action_Player_FireAttack>("Action_Player_FireAttack");
    Add<Action_Player_Dash>("Action_Player_Dash");
    Add<Action_Player_WispAttack>("Action_Player_WispAttack");
    Add<Action_Player_Climb>("Action_Player_Climb");
    Add<Action_Player_EarthAttack>("Action_Player_EarthAttack");
    Add<Check_AreaSecure>("Check_AreaSecure");
    Add<Check_PlayerSpotted>("Check_PlayerSpotted");
    Add<EnemyAction_Patrolling>("EnemyAction_Patrolling");
    Add<EntityIsHurt>("EntityIsHurt");
    Add<Check_PlayerInLOS>("Check_PlayerInLOS");
    Add<EnemyAction_Attacking>("EnemyAction_Attacking");
    Add<Check_PlayerIsHidden>("Check_PlayerIsHidden");
    Add<EnemyTimer_ActionDelay>("EnemyTimer_ActionDelay");
    Add<Check_PlayerInChaseRange>("Check_PlayerInChaseRange");
    Add<Check_PlayerInAttackRange>("Check_PlayerInAttackRange");
    Add<EnemyAction_Chasing>("EnemyAction_Chasing");
    Add<EnemyAction_Investigating>("EnemyAction_Investigating");
    Add<EnemyTimer_ActionDelay>("EnemyTimer_ActionDelay");
    Add<EnemyTimer_ActionTimer>("EnemyTimer_ActionTimer");
    Add<Check_PlayerDetected>("Check_PlayerDetected");
    Add<Leaf_Timer>("Leaf_Timer");
    Add<Action_Player_EarthAirAttack>("Action_Player_EarthAirAttack");
    Add<EnemyAction_Kiting>("EnemyAction_Kiting");
    Add<Action_Player_Pickup>("Action_Player_Pickup");
    Add<EnemyAction_AttackingRanged>("EnemyAction_AttackingRanged");
    Add<Action_Player_WispAttack>("Action_Player_WispAttack");
    Add<Action_Player_LightningAttack>("Action_Player_LightningAttack");
    Add<EnemyIsHit>("EnemyIsHit");
    Add<Check_ShouldTransform>("Check_ShouldTransform");
    Add<EnemyAction_Transform>("EnemyAction_Transform");
    Add<EnemyIsTransforming>("EnemyIsTransforming");
    Add<EnemyAction_Charging>("EnemyAction_Charging");
    Add<Check_DelayedReaction>("Check_DelayedReaction");
    Add<BossAction_Hovering>("BossAction_Hovering");
    Add<BossAction_SetMoveDirection>("BossAction_SetMoveDirection");
    Add<BossTimer_ActionTimer>("BossTimer_ActionTimer");
    Add<Check_Boss_Action>("Check_Boss_Action");
    Add<BossAction_SetNextAction>("BossAction_SetNextAction");
    Add<BossAction_Idle>("BossAction_Idle");
    Add<Check_Boss_Spell>("Check_Boss_Spell");
    Add<BossAction_UpdateSpellCooldown>("BossAction_UpdateSpellCooldown");
    Add<BossAction_SetNextSpell>("BossAction_SetNextSpell");
    Add<BossAction_SpawnFireVolleys>("BossAction_SpawnFireVolleys");
    Add<BossAction_SpawnLightningTraps>("BossAction_SpawnLightningTraps");
    Add<BossAction_SpawnEarthSpikes>("BossAction_SpawnEarthSpikes");
    Add<BossAction_SpawnVoidBlast>("BossAction_SpawnVoidBlast");
    Add<BossAction_Introduction>("BossAction_Introduction");
    Add<BossAction_Defeated>("BossAction_Defeated");
    Add<BossAction_PityPlayerOnDefeat>("BossAction_PityPlayerOnDefeat");
    Add<Check_Boss_CanMelee>("Check_Boss_CanMelee");
    Add<BossTimer_ActionDelay>("BossTimer_ActionDelay");
    Add<BossTimer_ActionDelay_Succeder>("BossTimer_ActionDelay_Succeder");
    Add<BossAction_SetBossDowned>("BossAction_SetBossDowned");
    Add<Check_CutsceneActive>("Check_CutsceneActive");
    Add<Action_Wait>("Action_Wait");
    Add<Action_Player_FlareAttack>("Action_Player_FlareAttack");
    Add<Action_Player_TurnOffRF>("Action_Player_TurnOffRF");
    Add<Action_RunToDoor>("Action_RunToDoor");
    Add<Action_TakeOver>("Action_TakeOver");
    Add<Decorator_DelayTimer>("Decorator_DelayTimer");
    Add<BossIsTransforming>("BossIsTransforming");
    Add<Check_Boss_HealthRange>("Check_Boss_HealthRange");
    // The player's shots aim at a boss where a layer has no enemies.
    PlayerAttack::SetBossManager([](ECS& ecs) -> IComponentManager* { return ecs.FindComponentManager<BehaviourBoss>(); });
}

void QWBranchFactory::Update() {}

void QWBranchFactory::Shutdown() {}

void QWBranchFactory::Register(std::string_view name, FactoryTemplate<Branch*>::Creator creator) {
    mTable.Register(name, std::move(creator));
}

QWBranchFactory* QWBranchFactory::Find() { return QWEngine::Instance().Get<QWBranchFactory>(); }

Branch* QWBranchFactory::CreateNode(std::string_view name) {
    QWBranchFactory* factory = Find();
    if (factory == nullptr || !factory->Has(name)) {
        std::cout << "Behaviour tree: no node type \"" << name << "\" to create" << std::endl;
        return nullptr;
    }
    return factory->Create(name);
}

namespace {

// The tree file being read and the nodes above the one being read: each one's type and the number
// of its children read so far. Trees are read wherever their layer loads, so each thread keeps its own.
struct TreeReading {
    std::string file;
    std::vector<std::pair<std::string, int>> parents;
};
thread_local TreeReading tReading;

// Where the node being read stands, from the root down: "the root", or for instance
// "SelectorBranch, child 0 SequenceBranch, child 2".
std::string Place() {
    if (tReading.parents.empty())
        return "the root";
    std::string place;
    for (size_t i = 0; i < tReading.parents.size(); ++i) {
        if (i != 0)
            place += " ";
        place += tReading.parents[i].first + ", child " + std::to_string(tReading.parents[i].second - 1);
    }
    return place;
}

void LeftOut(const std::string& why) {
    std::cout << "Behaviour tree " << (tReading.file.empty() ? std::string("(no file)") : tReading.file) << ": " << why
              << " at " << Place() << "; left out" << std::endl;
}

} // namespace

Branch* QWBranchFactory::ReadNode(rapidjson::Value& description) {
    if (!tReading.parents.empty())
        ++tReading.parents.back().second;
    if (!description.IsObject()) {
        LeftOut("a node that is not a JSON object");
        return nullptr;
    }
    auto type = description.FindMember("branchType");
    if (type == description.MemberEnd() || !type->value.IsString()) {
        LeftOut("a node without a \"branchType\" name");
        return nullptr;
    }
    const std::string_view name(type->value.GetString(), type->value.GetStringLength());
    QWBranchFactory* factory = Find();
    if (factory == nullptr) {
        LeftOut("no node factory to make \"" + std::string(name) + "\"");
        return nullptr;
    }
    if (!factory->Has(name)) {
        LeftOut("unknown node type \"" + std::string(name) + "\"");
        return nullptr;
    }
    Branch* node = factory->Create(name);
    rapidjson::Value key(rapidjson::StringRef(name.data(), name.size()));
    auto data = description.FindMember(key);
    tReading.parents.emplace_back(std::string(name), 0);
    if (data != description.MemberEnd()) {
        node->Read(data->value);
    } else {
        rapidjson::Value none;
        node->Read(none);
    }
    tReading.parents.pop_back();
    return node;
}

Branch* QWBranchFactory::ReadTreeFile(const std::string& path) {
    rapidjson::Document doc;
    if (!JsonHelper::ReadContentFile(doc, path))
        return nullptr;
    const TreeReading outer = std::move(tReading);
    tReading = TreeReading{path, {}};
    Branch* root = ReadNode(doc);
    tReading = outer;
    return root;
}
