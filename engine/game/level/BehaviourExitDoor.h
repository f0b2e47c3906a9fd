#pragma once
#include <string>
#include <string_view>

#include "game/Behaviour.h"
#include "game/level/NamedEntity.h"

class BehaviourPlayer;
class ECS;

// A level's exit door. Each touch of the player hands its health and mana to the checkpoint module,
// to be carried into the next level; the first one opens the door (a sound and the open picture).
// After "OpenTime" seconds it closes again and, when it leads on, finishes the level. In a level whose
// runes offer all four elements (the elements go on with the hero only when he holds all four), it
// opens only for a player who holds them; until then the wisp says which runes are missing, each time
// the player comes into the door. A fallen hero is never taken: touching it he opens nothing, and
// should he fall while it stands open, it shuts without finishing the level.
class BehaviourExitDoor : public Behaviour {
public:
    explicit BehaviourExitDoor(unsigned entityId = 0) : Behaviour(entityId, BehaviourType::ExitDoor) {}

    static std::string_view TypeName() { return "BehaviourExitDoor"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourExitDoor(*this); }

    // The Behaviour keys, then "OpenTime" (a number) and "LeadsToNextLevel" (true only for true).
    void Read(rapidjson::Value& object) override;
    void Write(PrettyWriter& writer) const override;
    void Init() override { SubscribeEvent(); }
    void Shutdown() override { UnSubscribeEvent(); }

    void onUpdate(float dt) override;
    void OnCollide(Collider* other) override;
    // The door is no unit: contacts with the map's environment cells leave it where it is.
    void OnEnvironmentCollide(Collider*) override {}

    bool Opened() const { return mOpened; }
    float OpenTime() const { return mOpenTime; }
    float Countdown() const { return mCountdown; }
    bool LeadsToNextLevel() const { return mLeadsToNextLevel; }

private:
    // The wisp's line for the runes missing in `missing` (bit e set for element e); empty for none.
    static std::string MissingRunesLine(unsigned missing);
    // The elements (bit e for element e) of the level's runes that `player` does not hold, in a level
    // whose runes and the player's elements make all four; 0 elsewhere.
    static unsigned MissingRunes(ECS& ecs, const BehaviourPlayer& player);
    void SayMissing(ECS& ecs, unsigned missing);
    // The level's "Player" has no health left.
    bool HeroFell();
    // The closed picture and the closing sound.
    void Shut();

    bool mOpened = false;
    float mOpenTime = 3.0f;
    float mCountdown = -1.0f;
    bool mLeadsToNextLevel = true;
    // Seconds since the player last stood in the shut door; the wisp speaks again on a new entry.
    float mSinceRefused = 1.0f;
    unsigned mToldMissing = 0;
    bool mNoWispReported = false;
    NamedEntity mWisp{"Wisp"};
    NamedEntity mPlayer{"Player"};
};
