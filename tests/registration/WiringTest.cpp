#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "behaviour_tree/QWBranchFactory.h"
#include "core/EditorView.h"
#include "core/EventList.h"
#include "core/QWEngine.h"
#include "core/QWOptions.h"
#include "platform/QWSys.h"
#include "ecs/ECS.h"
#include "ecs/LingeringType.h"
#include "ecs/StoreLayer.h"
#include "graphics/RenderedWorld.h"
#include "registration/Wiring.h"
#include "ecs/QWComponentFactory.h"
#include "scene/SceneEditorHooks.h"
#include "ui/ButtonFunction.h"
#include "ui/UIDisplay.h"
#include "world/CollisionScript.h"
#include "world/LevelGravity.h"
#include "world/MapScenes.h"
#include "world/MapSpawner.h"

namespace {

struct Filled {
    const char* name;
    std::function<bool()> filled;
};

#define QW_SLOT(expression)                                                                                            \
    Filled {                                                                                                           \
#expression, [] { return (expression).Get() != nullptr; }                                                      \
    }

// Every slot Wire fills.
std::vector<Filled> EverySlot() {
    return {
        QW_SLOT(StoreLayer::slot),
        QW_SLOT(LingeringType::slot),
        QW_SLOT(ECS::debugDrawQuery),
        QW_SLOT(RenderedWorld::slot),
        QW_SLOT(LevelGravity::slot),
        QW_SLOT(MapScenes::slot),
        QW_SLOT(MapSpawner::slot),
        QW_SLOT(CollisionScript::slot),
        QW_SLOT(QWComponentFactory::table),
        QW_SLOT(QWBranchFactory::table),
        QW_SLOT(ButtonFunction::table),
        QW_SLOT(UIDisplay::functions),
        QW_SLOT(EventList::hub),
        QW_SLOT(EditorView::slot),
        QW_SLOT(SceneEditorHooks::slot),
        QW_SLOT(QWEngine::fillProcessTables),
        QW_SLOT(QWEngine::suspendSound),
        QW_SLOT(QWOptions::setSoundParameter),
        QW_SLOT(QWSys::startItemDrops),
    };
}

#undef QW_SLOT

// Wires the engine again when the test ends, as the test program had it.
struct Rewire {
    ~Rewire() { Wire(QWEngine::Instance()); }
};

TEST(Wiring, UnwireEmptiesEverySlotAndWireFillsItAgain) {
    Rewire rewire;
    Unwire();
    for (const Filled& slot : EverySlot())
        EXPECT_FALSE(slot.filled()) << slot.name;
    Unwire();
    Wire(QWEngine::Instance());
    for (const Filled& slot : EverySlot())
        EXPECT_TRUE(slot.filled()) << slot.name;
}

// The factories read their tables when they start: unwired, they start without the game's types.
TEST(Wiring, FactoriesStartWithTheGameTablesOnlyWhenWired) {
    Rewire rewire;
    Unwire();
    QWComponentFactory bare;
    bare.Init();
    EXPECT_FALSE(bare.Has("BehaviourPlayer"));
    Wire(QWEngine::Instance());
    QWComponentFactory wired;
    wired.Init();
    EXPECT_TRUE(wired.Has("BehaviourPlayer"));
}

} // namespace
