#pragma once
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "audio/Audio.h"
#include "audio/QWSound.h"
#include "behaviour_tree/BehaviourTree.h"
#include "behaviour_tree/QWBranchFactory.h"
#include "core/QWControlsManager.h"
#include "core/ScriptedInputBackend.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "game/QWCutsceneManager.h"
#include "game/level/BehaviourExitDoor.h"
#include "game/player/BehaviourPlayer.h"
#include "game/pools/HealthPool.h"
#include "game/pools/ManaPool.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "graphics/Sprite.h"
#include "support/EngineHarness.h"
#include "support/StoreTest.h"
#include "support/TempDir.h"
#include "scene/Scene.h"
#include "world/Collider.h"
#include "world/ColliderPlatforming.h"
#include "world/Physics.h"

namespace playertree {

using Act = QWControlsManager::InputAction;

// One cycle of the test animation files: every sheet holds the same list.
struct TestCycle {
    const char* name;
    int frames;
    bool loop;
    // False for "Land", which starts only from the falling cycles that list it, and for the attack
    // cycles, which follow each other as their "Next" lists say.
    bool bypass;
    const char* next;
    // Runs out before another cycle without bypass may start.
    bool wait = false;
};

inline constexpr const char* kShotsAfter1 =
    "\"Attack_2\", \"Jump_Rising_Attack_2\", \"Jump_Falling_Attack_2\", \"Idle\"";
inline constexpr const char* kShotsAfter2 =
    "\"Attack_1\", \"Jump_Rising_Attack_1\", \"Jump_Falling_Attack_1\", \"Idle\"";

// Every cycle the player's leaves name, at 0.1 s a frame. "Dodge" has 22 frames and "Dash" 8, the
// frames the leaves divide their length into.
inline const std::vector<TestCycle>& TestCycles() {
    static const std::vector<TestCycle> cycles = {
        {"Idle", 4, true, true, ""},
        {"Run", 6, true, true, ""},
        {"Stop", 2, true, true, ""},
        {"Jump", 2, false, true, ""},
        {"Fall", 2, true, true, "\"Land\""},
        {"Jump_Windup", 2, false, true, ""},
        {"Jump_Rising", 2, true, true, ""},
        {"Jump_Falling", 2, true, true, "\"Land\""},
        {"Jump_Rising_Peak", 1, true, true, ""},
        {"Jump_Falling_Peak", 1, true, true, "\"Land\""},
        {"Land", 2, false, false, ""},
        {"Dodge", 22, false, true, ""},
        {"Dash", 8, false, true, ""},
        {"Climb", 2, true, true, ""},
        {"TakeOver", 2, true, true, ""},
        {"Hurt", 2, false, true, ""},
        {"Death", 2, false, true, ""},
        {"PickUp", 4, false, true, ""},
        {"TurnOffRF", 4, false, true, ""},
        // The charged attacks: each cycle goes on only to the ones it lists, so a cycle asked for
        // again every frame is not restarted.
        {"Attack_Windup", 2, false, false, "\"Attack_Hold\", \"Attack_Charged\", \"Attack_Release\""},
        {"Attack_Hold", 2, true, false, "\"Attack_Charged\""},
        {"Attack_Charged", 2, true, false, "\"Attack_Release\", \"Attack_End\""},
        {"Attack_Release", 2, false, false, "\"Attack_End\""},
        {"Attack_End", 2, false, false, "\"Attack_Windup\", \"Idle\""},
        {"Air_Attack_Hold", 2, true, false, "\"Air_Attack_Impact\""},
        {"Air_Attack_Impact", 2, false, false, "\"Air_Attack_Impact_Hold\""},
        {"Air_Attack_Impact_Hold", 2, true, false, "\"Air_Attack_Release\""},
        {"Air_Attack_Release", 2, false, false, "\"Air_Attack_Hold\", \"Idle\""},
        // The fireball shots: a shot runs out before the other one starts.
        {"Attack_1", 3, false, false, kShotsAfter1, true},
        {"Attack_2", 3, false, false, kShotsAfter2, true},
        {"Jump_Rising_Attack_1", 3, false, false, kShotsAfter1, true},
        {"Jump_Rising_Attack_2", 3, false, false, kShotsAfter2, true},
        {"Jump_Falling_Attack_1", 3, false, false, kShotsAfter1, true},
        {"Jump_Falling_Attack_2", 3, false, false, kShotsAfter2, true},
        // The lightning and wisp casts.
        {"Attack", 2, true, true, ""},
        {"Jump_Rising_Attack", 2, true, true, ""},
        {"Jump_Falling_Attack", 2, true, true, ""},
    };
    return cycles;
}

inline const std::vector<std::string>& TestSheets() {
    static const std::vector<std::string> sheets = {"Powerless", "Fire", "Earth", "Lightning", "Flare", "TakeOver"};
    return sheets;
}

inline std::string AnimationFile(const std::string& sheet) {
    std::string text = "{\"SpriteSheet\": \"" + sheet + "\", \"Entry\": \"none\", \"Animation\": [";
    bool first = true;
    for (const TestCycle& c : TestCycles()) {
        text += first ? "" : ",";
        first = false;
        text += "{\"Name\": \"" + std::string(c.name) +
                "\", \"StartingFrame\": 0, \"FrameCount\": " + std::to_string(c.frames) +
                ", \"Duration\": 0.1, \"Loop\": " + (c.loop ? "true" : "false") +
                ", \"Wait\": " + (c.wait ? "true" : "false") + ", \"Bypass\": " + (c.bypass ? "true" : "false") +
                ", \"Next\": [" + c.next + "]}";
    }
    return text + "]}";
}

// A tree of one leaf: its type and its parameters (a JSON object's text).
inline std::string LeafTree(const std::string& type, const std::string& params) {
    return "{\"branchType\": \"" + type + "\", \"" + type + "\": " + params + "}";
}

// A layer with the entity "Player" (Transform at the origin, scale 128 so the sprite faces left;
// Physics, standing on the ground; ColliderPlatforming 48 x 96 at offset (0, -16); Sprite, Animation,
// an Animator with the six test sheets playing "Idle" on "Powerless"; Audio on the universal emitter;
// health and mana pools; BehaviourPlayer) and a BehaviourTree read from `tree`, a tree file's text.
// Keys, mouse and pad are scripted, every frame is 1/60 s, and the sound engine's record of posted
// events starts empty.
//
// A frame runs what the engine's frame does for the tree: the input snapshot, the clock, the control
// set, then the update of the layer's BehaviourTree, Animator and Animation managers. Physics, the
// colliders and the player's own update do not run, so the velocity, the ground state and the
// collision record stay what the leaves and the test make them.
class PlayerTreeFixture {
public:
    static constexpr float kDt = 1.0f / 60.0f;

    explicit PlayerTreeFixture(const std::string& tree) {
        QWSound::ResetForTests();
        branches.Init();
        controls.Init();
        std::string files;
        for (const std::string& sheet : TestSheets()) {
            dir.Write("Data/Animations/PlayerTest_" + sheet + ".json", AnimationFile(sheet));
            files += (files.empty() ? "\"PlayerTest_" : ", \"PlayerTest_") + sheet + "\"";
        }
        dir.Write("Data/BehaviouTrees/Test.json", tree);

        player = ecs.EManager().Create();
        Add<Tag>("{}", "Player").SetTag("Player");
        Add<Transform>().Scale() = vector2D(128.0f, 128.0f);
        Add<Physics>().GetVerticalDispalcement() = Physics::Grounded;
        ColliderPlatforming& feet = Add<ColliderPlatforming>();
        feet.SetCollisionscale(vector2D(48.0f, 96.0f));
        feet.SetCollisionOffset(vector2D(0.0f, -16.0f));
        Add<Sprite>();
        Add<Animation>();
        Add<Animator>("{\"filename\": [" + files + "]}");
        Add<Audio>("{\"Name\": \"StdEmitter\"}");
        Add<HealthPool>("{\"Max\": 100, \"Start\": 100}");
        Add<ManaPool>("{\"Max\": 100, \"Start\": 50}");
        Add<BehaviourPlayer>();
        Add<BehaviourTree>("{\"filename\": \"Test\"}");
        ecs.Init();
        Anim().Play("Idle", true, "Powerless");
        // One input frame first, so that the clock runs and a key held before a frame counts as down.
        input.Frame();
    }
    ~PlayerTreeFixture() { ecs.Shutdown(); }
    PlayerTreeFixture(const PlayerTreeFixture&) = delete;
    PlayerTreeFixture& operator=(const PlayerTreeFixture&) = delete;

    // ---- controls: keys A and D, space, Q W E R (the elements), both mouse buttons; the pad's left
    // stick ----

    // Held before the next frame: down on it, not pressed.
    void Hold(Act action) { SetControl(action, true); }
    void Release(Act action) { SetControl(action, false); }
    // Goes down during the next frame: pressed on it, held after.
    void Press(Act action) { pressed.push_back(action); }
    // Goes up during the next frame: released on it, up after.
    void LetGo(Act action) { letGo.push_back(action); }
    // The stick's horizontal axis; the first call plugs a pad in (the keys stay the controls).
    void Stick(float x) {
        if (pad == nullptr) {
            pad = &input.ConnectPad();
            controls.SetUseController(0.0f);
        }
        pad->state.axes[0] = x;
    }

    // ---- frames ----

    void Frame() {
        input.Frame([this] {
            for (Act action : pressed)
                SetControl(action, true);
            pressed.clear();
            for (Act action : letGo)
                SetControl(action, false);
            letGo.clear();
        });
        controls.Update();
        cutscenes.Update();
        Update<BehaviourTree>();
        Update<Animator>();
        Update<Animation>();
        auto* animators = ecs.FindComponentManager<Animator>();
        const Animator* animator = animators != nullptr ? animators->Find(player) : nullptr;
        if (animator != nullptr && (played.empty() || played.back() != animator->CurrentAnim()))
            played.push_back(animator->CurrentAnim());
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // The player's own update (it gives the double jump back outside Fire and Flare).
    void UpdatePlayer() { Update<BehaviourPlayer>(); }

    // ---- the player ----

    template <class T>
    T& Get() {
        return ecs.GetComponent<T>(player);
    }
    Physics& Body() { return Get<Physics>(); }
    vector2D& Velocity() { return Body().Velocity(); }
    void SetGrounded(bool grounded) {
        Body().GetVerticalDispalcement() = grounded ? Physics::Grounded : Physics::Falling;
    }
    void SetVertical(Physics::VerticalDisplacement vertical) { Body().GetVerticalDispalcement() = vertical; }
    float ScaleX() { return Get<Transform>().Scale().x; }
    // Faces right (scale x negative) with the player's facing 1, or left with 0.
    void FaceRight(bool right) {
        float& x = Get<Transform>().Scale().x;
        x = right ? -128.0f : 128.0f;
        Player().mFacing = right ? 1 : 0;
    }
    ColliderPlatforming& Feet() { return Get<ColliderPlatforming>(); }
    Collider::CollisionRecord& Contacts() { return Feet().GetCollisionRecord(); }
    Animator& Anim() { return Get<Animator>(); }
    const std::string& Playing() { return Anim().CurrentAnim(); }
    BehaviourPlayer& Player() { return Get<BehaviourPlayer>(); }
    BehaviourTree& Tree() { return Get<BehaviourTree>(); }
    Branch& Root() { return *Tree().GetRoot(); }
    BranchStatus Status() { return Root().mStatus; }
    // Posts of the event on any game object.
    size_t Posted(const char* event) { return QWSound::CountPosted(event); }

    qwtest::TempDir dir;
    qwtest::ScopedCwd cwd{dir.Path()};
    qwtest::InputFixtureBase input;
    qwtest::EngineHarness engine;
    QWBranchFactory& branches = engine.Add<QWBranchFactory>();
    QWControlsManager& controls = engine.Add<QWControlsManager>();
    QWCutsceneManager& cutscenes = engine.Add<QWCutsceneManager>();
    // The store is a layer's, so that archetypes can be built in it.
    Scene layer;
    ECS& ecs = *layer.GetECS();
    unsigned player = 0;
    // The cycles current after each frame, each change once, oldest first.
    std::vector<std::string> played;

private:
    template <class T>
    T& Add(const std::string& json = "{}", const std::string& name = "") {
        return qwtest::AddFromJson<T>(ecs, player, json, name);
    }
    template <class T>
    void Update() {
        if (auto* manager = ecs.FindComponentManager<T>())
            manager->UpdateAll();
    }
    void SetControl(Act action, bool down) {
        static const std::map<Act, int> keys = {
            {Act::MoveLeft, 65},     {Act::MoveRight, 68},        {Act::Jump, 32},        {Act::FireElement, 81},
            {Act::EarthElement, 87}, {Act::LightningElement, 69}, {Act::FlareElement, 82}};
        auto& backend = input.backend;
        if (action == Act::Dash || action == Act::Attack) {
            const int button = action == Act::Dash ? 1 : 0;
            if (down)
                backend.buttons.insert(button);
            else
                backend.buttons.erase(button);
        } else if (down) {
            backend.keys.insert(keys.at(action));
        } else {
            backend.keys.erase(keys.at(action));
        }
    }

    std::vector<Act> pressed;
    std::vector<Act> letGo;
    qwtest::ScriptedInputBackend::Joystick* pad = nullptr;
};

// An exit door as the shipped archetype has it (without its picture), standing at x in `ecs`.
inline unsigned AddExitDoor(ECS& ecs, float x) {
    const unsigned id = ecs.EManager().Create();
    qwtest::AddFromJson<Transform>(ecs, id, R"({"ScaleX": 256, "ScaleY": 256})", "ExitDoor").Translation() =
        vector2D(x, 0.0f);
    qwtest::AddFromJson<Collider>(ecs, id, R"({"cType": 2, "cRidgidBody": 0, "Width": 128, "Height": 256})",
                                  "ExitDoor");
    qwtest::AddFromJson<BehaviourExitDoor>(ecs, id, R"({"OpenTime": 3.0})", "ExitDoor").Init();
    return id;
}

// What a table row does to the fixture before its checks.
using Script = std::function<void(PlayerTreeFixture&)>;

constexpr BranchStatus kSuccess = BranchStatus::Success;
constexpr BranchStatus kRunning = BranchStatus::Running;

// What a table row expects after its script: the velocity, the player's facing, the sign of the
// sprite's scale x (-1 faces right), the current cycle and the tree's result.
struct Expect {
    float vx;
    float vy;
    int facing;
    float scaleSign;
    const char* cycle;
    BranchStatus status;
};

inline void Check(PlayerTreeFixture& f, const Expect& e) {
    EXPECT_FLOAT_EQ(f.Velocity().x, e.vx);
    EXPECT_FLOAT_EQ(f.Velocity().y, e.vy);
    EXPECT_EQ(f.Player().mFacing, e.facing);
    EXPECT_EQ(std::copysign(1.0f, f.ScaleX()), e.scaleSign);
    EXPECT_EQ(f.Playing(), e.cycle);
    EXPECT_EQ(f.Status(), e.status);
}

} // namespace playertree
