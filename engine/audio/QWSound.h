#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/SoundEngine.h"
#include "core/Module.h"

// The sound module: it alone starts, drives and stops the sound engine (SoundEngine, over OpenAL
// Soft). At start-up it points the file hook at "Data/Audio/", loads "Init.bnk" and
// "Master_Bank.bnk" and registers the listener "StdListener" (0) and the emitter "StdEmitter" (1).
// The static calls below are the sound engine's surface as the game uses it; the engine also keeps
// what was asked of it where tests can see it. Event, parameter and state names match without
// regard to letter case.
class QWSound : public Module {
public:
    using GameObjectID = SoundEngine::GameObjectID;
    using PlayingID = SoundEngine::PlayingID;
    using BankID = SoundEngine::BankID;
    using PostedEvent = SoundEngine::PostedEvent;
    using PlayingSound = SoundEngine::PlayingSound;

    // The game object of global game-parameter values.
    static constexpr GameObjectID GlobalObject = SoundEngine::kGlobalObject;
    static constexpr PlayingID InvalidPlayingID = 0;

    enum TestSwitches { Normal = 0, Spooky = 1, Bright = 2 };

    // A game object's place and facing, as SetPosition takes it.
    struct SoundPosition {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        float frontX = 0.0f, frontY = 0.0f, frontZ = 1.0f;
        float topX = 0.0f, topY = 1.0f, topZ = 0.0f;
    };

    static std::string_view Name() { return "Sound"; }
    static GameObjectID UniversalGOID() { return 1; }
    static GameObjectID UniversalListener() { return 0; }
    static std::string_view UniversalEmitterName() { return "StdEmitter"; }
    static std::string_view UniversalListenerName() { return "StdListener"; }
    static constexpr const char* kBasePath = "Data/Audio/";
    static constexpr const char* kLanguage = "English(US)";

    QWSound() = default;
    QWSound(const QWSound&) = default;
    QWSound& operator=(const QWSound&) = default;
    QWSound(QWSound&& other) noexcept;
    QWSound& operator=(QWSound&& other) noexcept;

    // Brings the sound engine up, loads the two banks, registers the listener and the emitter.
    void Init() override;
    // Places the listener at the main camera, wakes the sound engine from suspension and lets it
    // render.
    void Update() override;
    // Takes everything down in the reverse order.
    void Shutdown() override;

    // Registers a game object under the next id: "StdEmitter" and "StdListener" keep their name,
    // any other name N becomes "N_ID:<id>".
    GameObjectID AddGO(const char* name);
    void RemoveGO(GameObjectID id);
    const std::vector<GameObjectID>& GameObjects() const { return mGameObjects; }
    BankID InitBankID() const { return mInitBank; }
    BankID MasterBankID() const { return mMasterBank; }

    // Suspends the sound engine (what the engine does while the window has no size).
    void SuspendAudio() { Suspend(false); }

    // Stops every sound: "STOP_ALL" on the universal emitter and on the listener, which reaches the
    // sounds of every game object and the state-group music.
    static void StopAll();
    // The listener at the main camera's world position, in the units the Audio components place
    // their objects in, so that a sound's pan is where it shows on the screen. Without a main camera
    // or a window size the listener stays where it is.
    static void PlaceListenerAtCamera();

    // "PLAY_x" -> "STOP_x": the first five characters are replaced by "STOP_". Names shorter than
    // five characters have no stop form: "".
    static std::string ConvertPlayToStop(std::string_view event);
    static void UpdateRTPC(std::string_view name, float value, GameObjectID gameObject) {
        SetRTPCValue(name, value, gameObject);
    }

    // Test operations: each posts one event on the universal emitter.
    void PlayTestTrack();
    void StopTestTrack();
    void TurnUpTestTrack();
    void TurnDownTestTrack();
    void PlayTestTrack_W_Switches();
    // Any value other than the three switches posts nothing.
    void TestSwitch(TestSwitches value);

    // ---- the sound engine ----
    static void InitMemoryManager();
    static void TermMemoryManager();
    static void CreateStreamManager();
    static void DestroyStreamManager();
    static bool StreamManagerExists();
    static void SetCurrentLanguage(std::string_view language);
    static void InitSoundEngine();
    static void TermSoundEngine();
    static void InitMusicEngine();
    static void TermMusicEngine();
    static bool LoadBank(std::string_view name, BankID& id, Report& report);
    static void UnloadBank(BankID id);
    static void ClearBanks();
    static void RegisterGameObj(GameObjectID id, std::string_view name);
    static void UnregisterGameObj(GameObjectID id);
    static void UnregisterAllGameObj();
    static void SetDefaultListeners(const GameObjectID* ids, size_t count);
    static void SetPosition(GameObjectID id, const SoundPosition& position);
    static PlayingID PostEvent(std::string_view event, GameObjectID gameObject, uint32_t flags = 0);
    static void SetRTPCValue(std::string_view name, float value, GameObjectID gameObject = GlobalObject,
                             int32_t durationMs = 0);
    static void SetState(std::string_view group, std::string_view state);
    static void Suspend(bool renderAnyway = false);
    static void WakeupFromSuspend();
    static void RenderAudio(bool allowSyncRender = true);

    // ---- inspection ----
    // The lifecycle calls made so far ("MemoryMgr::Init", "SoundEngine::LoadBank Init.bnk", ...).
    static std::vector<std::string> CallLog();
    static bool IsSuspended();
    static bool IsGameObjectRegistered(GameObjectID id);
    // The registered name, or "" when the id is not registered.
    static std::string GameObjectName(GameObjectID id);
    static std::optional<std::array<float, 3>> GameObjectPosition(GameObjectID id);
    // The most recent posted events, oldest first (the history keeps the last 1024).
    static std::vector<PostedEvent> PostedEvents();
    // How many posts of `event` on `gameObject` the history holds (any object when GlobalObject).
    static size_t CountPosted(std::string_view event, GameObjectID gameObject = GlobalObject);
    static std::optional<float> GetRTPCValue(std::string_view name, GameObjectID gameObject = GlobalObject);
    // The current state of the group, or "" when none was set.
    static std::string GetState(std::string_view group);
    static uint64_t SuspendCount();
    static uint64_t RenderCount();
    // The sounds playing (or paused) now.
    static std::vector<PlayingSound> PlayingSounds();
    static bool HasEvent(std::string_view event);

    // Test support: the sound engine back to its start state, its output closed.
    static void ResetForTests();

private:
    void AudioInit();
    void AudioRead();
    void AudioShutdown();

    uint32_t mDevice = 0;
    BankID mInitBank = 0;
    BankID mMasterBank = 0;
    std::vector<GameObjectID> mGameObjects;
};
