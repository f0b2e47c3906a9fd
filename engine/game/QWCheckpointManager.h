#pragma once
#include <map>
#include <string>

#include <glm/vec2.hpp>

#include "core/Module.h"

class BehaviourCheckpoint;

// The checkpoints of the loaded level, the one lit last, and the player values carried from one level
// to the next (element, health, mana, whether every element is unlocked, Flare uses). A restart puts
// the player back at the checkpoint lit last, or at the level's start without one.
class QWCheckpointManager : public Module {
public:
    struct Checkpoint {
        unsigned entity = 0;
        bool reached = false;
    };

    static std::string Name() { return "QWCheckpointManager"; }

    // Subscribes the restart handler (once, however often it is called) and resets the carried values.
    void Init() override;
    // F6 raises the restart event while the debug option is on.
    void Update() override;
    void Shutdown() override;

    // A new id records the entity unreached; a known id takes the new entity and keeps its flag.
    void AddCheckpoint(int id, BehaviourCheckpoint& checkpoint);
    void AddDefaultCheckpoint(const glm::vec2& position) { mDefaultCheckpoint = position; }
    bool CheckpointReached(int id) const;
    void SetCheckpointAsReached(int id);
    // Moves the main-game layer's "Player" to the last checkpoint (or the default one) and gives it the
    // last element. The argument is the event's and is not used.
    void RestartToCheckpoint(int);
    // Empties the table; the default checkpoint becomes (0, 0) and no checkpoint is the last.
    void ClearCheckpoints();

    // True when some id of the table holds that entity.
    bool HoldsEntity(unsigned entity) const;
    const std::map<int, Checkpoint>& Checkpoints() const { return mCheckpoints; }
    const glm::vec2& DefaultCheckpoint() const { return mDefaultCheckpoint; }
    int LastCheckpoint() const { return mLastCheckpoint; }

    void SetLastElement(int element) { mLastElement = element; }
    int GetLastElement() const { return mLastElement; }
    void SetLastHealth(float health) { mLastHealth = health; }
    float GetLastHealth() const { return mLastHealth; }
    void SetLastMana(float mana) { mLastMana = mana; }
    float GetLastMana() const { return mLastMana; }
    void SetElementsUnlocked(bool unlocked) { mAllElementsUnlocked = unlocked; }
    bool AllElementsUnlocked() const { return mAllElementsUnlocked; }
    // The boss's introduction has played since the game left the menus: a retry does not replay it.
    void SetIntroductionSeen(bool seen) { mIntroductionSeen = seen; }
    bool IntroductionSeen() const { return mIntroductionSeen; }
    void AddToRuneflareCount() { ++mRuneflareUses; }
    int NumTimesRuneflareUsed() const { return mRuneflareUses; }

private:
    static constexpr int kRestartKey = 295; // F6

    std::map<int, Checkpoint> mCheckpoints;
    glm::vec2 mDefaultCheckpoint{0.0f, 0.0f};
    int mLastCheckpoint = -1;
    // The scene manager loads the first package before Init runs: these already hold Init's values.
    int mLastElement = 0;
    float mLastMana = -1.0f;
    float mLastHealth = -1.0f;
    bool mAllElementsUnlocked = false;
    bool mIntroductionSeen = false;
    int mRuneflareUses = 0;
};
