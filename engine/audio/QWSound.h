#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Module.h"

// The sound module and our own sound layer. The layer keeps its state where tests can see it:
// registered game objects, posted events, game-parameter values, states, and whether it is
// suspended. Event, parameter and state names match without regard to letter case.
class QWSound : public Module {
public:
    using GameObjectID = uint64_t;
    using PlayingID = uint32_t;

    // The game object of global game-parameter values.
    static constexpr GameObjectID GlobalObject = ~0ULL;
    static constexpr PlayingID InvalidPlayingID = 0;

    struct PostedEvent {
        std::string name;
        GameObjectID gameObject;
    };

    static std::string_view Name() { return "Sound"; }
    static GameObjectID UniversalGOID() { return 1; }
    static GameObjectID UniversalListener() { return 0; }
    static std::string_view UniversalEmitterName() { return "StdEmitter"; }
    static std::string_view UniversalListenerName() { return "StdListener"; }

    // Registers the listener (0) and the universal emitter (1).
    void Init() override;
    // Wakes the sound layer from suspension and renders.
    void Update() override;
    // Unregisters every game object.
    void Shutdown() override;

    // Registers a game object under the next id: "StdEmitter" and "StdListener" keep their name,
    // any other name N becomes "N_ID:<id>".
    GameObjectID AddGO(const char* name);
    void RemoveGO(GameObjectID id);
    const std::vector<GameObjectID>& GameObjects() const { return mGameObjects; }

    // Suspends the sound layer (what the engine does while the window has no size).
    void SuspendAudio() { Suspend(false); }

    // "PLAY_x" -> "STOP_x": the first five characters are replaced by "STOP_".
    static std::string ConvertPlayToStop(std::string_view event);
    static void UpdateRTPC(std::string_view name, float value, GameObjectID gameObject) {
        SetRTPCValue(name, value, gameObject);
    }

    // The sound layer itself.
    static PlayingID PostEvent(std::string_view event, GameObjectID gameObject);
    static void SetRTPCValue(std::string_view name, float value, GameObjectID gameObject = GlobalObject,
                             int32_t durationMs = 0);
    static void SetState(std::string_view group, std::string_view state);
    static void Suspend(bool renderAnyway = false);
    static void WakeupFromSuspend();
    static void RenderAudio(bool allowSyncRender = true);
    static void RegisterGameObj(GameObjectID id, std::string_view name);
    static void UnregisterGameObj(GameObjectID id);
    static void UnregisterAllGameObj();

    // Inspection.
    static bool IsSuspended();
    static bool IsGameObjectRegistered(GameObjectID id);
    // The registered name, or "" when the id is not registered.
    static std::string GameObjectName(GameObjectID id);
    // The most recent posted events, oldest first (the history keeps the last 1024).
    static std::vector<PostedEvent> PostedEvents();
    // How many posts of `event` on `gameObject` the history holds (any object when GlobalObject).
    static size_t CountPosted(std::string_view event, GameObjectID gameObject = GlobalObject);
    static std::optional<float> GetRTPCValue(std::string_view name, GameObjectID gameObject = GlobalObject);
    // The current state of the group, or "" when none was set.
    static std::string GetState(std::string_view group);
    static uint64_t SuspendCount();
    static uint64_t RenderCount();

    // Test support: the sound layer back to its start state.
    static void ResetForTests();

private:
    std::vector<GameObjectID> mGameObjects;
};
