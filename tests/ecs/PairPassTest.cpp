#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ecs/ComponentTypes.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "world/Collider.h"
#include "world/CollisionPass.h"
#include "world/CollisionShapes.h"

namespace {

using Contact = std::pair<unsigned, unsigned>;

// A random layer of colliders: every shape, mover and passive kinds, some switched off, some on
// inactive entities, some without a Transform, a few with values that are no number.
struct LayerPlan {
    int movers;
    int passives;
    float spread;   // side of the square the centres fall in
    float maxSize;  // largest scale
    bool withEnder; // an active collider of kind 2 among them
    unsigned seed;
    int passiveKinds = 2;     // passives take kinds 0, -1, ... down to 1 - passiveKinds
    bool moversAmong = false; // movers spread evenly over the ids instead of taking the first ones
};

template <class C = Collider>
class RandomLayer {
public:
    explicit RandomLayer(const LayerPlan& scene) { Build(scene); }

    void Build(const LayerPlan& scene) {
        std::mt19937 random(scene.seed);
        std::uniform_real_distribution<float> position(-scene.spread / 2.0f, scene.spread / 2.0f);
        std::uniform_real_distribution<float> size(-0.1f * scene.maxSize, scene.maxSize);
        std::uniform_int_distribution<int> percent(0, 99);
        const ColliderType shapes[] = {ColliderType::Circle, ColliderType::Square, ColliderType::Point,
                                       ColliderType::Line,   ColliderType::None,   ColliderType::Hurt};
        const int total = scene.movers + scene.passives + (scene.withEnder ? 1 : 0);
        for (int i = 0; i < total; ++i) {
            const unsigned id = ecs.EManager().Create();
            const bool placed = percent(random) >= 10;
            if (placed) {
                ecs.EManager().Add(id, "", std::string(Transform::TypeName()));
                ecs.AddComponent<Transform>(id).Translation() = {position(random), position(random)};
            }
            ecs.EManager().Add(id, "", std::string(Collider::TypeName()));
            C& collider = ecs.AddComponent<C>(id);
            const int roll = percent(random);
            collider.Type() = roll < 40 ? ColliderType::Square : shapes[roll % 6];
            collider.SetCollisionscale({size(random), size(random)});
            collider.SetCollisionOffset({position(random) / 50.0f, position(random) / 50.0f});
            const vector2D start(position(random), position(random));
            collider.AddLineSegment(start, start + vector2D(size(random) * 3.0f, size(random) * 3.0f), 1.0f);
            if (percent(random) < 2)
                collider.SetCollisionscale({std::numeric_limits<float>::quiet_NaN(), 5.0f});
            const bool mover =
                scene.moversAmong ? (i * scene.movers) / total != ((i + 1) * scene.movers) / total : i < scene.movers;
            int kind = 1;
            if (!mover) {
                const int draw = percent(random);
                kind = draw < 50 ? 0 : -1 - draw % (scene.passiveKinds - 1);
            }
            if (scene.withEnder && i == total - 1)
                kind = 2;
            collider.RidgidbodyType() = static_cast<RidgidBody>(kind);
            collider.IsActive() = percent(random) >= 5;
            if (percent(random) < 5)
                ecs.SetEntityState(id, false);
            collider.CollisionEvent().Subscribe([this, id](Collider* other) { contacts.emplace_back(id, other->ID()); },
                                                "Record");
            ids.push_back(id);
        }
    }

    // What the shape tests should see of a collider, read through its public fields.
    CollisionShape ShapeOf(unsigned id) {
        Collider& c = ecs.GetComponent<C>(id);
        return {c.Type(),          c.Translation(), c.Scale(),
                c.Segment().start, c.Segment().end, ecs.HasComponent<Transform>(id)};
    }

    // The contacts every later collider gets, found by trying every pair in the pass's order: through
    // the colliders' own Check, or (`fromFields`) by the shape test on the fields each collider shows.
    std::vector<Contact> EveryPair(bool fromFields = false) {
        struct Entry {
            unsigned id;
            int kind;
            bool active;
        };
        std::vector<Entry> entries;
        for (unsigned id : ids) {
            Collider& c = ecs.GetComponent<C>(id);
            entries.push_back({id, static_cast<int>(c.RidgidbodyType()), c.IsActive()});
        }
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.kind != b.kind ? a.kind > b.kind : a.id < b.id; });
        contacts.clear();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (!ecs.EntityIsActive(entries[i].id) || !entries[i].active)
                continue;
            if (entries[i].kind != 1)
                break;
            for (size_t j = i + 1; j < entries.size(); ++j) {
                if (!ecs.EntityIsActive(entries[j].id) || !entries[j].active)
                    continue;
                if (!fromFields) {
                    ecs.GetComponent<C>(entries[i].id).Check(&ecs.GetComponent<C>(entries[j].id));
                } else if (ShapesOverlap(ShapeOf(entries[i].id), ShapeOf(entries[j].id))) {
                    contacts.emplace_back(entries[i].id, entries[j].id);
                    contacts.emplace_back(entries[j].id, entries[i].id);
                }
            }
        }
        return contacts;
    }

    ECS ecs;
    std::vector<unsigned> ids;
    // Who heard of whom, in the order they were told.
    std::vector<Contact> contacts;
};

// Stands in for the collider type under its name. The update of one entity's collider takes two
// other colliders away, one updated before it and one after: the store changes within the update.
struct TakingCollider : Collider {
    using Collider::Collider;
    static std::string_view TypeName() { return Collider::TypeName(); }
    Component* Clone() const { return new TakingCollider(*this); }
    void Update(float dt) override {
        Collider::Update(dt);
        if (ID() != taker)
            return;
        for (unsigned id : taken)
            ParentECS()->ManagerOfType(ComponentTypes::IndexOf<Collider>())->Remove(id);
    }
    static inline unsigned taker = 0;
    static inline std::vector<unsigned> taken;
};

// Scenes of every kind of layer the pass meets.
const LayerPlan kScenes[] = {
    {8, 30, 60.0f, 30.0f, false, 1},
    {50, 500, 2000.0f, 60.0f, false, 2},
    {200, 100, 400.0f, 40.0f, false, 3},
    {40, 400, 50.0f, 80.0f, false, 4},
    {100, 1000, 20000.0f, 900.0f, false, 5},
    {30, 300, 1000.0f, 50.0f, true, 6},
    {0, 50, 100.0f, 30.0f, false, 7},
    {60, 0, 300.0f, 60.0f, false, 8},
    // Small boxes over a wide area: many cells, several to a bucket.
    {150, 3000, 8000.0f, 40.0f, false, 9},
    // Movers among the passives' ids, with few kinds and with more kinds than are grouped by counting.
    {80, 400, 600.0f, 40.0f, false, 10, 2, true},
    {80, 400, 600.0f, 40.0f, false, 11, 10, true},
    // A long level of thousands of colliders.
    {400, 4000, 40000.0f, 60.0f, false, 12, 2, true},
};

// Runs the pass once on a layer of each scene and hands the contacts heard to `check`.
template <class Check>
void PassOnEveryScene(Check check) {
    for (const LayerPlan& scene : kScenes) {
        SCOPED_TRACE("seed " + std::to_string(scene.seed));
        RandomLayer<> layer(scene);
        CheckCollisions(layer.ecs);
        const std::vector<Contact> found = layer.contacts;
        check(scene, layer, found);
    }
}

} // namespace

// The pass reports exactly the contacts of the full double loop over its pairs, in the same order.
TEST(PairPass, FindsTheContactsOfEveryPairInTheirOrder) {
    PassOnEveryScene([](const LayerPlan& scene, RandomLayer<>& layer, const std::vector<Contact>& found) {
        const std::vector<Contact> expected = layer.EveryPair();
        EXPECT_EQ(found, expected);
        if (scene.movers > 0 && scene.passives > 0 && !scene.withEnder) {
            EXPECT_GT(expected.size(), 0u) << "the scene should have contacts";
        }
    });
}

// What the pass and a collider's Check read of each collider (kept apart from the rest of it so that
// the pass reads little) is what the collider shows: the contacts are those the shape test finds on
// the fields each collider shows, pair by pair in the pass's order.
TEST(PairPass, FindsTheContactsTheCollidersFieldsGive) {
    PassOnEveryScene([](const LayerPlan&, RandomLayer<>& layer, const std::vector<Contact>& found) {
        EXPECT_EQ(found, layer.EveryPair(true));
    });
}

// Where the store changes while the colliders are updated, the pass takes them as they are after the
// update: the contacts are those of the colliders left, in the pass's order.
TEST(PairPass, FindsTheContactsOfTheCollidersLeftWhenTheUpdateChangesTheStore) {
    for (const LayerPlan& scene : kScenes) {
        if (scene.movers == 0 || scene.passives == 0 || scene.withEnder)
            continue;
        SCOPED_TRACE("seed " + std::to_string(scene.seed));
        RandomLayer<TakingCollider> layer(scene);
        const size_t count = layer.ids.size();
        TakingCollider::taker = layer.ids[count / 2];
        TakingCollider::taken = {layer.ids[count / 4], layer.ids[count - 1]};
        CheckCollisions(layer.ecs);
        TakingCollider::taker = 0;
        const std::vector<Contact> found = layer.contacts;
        for (unsigned id : TakingCollider::taken)
            layer.ids.erase(std::find(layer.ids.begin(), layer.ids.end(), id));
        const std::vector<Contact> expected = layer.EveryPair(true);
        EXPECT_EQ(found, expected);
        EXPECT_GT(expected.size(), 0u) << "the scene should have contacts";
    }
}

// From the second pass on, the colliders are taken straight into the places the pass before gave
// their kinds. Frame after frame, with the layer changing between frames as play changes it (things
// move, kinds swap or appear, colliders come and go, switch off), the contacts stay those of the
// full double loop, in its order.
TEST(PairPass, FindsTheContactsOfEveryPairFrameAfterFrameAsTheLayerChanges) {
    for (const LayerPlan& scene : kScenes) {
        if (scene.movers < 2 || scene.passives < 2 || scene.withEnder)
            continue;
        SCOPED_TRACE("seed " + std::to_string(scene.seed));
        RandomLayer<> layer(scene);
        std::mt19937 random(scene.seed);
        std::uniform_real_distribution<float> nudge(-scene.maxSize / 4.0f, scene.maxSize / 4.0f);
        auto collider = [&layer](size_t at) -> Collider& { return layer.ecs.GetComponent<Collider>(layer.ids[at]); };
        auto firstOfKind = [&](int kind) {
            for (size_t at = 0; at < layer.ids.size(); ++at)
                if (static_cast<int>(collider(at).RidgidbodyType()) == kind)
                    return at;
            return layer.ids.size();
        };
        for (int frame = 0; frame < 8; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            switch (frame) {
            case 2: // everything placed moves a little
                for (unsigned id : layer.ids)
                    if (layer.ecs.HasComponent<Transform>(id))
                        layer.ecs.GetComponent<Transform>(id).Translation() += vector2D(nudge(random), nudge(random));
                break;
            case 3: { // a mover and a passive collider swap kinds: every kind keeps its count
                const size_t mover = firstOfKind(1);
                const size_t passive = firstOfKind(0);
                collider(mover).RidgidbodyType() = static_cast<RidgidBody>(0);
                collider(passive).RidgidbodyType() = static_cast<RidgidBody>(1);
                break;
            }
            case 4: // a kind no collider had
                collider(layer.ids.size() / 2).RidgidbodyType() = static_cast<RidgidBody>(-7);
                break;
            case 5: { // one collider goes and a new mover comes: the count stays, the kinds' do not
                const size_t gone = firstOfKind(0);
                layer.ecs.GetComponentManager<Collider>()->Remove(layer.ids[gone]);
                layer.ids.erase(layer.ids.begin() + static_cast<std::ptrdiff_t>(gone));
                const unsigned id = layer.ecs.EManager().Create();
                layer.ecs.EManager().Add(id, "", std::string(Transform::TypeName()));
                layer.ecs.AddComponent<Transform>(id).Translation() = collider(0).Translation();
                layer.ecs.EManager().Add(id, "", std::string(Collider::TypeName()));
                Collider& added = layer.ecs.AddComponent<Collider>(id);
                added.Type() = ColliderType::Square;
                added.SetCollisionscale({scene.maxSize, scene.maxSize});
                added.RidgidbodyType() = static_cast<RidgidBody>(1);
                added.CollisionEvent().Subscribe(
                    [&layer, id](Collider* other) { layer.contacts.emplace_back(id, other->ID()); }, "Record");
                layer.ids.push_back(id);
                break;
            }
            case 6: // a collider switched off, an entity switched off, one switched back on
                collider(1).IsActive() = !collider(1).IsActive();
                layer.ecs.SetEntityState(layer.ids[2], !layer.ecs.EntityIsActive(layer.ids[2]));
                break;
            default:
                break;
            }
            layer.contacts.clear();
            CheckCollisions(layer.ecs);
            const std::vector<Contact> found = layer.contacts;
            EXPECT_EQ(found, layer.EveryPair());
        }
    }
}

// In a layer too large for the caches, the pass fetches the colliders of the next pairs, and who
// hears of their contacts, ahead of their tests. A contact whose handler takes away movers, those
// just ahead and those far ahead, leaves them untold, and nothing of them is read once they are
// gone (the sanitizers would see it).
TEST(PairPass, MoversTakenAwayByAContactAreNeitherToldNorReadInALargeLayer) {
    ECS ecs;
    std::vector<unsigned> movers;
    std::vector<Contact> heard;
    bool taking = false;
    auto add = [&ecs](float x, float y, vector2D scale, int kind) -> Collider& {
        const unsigned id = ecs.EManager().Create();
        ecs.EManager().Add(id, "", std::string(Transform::TypeName()));
        ecs.AddComponent<Transform>(id).Translation() = {x, y};
        ecs.EManager().Add(id, "", std::string(Collider::TypeName()));
        Collider& collider = ecs.AddComponent<Collider>(id);
        collider.Type() = ColliderType::Square;
        collider.SetCollisionscale(scale);
        collider.RidgidbodyType() = static_cast<RidgidBody>(kind);
        return collider;
    };
    // Each mover stands among ten walls of its own stretch of a long level, touching two of them.
    constexpr int kMovers = 500;
    for (int i = 0; i < kMovers; ++i) {
        const float stretch = static_cast<float>(i) * 320.0f;
        for (int k = 0; k < 10; ++k)
            add(stretch + static_cast<float>(k % 5) * 64.0f, static_cast<float>(k / 5) * 192.0f, {64, 64}, 0);
        Collider& mover = add(stretch + 100.0f, 40.0f, {48, 96}, 1);
        const unsigned id = mover.ID();
        movers.push_back(id);
        mover.CollisionEvent().Subscribe(
            [&, id](Collider* other) {
                heard.emplace_back(id, other->ID());
                if (!taking || id != movers[0])
                    return;
                // The first mover's first contact takes away the movers from the next one to far on.
                taking = false;
                for (int gone = 1; gone <= 300; gone += 1 + gone / 20)
                    ecs.GetComponentManager<Collider>()->Remove(movers[static_cast<size_t>(gone)]);
            },
            "Record");
    }
    CheckCollisions(ecs);
    EXPECT_EQ(heard.size(), 2u * kMovers);
    heard.clear();
    taking = true;
    CheckCollisions(ecs);
    std::vector<int> told(kMovers, 0);
    for (const Contact& contact : heard)
        ++told[static_cast<size_t>(std::find(movers.begin(), movers.end(), contact.first) - movers.begin())];
    for (int i = 0; i < kMovers; ++i) {
        const bool kept = ecs.HasComponent<Collider>(movers[static_cast<size_t>(i)]);
        EXPECT_EQ(told[static_cast<size_t>(i)], kept ? 2 : 0) << "mover " << i;
    }
}
