#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "AbilityWorld.h"
#include "world/CollisionPass.h"
#include "world/MapCollisionFixture.h"

using collisiontest::MapWorld;

namespace {

constexpr float kDt = 1.0f / 60.0f;

double gClock = 0.0;

// A level of 128-unit cells with a wall two cells thick at its right end, the shot cycles in a
// temporary working folder and the clock under the test's control.
class WallWorld : public MapWorld {
public:
    WallWorld() : MapWorld({"##########", "#......###", "#......###", "##########"}) {
        dir.Write("Data/Animations/Shot.json", abilitytest::kShotCycles);
        QWSound::ResetForTests();
        Time::ResetForTests();
        gClock = 0.0;
        Time::SetClockSource([] { return gClock; });
    }
    ~WallWorld() {
        Time::SetClockSource(nullptr);
        Time::ResetForTests();
        QWSound::ResetForTests();
    }

    template <class T>
    T& AddRead(unsigned id, const std::string& json) {
        return qwtest::AddFromJson<T>(ecs, id, json);
    }

    // A projectile of type T flying right from the middle of the room, with a platforming collider.
    template <class T>
    unsigned Shot(const std::string& keys) {
        const glm::vec2 at = Centre(2, 1);
        const unsigned id = ecs.EManager().Create();
        Add<Transform>(id).Translation() = vector2D(at.x, at.y);
        Get<Transform>(id).Scale() = vector2D(32.0f, 32.0f);
        Add<Physics>(id).OldTranslation() = vector2D(at.x, at.y);
        Add<Tag>(id).SetTag(T::TypeName() == BehaviourArrow::TypeName() ? "Arrow" : "Fireball");
        auto& feet = Add<ColliderPlatforming>(id);
        feet.RidgidbodyType() = static_cast<RidgidBody>(1);
        feet.Type() = ColliderType::Square;
        feet.SetCollisionscale(vector2D(24.0f, 24.0f));
        Add<Sprite>(id);
        Add<Animation>(id);
        AddRead<Animator>(id, R"({"filename": ["Shot"]})");
        AddRead<Audio>(id, R"({"Name": "Shot"})");
        AddRead<T>(id, R"({"Curr": -1, "Next": 0, )" + keys + "}").SetDirection(1);
        return id;
    }

    void Step() {
        gClock += kDt;
        Time::UpdateDeltaTime();
        ecs.Update();
        CheckCollisions(ecs);
    }

    qwtest::TempDir dir;
    qwtest::ScopedCwd cwd{dir.Path()};
};

} // namespace

// A fireball or an arrow flying into a wall: the tile contact, raised on a collision worker, stops it
// against the wall and spends it; "Death" starts at the next update on the main thread, the
// fireball's flight sound stops there, and the shot is destroyed when "Death" has run.
TEST(ProjectileWall, AShotThatMeetsTheMapStopsDiesAndIsDestroyed) {
    for (bool arrow : {false, true}) {
        SCOPED_TRACE(arrow ? "arrow" : "fireball");
        WallWorld world;
        const std::string keys = R"("speed": 900, "lifeTime": 5, "SFX_Flying": "PLAY_FIREBALL_FLYING")";
        const unsigned id = arrow ? world.Shot<BehaviourArrow>(keys) : world.Shot<BehaviourFireball>(keys);
        if (arrow)
            world.Get<BehaviourArrow>(id).SetElementName("Fire");
        world.ecs.Init();
        auto spent = [&] {
            return arrow ? world.Get<BehaviourArrow>(id).Spent() : world.Get<BehaviourFireball>(id).Spent();
        };
        int frames = 0;
        while (!spent() && frames < 120) {
            world.Step();
            ++frames;
        }
        ASSERT_TRUE(spent());
        // The wall's face is the left edge of column 7.
        const float wallFace = world.Centre(7, 1).x - 64.0f;
        EXPECT_LE(world.Position(id).x + 12.0f, wallFace + 1.0f);
        EXPECT_EQ(world.Get<Physics>(id).Velocity().x, 0.0f);
        world.Step();
        EXPECT_TRUE(world.Get<Animator>(id).IsCurrentAnim("Death"));
        EXPECT_EQ(QWSound::CountPosted("STOP_FIREBALL_FLYING"), arrow ? 0u : 1u);
        for (int i = 0; i < 30 && world.ecs.EManager().EntityExists(id); ++i)
            world.Step();
        EXPECT_FALSE(world.ecs.EManager().EntityExists(id));
    }
}
