// The test harness registers modules as the launcher does and puts the engine's globals back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/ScriptedInputBackend.h"
#include "core/InputBackend.h"
#include "core/QWEngine.h"
#include "system/QWSys.h"
#include "core/WindowPort.h"
#include "game/ItemDrops.h"
#include "game/QWCutsceneManager.h"
#include "scene/QWSceneManager.h"
#include "support/EngineHarness.h"

namespace {

std::vector<std::string>& Unloaded() {
    static std::vector<std::string> names;
    return names;
}

// Stands in for the module `Real` under its name and notes when the engine unloads it.
template <class Real>
struct StandIn : Module {
    static auto Name() { return Real::Name(); }
    void Init() override {}
    void Update() override {}
    void Unload() override { Unloaded().emplace_back(Name()); }
    void Shutdown() override {}
};

// A module the launcher does not know.
struct ExtraName {
    static std::string_view Name() { return "Extra"; }
};
using Extra = StandIn<ExtraName>;

// Counts its own deletion.
struct Counted : Module {
    static std::string_view Name() { return "Counted"; }
    ~Counted() override { ++deleted; }
    void Init() override {}
    void Update() override {}
    void Shutdown() override {}
    static inline int deleted = 0;
};

// The engine's end unloads the modules in registration order.
std::vector<std::string> UnloadOrder() {
    Unloaded().clear();
    testing::internal::CaptureStdout();
    QWEngine::Instance().Shutdown();
    testing::internal::GetCapturedStdout();
    return Unloaded();
}

struct NoWindow : WindowPort {
    bool HasWindow() const override { return false; }
    void GetSize(int& width, int& height) const override { width = height = 0; }
    void SetTitle(const char*) override {}
    void PollEvents() override {}
};

} // namespace

TEST(EngineHarness, RegistersInTheLaunchersOrderWhateverOrderTheTestNames) {
    qwtest::EngineHarness engine{
        qwtest::Modules<StandIn<QWCutsceneManager>, StandIn<QWSys>, StandIn<QWSceneManager>>()};
    EXPECT_EQ(UnloadOrder(), (std::vector<std::string>{std::string(QWSys::Name()), std::string(QWSceneManager::Name()),
                                                       QWCutsceneManager::Name()}));
}

TEST(EngineHarness, AnUnknownModuleFollowsTheOneAddedBeforeIt) {
    qwtest::EngineHarness engine;
    engine.Add<StandIn<QWCutsceneManager>>();
    engine.Add<StandIn<QWSys>>();
    engine.Add<Extra>();
    engine.Add<StandIn<QWSceneManager>>();
    EXPECT_EQ(UnloadOrder(),
              (std::vector<std::string>{std::string(QWSys::Name()), "Extra", std::string(QWSceneManager::Name()),
                                        QWCutsceneManager::Name()}));
}

TEST(EngineHarness, DeletesWhatItMadeAndLeavesWhatItWasHanded) {
    Counted::deleted = 0;
    Counted own;
    {
        qwtest::EngineHarness engine;
        Counted& made = engine.Add<Counted>();
        EXPECT_EQ(QWEngine::Instance().Get<Counted>(), &made);
        EXPECT_EQ(&engine.Add<Counted>(), &made); // one module under a name
    }
    EXPECT_EQ(Counted::deleted, 1);
    EXPECT_EQ(QWEngine::Instance().Get<Counted>(), nullptr);
    {
        qwtest::EngineHarness engine;
        EXPECT_EQ(&engine.Add(own), &own);
        EXPECT_EQ(&engine.Get<Counted>(), &own);
    }
    EXPECT_EQ(Counted::deleted, 1);
    EXPECT_EQ(QWEngine::Instance().Get<Counted>(), nullptr);
}

TEST(EngineHarness, PutsBackTheGlobalsATestChanged) {
    qwtest::ScriptedInputBackend input;
    NoWindow window;
    {
        qwtest::EngineHarness engine;
        InputBackend::slot.Install(&input);
        WindowPort::slot.Install(&window);
        QWEngine::editor = true;
        ASSERT_EQ(InputBackend::slot.Get(), &input);
        ASSERT_EQ(WindowPort::slot.Get(), &window);
    }
    EXPECT_NE(InputBackend::slot.Get(), &input);
    EXPECT_NE(WindowPort::slot.Get(), &window);
    EXPECT_FALSE(QWEngine::editor);
}

// The drop table is started only by the system module, which tests mostly leave out; one a test
// started is emptied again, as the process starts it.
TEST(EngineHarness, PutsBackTheDropTableAsTheProcessStartsIt) {
    {
        qwtest::EngineHarness engine;
        auto start = QWSys::startItemDrops.Get();
        ASSERT_NE(start, nullptr);
        start();
        ASSERT_EQ(ItemDrops::mDropChance.GetItemWeight(ItemDrops::NoDrop), 80.0f);
        ASSERT_EQ(ItemDrops::mDropChance.GetMaxValue(), 100);
    }
    for (ItemDrops::Chance chance : {ItemDrops::HealthFlask, ItemDrops::ManaFlask, ItemDrops::NoDrop})
        EXPECT_FALSE(ItemDrops::mDropChance.HasItem(chance)) << chance;
    EXPECT_EQ(ItemDrops::mDropChance.GetMaxValue(), 0);
}
