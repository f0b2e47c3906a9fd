#include <benchmark/benchmark.h>

#include <string>

#include "BenchStore.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "game/pickups/BehaviourPickup.h"
#include "game/props/BehaviourProps.h"
#include "graphics/Sprite.h"
#include "world/ColliderHurt.h"

namespace {

// One store with `count` flasks bobbing while they wait and `count` broken vases flashing through a
// long break countdown: the per-frame work of pickups and props.
class LootWorld {
public:
    explicit LootWorld(int count) {
        benchsupport::OpenWorld();
        const unsigned fireball = Make(0.0f);
        Add<Tag>(fireball, "{}").SetTag("Fireball");
        ColliderHurt& hit = Add<ColliderHurt>(fireball, R"({"cType": 2, "cRidgidBody": 1, "Width": 32, "Height": 32})");
        for (int i = 0; i < count; ++i) {
            const unsigned flask = Make(64.0f * i);
            Add<BehaviourPickup>(flask, R"({"Curr": -1, "Next": 0, "PickupType": "Mana"})");
            const unsigned vase = Make(64.0f * i);
            Add<Sprite>(vase, "{}");
            Add<BehaviourProps>(vase, R"({"Curr": -1, "Next": 0, "Timer": 100000})").OnHurtBoxCollide(&hit);
        }
        ecs.Init();
    }
    ~LootWorld() {
        ecs.Shutdown();
        benchsupport::CloseWorld();
    }

    void Frame() {
        benchsupport::StepClock();
        ecs.Update();
    }

private:
    unsigned Make(float x) { return benchsupport::MakeAt(ecs, x, 0.0f); }
    template <class T>
    T& Add(unsigned id, const char* json) {
        return benchsupport::AddFromJson<T>(ecs, id, json);
    }

    ECS ecs;
};

// A frame of waiting flasks and flashing vases: allocations per frame once warm (expected 0).
void BM_LootFrame(benchmark::State& state) {
    LootWorld world(static_cast<int>(state.range(0)));
    benchsupport::RunFrames(state, world, 10);
}
BENCHMARK(BM_LootFrame)->Arg(16)->Arg(256);

} // namespace
