#pragma once

class BehaviourUnit;
class ECS;

// What the player's hurt box needs of an "Enemy" it touches: the unit that takes the player's swing,
// whether it is changing element (it neither takes nor deals a hit meanwhile), and the "Damage" and
// "Strength" of its own attack.
struct MeleeFoe {
    BehaviourUnit* unit = nullptr;
    bool transforming = false;
    float damage = 0.0f;
    float strength = 0.0f;
};

// The enemy behaviours the player can fight in melee. Each enemy class adds a finder for its own
// component type (the ordinary enemy before the boss, which derives from it); the player asks them
// in that order. Finders look components up by type, never by name.
namespace MeleeFoes {

using Finder = bool (*)(ECS& ecs, unsigned entityId, MeleeFoe& out);

// Adding a finder twice keeps one entry. At most kMaxFinders.
void Add(Finder finder);
void Remove(Finder finder);
// The first finder that knows the entity fills `out`; false when none does.
bool Find(ECS& ecs, unsigned entityId, MeleeFoe& out);

constexpr int kMaxFinders = 8;

} // namespace MeleeFoes
