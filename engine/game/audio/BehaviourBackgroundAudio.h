#pragma once
#include <string>
#include <string_view>

#include "game/Behaviour.h"

// A level's music, played through its entity's Audio: the ambient track when the behaviour enters a
// state, the battle track state once at start, and a switch to battle and back on every room start and
// room finish (EventList::roomStart and roomFinish).
class BehaviourBackgroundAudio : public Behaviour {
public:
    explicit BehaviourBackgroundAudio(unsigned entityId = 0) : Behaviour(entityId, BehaviourType::BackgroundAudio) {}
    BehaviourBackgroundAudio(const BehaviourBackgroundAudio&) = default;
    // Copies the four names; the Behaviour fields stay as they were.
    BehaviourBackgroundAudio& operator=(const BehaviourBackgroundAudio& other);
    ~BehaviourBackgroundAudio() override;

    static std::string_view TypeName() { return "BehaviourBackgroundAudio"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourBackgroundAudio(*this); }

    // The Behaviour keys, then "AmbientBGM", "AmbientToBattleEvent", "BattleToAmbientEvent" and
    // "BattleTrackState".
    void Read(rapidjson::Value& object) override;
    void Write(PrettyWriter& writer) const override;
    // Posts the battle track state and subscribes to the room events.
    void Init() override;
    // Unsubscribes from the room events.
    void Shutdown() override;

    // Posts the ambient track.
    void onInit() override;

    const std::string& AmbientTrack() const { return mAmbientTrack; }
    const std::string& AmbientToBattle() const { return mAmbientToBattle; }
    const std::string& BattleToAmbient() const { return mBattleToAmbient; }
    const std::string& BattleTrackState() const { return mBattleTrackState; }

private:
    void RoomStarted(int);
    void RoomFinished(int);
    // Posts on the entity's own sound object; nothing without an Audio.
    void Post(const std::string& event);

    std::string mAmbientTrack;
    std::string mAmbientToBattle;
    std::string mBattleToAmbient;
    std::string mBattleTrackState;
};

// Makes its entity emit one idle sound: started once, as an interruptible active sound, and stopped
// when the component goes.
class BehaviourSpeaker : public Behaviour {
public:
    explicit BehaviourSpeaker(unsigned entityId = 0) : Behaviour(entityId, BehaviourType::Speaker) {}

    static std::string_view TypeName() { return "BehaviourSpeaker"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourSpeaker(*this); }

    // "SFX_Idle" only: a speaker ignores "Curr" and "Next".
    void Read(rapidjson::Value& object) override;
    void Write(PrettyWriter& writer) const override;
    void Shutdown() override;

    void onUpdate(float dt) override;

    const std::string& IdleSound() const { return mIdleSound; }
    bool Played() const { return mPlayed; }

private:
    std::string mIdleSound;
    bool mPlayed = false;
};
