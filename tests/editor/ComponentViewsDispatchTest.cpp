/*
 * Checks which view function ViewFor returns for each component type name. Several names may share
 * one view, as the five Collider names and the three pools do, and a name without a view gives
 * null.
 */
#include <gtest/gtest.h>

#include "editor/ComponentViews.h"

namespace {

TEST(ComponentViewsDispatch, TypeNamesPickTheirViews) {
    using V = ComponentViews;
    struct Case {
        const char* name;
        V::ViewFunction view;
    };
    // Matching by prefix would not do for every name: BehaviourTree has a view, while
    // BehaviourPlayer and BehaviourEnemy have none.
    const Case kCases[] = {
        {"Transform", &V::TransformView},
        {"Physics", &V::PhysicsView},
        {"Sprite", &V::SpriteView},
        {"Script", &V::ScriptView},
        {"Tilemap", &V::TilemapView},
        {"Collider", &V::ColliderView},
        {"ColliderHurt", &V::ColliderView},
        {"ColliderEnvironment", &V::ColliderView},
        {"ColliderPlatforming", &V::ColliderView},
        {"ColliderInteractive", &V::ColliderView},
        {"Children", &V::ChildrenView},
        {"Owner", &V::OwnerView},
        {"Tag", &V::TagView},
        {"HealthPool", &V::PoolView},
        {"AmmoPool", &V::PoolView},
        {"ManaPool", &V::PoolView},
        {"BehaviourTree", &V::BehaviourTreeView},
        {"BehaviourPlayer", nullptr},
        {"BehaviourEnemy", nullptr},
        {"Animator", &V::AnimatorView},
        {"Animation", &V::AnimationView},
        {"Button", &V::ButtonView},
        {"LightSource", &V::LightSourceView},
        {"Audio", &V::AudioView},
        {"ParticleEmitter", &V::ParticleEmitterView},
        {"StatBar", &V::StatBarView},
        {"TextManager", &V::TextManagerView},
        {"CameraHandler", nullptr},
        {"", nullptr},
    };
    // Comparing inside EXPECT_TRUE means a failure prints only a bool, so the name is added to
    // tell which row failed.
    for (const Case& c : kCases)
        EXPECT_TRUE(V::ViewFor(c.name) == c.view) << c.name;
}

} // namespace
