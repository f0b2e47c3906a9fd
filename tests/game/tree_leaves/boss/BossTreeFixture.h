#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "game/tree_leaves/player/AttackWorld.h"
#include "behaviour_tree/BtTestNodes.h"
#include "core/Random.h"
#include "ecs/Entity.h"
#include "game/boss/BossWorld.h"
#include "game/pools/ShieldPool.h"
#include "game/pools/StaggerPool.h"
#include "graphics/QWTileLightManager.h"
#include "graphics/TileLight.h"
#include "ui/TextManager.h"

namespace bosstree {

using BossState = BehaviourBoss::BossState;
using SPELL = BehaviourBoss::SPELL;
using Elements = BehaviourUnit::Elements;
using playertree::LeafTree;
using playertree::WrappedLeaf;

constexpr BranchStatus kNone = BranchStatus::None;
constexpr BranchStatus kRunning = BranchStatus::Running;
constexpr BranchStatus kFailure = BranchStatus::Failure;
constexpr BranchStatus kSuccess = BranchStatus::Success;

// One cycle of the boss's test sheets, at 0.1 s a frame (the player fixture's kind of row).
using BossCycle = playertree::TestCycle;

// The cycles the boss's tree nodes play, the same on every element sheet. The idle and move poses come
// once per facing suffix. The spell cast runs "Attack_Windup" (0.2 s, run out before anything but a
// bypass starts), then "Attack_Charged" (looping, only after the wind-up), then "Attack_Release"
// (0.2 s). Every other cycle may start at any time.
inline const std::vector<BossCycle>& BossTreeCycles() {
    static const std::vector<BossCycle> cycles = [] {
        std::vector<BossCycle> list;
        for (const char* pose : {"Idle_Side", "Idle_3/4", "Idle_Forward", "Idle_3/4_Backwards", "Idle_Backwards",
                                 "Move_Side", "Move_3/4", "Move_Forward", "Move_3/4_Backwards", "Move_Backwards"})
            list.push_back({pose, 2, true, true, ""});
        const BossCycle rest[] = {
            {"Attack_Windup", 2, false, true, "\"Attack_Charged\", \"Attack_Release\"", true},
            {"Attack_Charged", 2, true, false, "\"Attack_Release\""},
            {"Attack_Release", 2, false, true, ""},
            {"Attack", 2, false, true, ""},
            {"Stopping", 1, true, true, ""},
            {"Transform", 4, false, true, ""},
            {"Transform_Reverse", 4, false, true, ""},
            {"Fire_OFF", 4, false, true, ""},
            {"Lightning_OFF", 4, false, true, ""},
            {"Earth_OFF", 4, false, true, ""},
            {"Speech", 2, true, true, ""},
            {"Undressing", 4, false, true, ""},
            {"Dressing", 4, false, true, ""},
            {"Drop", 2, true, true, ""},
            {"Land", 2, false, true, ""},
            {"Downed", 2, true, true, ""},
        };
        list.insert(list.end(), std::begin(rest), std::end(rest));
        return list;
    }();
    return cycles;
}

inline std::string BossAnimationFile(const std::string& sheet) {
    std::string text = "{\"SpriteSheet\": \"" + sheet + "\", \"Entry\": \"none\", \"Animation\": [";
    bool first = true;
    int frame = 0;
    for (const BossCycle& c : BossTreeCycles()) {
        text += first ? "" : ",";
        first = false;
        text += "{\"Name\": \"" + std::string(c.name) + "\", \"StartingFrame\": " + std::to_string(frame) +
                ", \"FrameCount\": " + std::to_string(c.frames) +
                ", \"Duration\": 0.1, \"Loop\": " + (c.loop ? "true" : "false") +
                ", \"Wait\": " + (c.wait ? "true" : "false") + ", \"Bypass\": " + (c.bypass ? "true" : "false") +
                ", \"Next\": [" + c.next + "]}";
        frame += c.frames;
    }
    return text + "]}";
}

// A tree of one decorator of `type` with its parameters (members without braces) over a Probe that
// plays back `results` (status numbers, the last one repeating).
inline std::string OverProbe(const std::string& type, const std::string& params, const std::string& results) {
    return "{\"branchType\": \"" + type + "\", \"" + type + "\": {" + params + (params.empty() ? "" : ", ") +
           "\"branchType\": \"Probe\", \"Probe\": {\"results\": [" + results + "]}}}";
}

// How often `part` stands in `text` (lines of a captured log).
inline size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The player's own tree here: a decorator without a child, which does nothing.
inline constexpr const char* kIdlePlayerTree = R"({"branchType": "Succeeder"})";

// The boss's tree world: AttackWorld's layer, modules and player (at the origin, named "Player",
// standing on the ground), with the entity "Boss" at (200, 50), so that the player is below it on its
// left (angle about -166 degrees, the suffix "_Side"). The boss carries a Transform (scale 128), Physics
// without gravity, the tags "Enemy" and "Boss", a hurt box of 50 x 100, a platforming collider of
// 64 x 128, a Sprite, an Animation, an Animator with the cycles above on the sheets "Powerless", "Fire",
// "Lightning" and "Earth" (playing "Idle_Side" on "Powerless"), a light per element, health 200 of 200,
// stagger 0 of 100, a shield of 100 of 100, a TextManager, its BehaviourBoss read from `tuning` (the
// action and spell bins) and a BehaviourTree read from `tree`, a tree file's text. Trees may use the
// test node "Probe" (bttest::Probe: plays back its "results", counts its ticks) as a child to watch.
//
// A frame is the engine's frame for the layer: the input snapshot, the clock (1/60 s), the control set,
// then the store's whole update (every component manager in priority order: the trees, the boss's own
// update, physics, animation). Draws of `Random` are seeded (1 unless the test seeds again) and can be
// scripted; posted sound events are recorded from the start of the test.
class BossTreeFixture : public playertree::AttackWorld {
public:
    static constexpr float kBossX = 200.0f;
    static constexpr float kBossY = 50.0f;
    static constexpr const char* kTuning = bosstest::BossWorld::kTuning;

    // `objects` adds archetypes (name to components array) for the nodes that spawn them.
    explicit BossTreeFixture(const std::string& tree, const std::string& tuning = kTuning,
                             const std::map<std::string, std::string>& objects = {})
        : AttackWorld(kIdlePlayerTree, objects, ContentFiles()) {
        Random::Seed(1);
        Scripted().clear();
        branches.Register("Probe", [] { return static_cast<Branch*>(new bttest::Probe()); });
        bttest::CallLog().clear();
        lights.Init();
        dir.Write("Data/BehaviouTrees/BossTest.json", tree);

        boss = ecs.EManager().Create();
        Transform& transform = AddToBoss<Transform>();
        transform.Translation() = vector2D(kBossX, kBossY);
        transform.Scale() = vector2D(128.0f, 128.0f);
        AddToBoss<Physics>().HasGravity() = false;
        Tag& tag = AddToBoss<Tag>();
        tag.SetTag("Enemy");
        tag.AddSecondaryTag("Boss");
        auto& hurtBox = AddToBoss<ColliderHurt>();
        hurtBox.RidgidbodyType() = static_cast<RidgidBody>(1);
        hurtBox.Type() = ColliderType::Square;
        hurtBox.SetCollisionscale(vector2D(50.0f, 100.0f));
        AddToBoss<ColliderPlatforming>().SetCollisionscale(vector2D(64.0f, 128.0f));
        AddToBoss<Sprite>();
        AddToBoss<Animation>();
        AddToBoss<Animator>(R"({"filename": ["BossTree_Powerless", "BossTree_Fire", "BossTree_Lightning",
            "BossTree_Earth"]})");
        AddToBoss<TileLight>(R"({"Entry": "Powerless", "Lights": [{"Name": "Powerless", "Luminosity": 0.1},
            {"Name": "Fire", "Luminosity": 0.5}, {"Name": "Lightning", "Luminosity": 0.6},
            {"Name": "Earth", "Luminosity": 0.7}]})");
        AddToBoss<HealthPool>(R"({"Max": 200, "Start": 200})");
        AddToBoss<StaggerPool>(R"({"Max": 100, "Start": 0, "Delay": 1, "Rate": 10})");
        AddToBoss<ShieldPool>(R"({"Max": 100, "Start": 100})");
        AddToBoss<TextManager>();
        AddToBoss<BehaviourBoss>(tuning);
        AddToBoss<BehaviourTree>("{\"filename\": \"BossTest\"}");
        ecs.EManager().UpdateName(boss, "Boss");
        Entity(boss, "Boss", &ecs).Init();
        BossAnim().Play("Idle_Side", true, "Powerless");
        QWSound::ResetForTests();
    }
    // The store shuts down before the light module; the bases' own shutdown of it finds it empty.
    ~BossTreeFixture() {
        Random::SetDrawSource(nullptr);
        Scripted().clear();
        ecs.Shutdown();
        lights.Shutdown();
    }

    // ---- frames ----

    // One frame of 1/60 s through the store's own update (see above).
    void Frame() {
        input.Frame();
        controls.Update();
        ecs.Update();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // One frame; the result the boss's tree stored at its root.
    BranchStatus Tick() {
        Frame();
        return BossStatus();
    }
    // Frames until `done` or `limit` frames; the frames run.
    template <class Done>
    int FramesUntil(Done done, int limit) {
        int count = 0;
        while (!done() && count < limit) {
            Frame();
            ++count;
        }
        return count;
    }

    // ---- the boss ----

    template <class T>
    T& OnBoss() {
        return ecs.GetComponent<T>(boss);
    }
    BehaviourBoss& Boss() { return OnBoss<BehaviourBoss>(); }
    Animator& BossAnim() { return OnBoss<Animator>(); }
    Animation& BossAnimation() { return OnBoss<Animation>(); }
    Physics& BossBody() { return OnBoss<Physics>(); }
    HealthPool& Health() { return OnBoss<HealthPool>(); }
    ShieldPool& Shield() { return OnBoss<ShieldPool>(); }
    TextManager& Text() { return OnBoss<TextManager>(); }
    vector2D& BossAt() { return At(boss); }
    const std::string& BossPlaying() { return BossAnim().CurrentAnim(); }
    BehaviourTree& BossTree() { return OnBoss<BehaviourTree>(); }
    Branch& BossRoot() { return *BossTree().GetRoot(); }
    BranchStatus BossStatus() { return BossRoot().mStatus; }
    // The node under the root of a WrappedLeaf tree.
    Branch& BossLeaf() { return *BossRoot().GetChildren()->at(0); }
    // The root as its node type (null for another type).
    template <class N>
    N* RootAs() {
        return dynamic_cast<N*>(BossTree().GetRoot());
    }
    // The child of a decorator root as a Probe (null when it is none).
    bttest::Probe* ChildProbe() { return dynamic_cast<bttest::Probe*>(BossRoot().GetChild()); }
    // Takes a component off the boss (a test of a missing one).
    template <class T>
    void RemoveFromBoss() {
        ecs.RemoveComponentFrommanager(boss, T::TypeName());
    }

    // ---- random draws ----

    // Seeds the engine's random source.
    void Seed(uint32_t seed) { Random::Seed(seed); }
    // The next draws of `Random` return these values (0..32767) in order; after them the seeded
    // generator draws again.
    void ScriptDraws(const std::vector<int>& draws) {
        Scripted().insert(Scripted().end(), draws.begin(), draws.end());
        Random::SetDrawSource(&NextScripted);
    }
    size_t ScriptedLeft() const { return Scripted().size(); }

    // ---- sound ----

    // The names of the sound events posted since the boss was built, oldest first.
    std::vector<std::string> PostedNames() const {
        std::vector<std::string> names;
        for (const auto& posted : QWSound::PostedEvents())
            names.push_back(posted.name);
        return names;
    }

    QWTileLightManager& lights = engine.Add<QWTileLightManager>();
    unsigned boss = 0;

private:
    // The animation files, written before the archetypes load: the boss's sheets and the spells'
    // cycles ("Spell").
    static std::map<std::string, std::string> ContentFiles() {
        std::map<std::string, std::string> files = {{"Data/Animations/Spell.json", bosstest::kSpellCycles}};
        for (const char* sheet : {"Powerless", "Fire", "Lightning", "Earth"})
            files[std::string("Data/Animations/BossTree_") + sheet + ".json"] = BossAnimationFile(sheet);
        return files;
    }
    template <class T>
    T& AddToBoss(const std::string& json = "{}") {
        return qwtest::AddFromJson<T>(ecs, boss, json, "Boss");
    }
    static std::deque<int>& Scripted() {
        static std::deque<int> draws;
        return draws;
    }
    static int NextScripted() {
        if (Scripted().empty()) {
            Random::SetDrawSource(nullptr);
            return Random::Draw();
        }
        const int draw = Scripted().front();
        Scripted().pop_front();
        return draw;
    }
};

} // namespace bosstree
