#pragma once
#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "core/Module.h"
#include "ecs/Entity.h"

class BehaviourEnemy;
class ECS;

// The arenas of a level. A barrier group is a set of trap barriers and enemy sections (rectangles of
// the map). When the player crosses one of its traps every barrier of the group closes, the enemies
// standing in its sections are collected and the music turns to battle; once none of them is left
// inside (each has died or left the sections) the barriers open again and the music turns back. A restart re-opens the
// active arena and re-arms its traps. The music follows through "TO_BATTLE_BGM" and "TO_EXPLORE_BGM" on the universal
// emitter. Open or closed, an arena's edges hold the enemies on their side: one standing in its sections stays in
// them and one outside stays out, so the fight the level lays out is there when the player comes.
class QWBarrierManager : public Module {
public:
    struct EnemySection {
        glm::vec2 centre{0.0f, 0.0f};
        glm::vec2 size{0.0f, 0.0f};
    };
    struct BarrierGroup {
        std::vector<unsigned> barriers;
        std::vector<EnemySection> enemySections;
        // The enemies of the active arena that are still alive.
        std::vector<unsigned> enemies;
    };

    static std::string Name() { return "QWBarrierManager"; }

    // Subscribes "ActivateBarrierGroup" to the barrier-triggered event and "ResetActiveBarrierGroup"
    // to the restart event (once each, however often it runs).
    void Init() override;
    // Holds every enemy on its side of the sections' edges, then ends the active arena once none of
    // its enemies is left inside: each has died, or has left the group's sections (fallen into a pit),
    // where the player could not reach it.
    void Update() override;
    void Shutdown() override;

    // Registers a trap barrier under its BehaviourTrapBarrier's group id; a negative id is refused.
    void AddBarrier(Entity barrier);
    void AddEnemySection(glm::vec2 centre, glm::vec2 size, int id);
    // Forgets every group; no arena is active.
    void ClearBarriers();

    // Arena start: closes the group's barriers and collects the enemies inside its sections.
    void ActivateBarrierGroup(int id);
    // Arena end: opens the group's barriers. Only the active group can end: any other id is ignored.
    void DeactivateBarrierGroup(int id);
    // Restart: the active arena opens, its traps are re-armed and its enemies forgotten.
    void ResetActiveBarrierGroup(int);
    // An enemy's death: its id leaves the active arena.
    void RemoveMeFromBarrierGroup(int entityId);

    int ActiveGroup() const { return mActiveGroup; }
    const std::map<int, BarrierGroup>& Groups() const { return mBarrierGroups; }

    // The name of the death-event callback an arena subscribes for an enemy.
    static std::string RemoveCallbackName(unsigned enemyId);

private:
    bool EnemyInBarrierGroup(BehaviourEnemy& enemy, int id);
    // Puts every enemy of the arena whose centre went from inside a section past its left or right
    // edge back on that edge, however long the step: an enemy the arena counts stays inside it.
    void KeepEnemiesInside(BarrierGroup& group);
    // Drops from the arena's list every enemy that no longer exists or stands outside its sections.
    void ForgetEnemiesOutside(BarrierGroup& group);
    // An enemy whose centre went across a section's left or right edge in this frame's step, at the
    // section's height, is put back where the step began and turned round.
    void HoldEnemiesAtEdges();

    std::map<int, BarrierGroup> mBarrierGroups;
    int mActiveGroup = -1;
};
