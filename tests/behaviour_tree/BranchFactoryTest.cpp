/*
 * Checks how node types are registered by name and created from that name. QWBranchFactory is
 * empty when constructed and is filled by Init, which draws on a table shared by the whole
 * process; the expected result is an exact list of names in a fixed order. Because that table is
 * shared, the case without it runs in a child process that reports through its exit code. The last
 * test checks the underlying FactoryTemplate with plain ints, where duplicates, order and copying
 * are easy to see.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <stdexcept>

#include "behaviour_tree/QWBranchFactory.h"
#include "core/FactoryTemplate.h"

namespace {

// The node types, in their fixed place in the registration order.
// The 72 node types, in their fixed place in the registration order.
const std::vector<std::string> kShipped = {"SelectorBranch",
                                           "SequenceBranch",
                                           "Succeeder",
                                           "SucceedOnFail",
                                           "EntityIsAlive",
                                           "Action_Player_Running",
                                           "Action_Player_Jumping",
                                           "Action_Player_Dodge",
                                           "Action_Player_Land",
                                           "Check_Player_Elements",
                                           "Action_Toggle_Elements",
                                           "Action_Player_DoubleJumping",
                                           "Action_Player_FireAttack",
                                           "Action_Player_Dash",
                                           "Action_Player_WispAttack",
                                           "Action_Player_Climb",
                                           "Action_Player_EarthAttack",
                                           "Check_AreaSecure",
                                           "Check_PlayerSpotted",
                                           "EnemyAction_Patrolling",
                                           "EntityIsHurt",
                                           "Check_PlayerInLOS",
                                           "EnemyAction_Attacking",
                                           "Check_PlayerIsHidden",
                                           "EnemyTimer_ActionDelay",
                                           "Check_PlayerInChaseRange",
                                           "Check_PlayerInAttackRange",
                                           "EnemyAction_Chasing",
                                           "EnemyAction_Investigating",
                                           "EnemyTimer_ActionTimer",
                                           "Check_PlayerDetected",
                                           "Leaf_Timer",
                                           "Action_Player_EarthAirAttack",
                                           "EnemyAction_Kiting",
                                           "Action_Player_Pickup",
                                           "EnemyAction_AttackingRanged",
                                           "Action_Player_LightningAttack",
                                           "EnemyIsHit",
                                           "Check_ShouldTransform",
                                           "EnemyAction_Transform",
                                           "EnemyIsTransforming",
                                           "EnemyAction_Charging",
                                           "Check_DelayedReaction",
                                           "BossAction_Hovering",
                                           "BossAction_SetMoveDirection",
                                           "BossTimer_ActionTimer",
                                           "Check_Boss_Action",
                                           "BossAction_SetNextAction",
                                           "BossAction_Idle",
                                           "Check_Boss_Spell",
                                           "BossAction_UpdateSpellCooldown",
                                           "BossAction_SetNextSpell",
                                           "BossAction_SpawnFireVolleys",
                                           "BossAction_SpawnLightningTraps",
                                           "BossAction_SpawnEarthSpikes",
                                           "BossAction_SpawnVoidBlast",
                                           "BossAction_Introduction",
                                           "BossAction_Defeated",
                                           "BossAction_PityPlayerOnDefeat",
                                           "Check_Boss_CanMelee",
                                           "BossTimer_ActionDelay",
                                           "BossTimer_ActionDelay_Succeder",
                                           "BossAction_SetBossDowned",
                                           "Check_CutsceneActive",
                                           "Action_Wait",
                                           "Action_Player_FlareAttack",
                                           "Action_Player_TurnOffRF",
                                           "Action_RunToDoor",
                                           "Action_TakeOver",
                                           "Decorator_DelayTimer",
                                           "BossIsTransforming",
                                           "Check_Boss_HealthRange"};

// Takes the installed table out, fills a factory and exits with 0 when it holds exactly the tree's
// own node kinds in their order, 1 otherwise.
void InitWithoutTheTable() {
    // The table is static, so this affects the whole process and must not be called outside the
    // child. It also has to come before Init, which reads the table.
    QWBranchFactory::table.Reset();
    QWBranchFactory factory;
    factory.Init();
    // These six stand in the same relative order as in kShipped, with the table's types missing
    // between them.
    const std::vector<std::string> own = {"SelectorBranch", "SequenceBranch", "Succeeder",
                                          "SucceedOnFail",  "Leaf_Timer",     "Decorator_DelayTimer"};
    // Comparing the names covers the list; the two Has calls check that lookup by name agrees with
    // it.
    const bool ok = factory.GetNames() == own && !factory.Has("EntityIsAlive") && !factory.Has("BossAction_Idle");
    // The parent can't see a failed expectation in the child, so the result travels as the exit
    // code.
    std::exit(ok ? 0 : 1);
}

} // namespace

// The names are compared as a whole vector, so a type that is added, removed or moved has to be
// changed in kShipped too.
TEST(BranchFactory, EmptyUntilInitThenTheShippedNamesInRegistrationOrder) {
    QWBranchFactory factory;
    EXPECT_TRUE(factory.GetNames().empty());
    // Has must answer false on an unfilled factory instead of throwing.
    for (const std::string& name : kShipped)
        EXPECT_FALSE(factory.Has(name)) << name;
    factory.Init();
    EXPECT_EQ(factory.GetNames(), kShipped);
    for (const std::string& name : kShipped)
        EXPECT_TRUE(factory.Has(name)) << name;
    // The first three are not registered as node types, the next two differ from a real name only
    // in case, and the last is empty. Lookup is exact, so none of them is found.
    for (const char* name : {"CompositeBranch", "Leaf", "DecoratorBranch", "selectorbranch", "SELECTORBRANCH", ""})
        EXPECT_FALSE(factory.Has(name)) << name;
    EXPECT_EQ(QWBranchFactory::Name(), "BranchFactory");
}

// The node table is installed when the engine is wired; without it the factory still knows
// the node kinds of the tree itself, in their order. Run in a child process, so the table taken out
// here stays installed for every other test.
TEST(BranchFactoryDeathTest, WithoutTheInstalledTableOnlyTheTreesOwnNodeKinds) {
    // The empty pattern accepts any error output, so only exit code 0 decides. GoogleTest runs
    // suites whose names end in DeathTest ahead of the others.
    EXPECT_EXIT(InitWithoutTheTable(), testing::ExitedWithCode(0), "");
}

// A created node is unattached: no parent, no blackboard and status None. Its GetName has to equal
// the name it was registered under, because cloning looks the type up again by that name.
TEST(BranchFactory, CreateMakesAFreshNodeOfTheNamedType) {
    QWBranchFactory factory;
    factory.Init();
    for (const std::string& name : kShipped) {
        Branch* one = factory.Create(name);
        Branch* two = factory.Create(name);
        EXPECT_EQ(one->GetName(), name);
        EXPECT_EQ(one->mStatus, BranchStatus::None);
        EXPECT_EQ(one->mBlackboard, nullptr);
        EXPECT_EQ(one->mParent, nullptr);
        // Compared while both nodes are alive; after a delete, the allocator could give the same
        // address out again.
        EXPECT_NE(one, two);
        // Create hands ownership to the caller. These nodes were never initialised and have no
        // children, so they are deleted without a Shutdown.
        delete one;
        delete two;
    }
    // An unknown name throws and never gives a null node, so callers that can't rule one out have
    // to ask Has first.
    EXPECT_THROW(factory.Create("Nope"), std::out_of_range);
    EXPECT_THROW(factory.Create("Leaf"), std::out_of_range);
}

// A repeated name is ignored without an error: zeta keeps the maker that returns 1, not 3, and its
// first place in the list.
TEST(FactoryTemplate, FirstRegistrationWinsAndNamesKeepTheirFirstOrder) {
    FactoryTemplate<int> table;
    table.Register("zeta", [] { return 1; });
    table.Register("alpha", [] { return 2; });
    table.Register("zeta", [] { return 3; });
    table.Register("mid", [] { return 4; });
    EXPECT_EQ(table.Create("zeta"), 1);
    // Registration order, not sorted order, which would put alpha first.
    EXPECT_EQ(table.GetNames(), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_FALSE(table.Has("Zeta"));
    EXPECT_THROW(table.Create("Zeta"), std::out_of_range);

    // A name with a NUL inside is its own name, compared byte for byte.
    const std::string withNul("mid\0x", 5);
    EXPECT_FALSE(table.Has(withNul));
    table.Register(withNul, [] { return 5; });
    // Both names keep their own maker, 5 for the longer and 4 for "mid", so nothing in the lookup
    // stops at the NUL.
    EXPECT_EQ(table.Create(withNul), 5);
    EXPECT_EQ(table.Create("mid"), 4);

    // A copy takes over the makers as well as the order of the names, and can create on its own.
    FactoryTemplate<int> copy = table;
    EXPECT_EQ(copy.GetNames(), table.GetNames());
    EXPECT_EQ(copy.Create("alpha"), 2);
}
