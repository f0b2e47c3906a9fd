#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "audio/SoundBank.h"
#include "audio/SoundFileHook.h"
#include "audio/SoundOutput.h"

// Our sound engine: banks of named events played on registered game objects through the sound
// output, with buses, game parameters, state-driven music, pan by position and suspension. It also
// keeps a record of what was asked of it (lifecycle calls, posted events, parameters, states) for
// tests. Every call locks; after warm-up, posting an event and rendering allocate nothing.
class SoundEngine {
public:
    using GameObjectID = uint64_t;
    using PlayingID = uint32_t;
    using BankID = uint32_t;

    static constexpr GameObjectID kGlobalObject = ~0ULL;
    static constexpr size_t kHistory = 1024;

    struct PostedEvent {
        std::string name;
        GameObjectID gameObject;
        uint32_t flags;
    };
    // A voice that is playing (or paused), as the inspection reports it.
    struct PlayingSound {
        std::string sound;
        std::string bus;
        GameObjectID gameObject;
        bool loop;
        bool paused;
        float gain;
        float pan;
    };

    // The record of posted events has room for its names from the start, so that posting never
    // allocates for it, whether or not the memory stage has run.
    SoundEngine();
    static SoundEngine& Instance();

    // Lifecycle, in the order the sound module calls it.
    void InitMemory();
    void TermMemory();
    void CreateStreams();
    void DestroyStreams();
    bool StreamsExist();
    uint32_t CreateDevice();
    void DestroyDevice();
    void SetFileLocationResolver(bool registered);
    bool HasFileLocationResolver();
    void AddBasePath(std::string_view path);
    void SetCurrentLanguage(std::string_view language);
    void TermFileHook();
    // Opens the output; without a device it logs one line and keeps working without sound.
    void Init();
    void Term();
    void InitMusic();
    void TermMusic();
    // False, with one line in `report`, when the bank is not found or does not parse.
    bool LoadBank(std::string_view name, BankID& id, Report& report);
    void UnloadBank(BankID id);
    void ClearBanks();

    void RegisterGameObj(GameObjectID id, std::string_view name);
    void UnregisterGameObj(GameObjectID id);
    void UnregisterAllGameObj();
    void SetDefaultListeners(const GameObjectID* ids, size_t count);
    void SetPosition(GameObjectID id, float x, float y, float z);
    PlayingID PostEvent(std::string_view event, GameObjectID gameObject, uint32_t flags);
    void SetRTPCValue(std::string_view name, float value, GameObjectID gameObject);
    void SetState(std::string_view group, std::string_view state);
    void Suspend();
    void WakeupFromSuspend();
    void RenderAudio();

    // Inspection.
    std::vector<std::string> CallLog();
    bool IsSuspended();
    bool IsGameObjectRegistered(GameObjectID id);
    std::string GameObjectName(GameObjectID id);
    // The last position set for the object ({0, 0, 0} until one is), or none when it is not registered.
    std::optional<std::array<float, 3>> GameObjectPosition(GameObjectID id);
    std::vector<PostedEvent> PostedEvents();
    size_t CountPosted(std::string_view event, GameObjectID gameObject);
    std::optional<float> GetRTPCValue(std::string_view name, GameObjectID gameObject);
    std::string GetState(std::string_view group);
    uint64_t SuspendCount();
    uint64_t RenderCount();
    std::vector<PlayingSound> PlayingSounds();
    // The gain the bus's parameters give it (1 for a bus no parameter drives, -1 for an unknown bus).
    float BusGain(std::string_view bus);
    bool HasEvent(std::string_view event);
    bool IsOutputOpen();

    // Back to the start state, output closed.
    void Reset();

    // Case-blind name hash: event, state, parameter, bus and sound names match without regard to case.
    static uint64_t Hash(std::string_view name);

private:
    struct Clip {
        std::string name;
        uint64_t hash = 0;
        SoundOutput::BufferID buffer = 0;
        BankID bank = 0;
    };
    struct Action {
        SoundBank::ActionType type;
        int clip = -1;
        int bus = -1;
        float gain = 1.0f;
        bool loop = false;
        bool everyObject = false;
        std::string group; // SetState
        std::string state;
        std::string parameter; // SetParameter
        float value = 0.0f;
    };
    struct Event {
        std::string name;
        BankID bank = 0;
        std::vector<Action> actions;
    };
    struct Parameter {
        std::string name;
        int bus = -1;
        float min = 0.0f;
        float max = 100.0f;
        float value = 100.0f;
    };
    struct Track {
        uint64_t state;
        int clip; // -1: silence
    };
    struct Group {
        std::string name;
        uint64_t hash = 0;
        int bus = -1;
        std::vector<Track> tracks;
        int voice = -1;
        int clip = -1;
    };
    struct Object {
        std::string name;
        float x = 0.0f, y = 0.0f, z = 0.0f;
    };
    struct Voice {
        bool used = false;
        GameObjectID object = 0;
        int clip = -1;
        int bus = -1;
        int group = -1;
        float gain = 1.0f;
        bool loop = false;
        bool paused = false;
        uint64_t serial = 0;
        uint64_t frame = 0;   // the render count when it started
        bool waiting = false; // a loop kept silent until its clip has room
    };

    void Log(std::string call);
    void Record(std::string_view event, GameObjectID gameObject, uint32_t flags);
    int BusIndex(std::string_view name) const;
    int ClipIndex(std::string_view name, BankID bank, bool load);
    void AddBank(const SoundBank& bank, BankID id, std::string_view bankName);
    void RecomputeBusGains();
    float Pan(GameObjectID object) const;
    float VoiceGain(const Voice& voice) const;
    bool IsListener(GameObjectID object) const;
    int StartVoice(GameObjectID object, int clip, int bus, float gain, bool loop, int group);
    // For a one-shot of `clip`: the voice it joins (one started this frame), or -1 to start one; a
    // voice of the clip is stopped to make room when the clip already has its most.
    int ClipVoiceLimit(int clip);
    // Whether a new loop of `clip` waits silent: the clip has its most loops sounding, or one of
    // them started this frame.
    bool LoopWaits(int clip) const;
    // The oldest loop of the clip that waits sounds, when the clip has room for it (once a frame,
    // after the frame's stops, so that a stop of every sound wakes none).
    void WakeWaitingLoop(int clip);
    void StopVoice(int voice);
    void RunAction(const Action& action, GameObjectID gameObject);
    void ChangeState(std::string_view group, std::string_view state);
    void ChangeParameter(std::string_view name, float value, GameObjectID gameObject);
    void StopObjectVoices(GameObjectID object);
    void ResetLocked();

    std::mutex mMutex;
    SoundOutput* mOutput = nullptr; // set while the engine is initialised
    SoundFileHook mFiles;
    bool mMemory = false;
    bool mStreams = false;
    bool mResolver = false;
    bool mMusic = false;

    std::vector<std::string> mCalls;
    std::array<PostedEvent, kHistory> mPosted{};
    size_t mPostedHead = 0;
    size_t mPostedCount = 0;

    std::unordered_map<GameObjectID, Object> mObjects;
    std::vector<GameObjectID> mListeners;
    std::unordered_map<uint64_t, Event> mEvents;
    std::unordered_set<uint64_t> mReportedUnknown;
    std::vector<Clip> mClips;
    // The clip of each (sound hash, bank) and the bus of each name hash: found in constant time, so
    // a bank loads in time linear in its size.
    std::map<std::pair<uint64_t, BankID>, int> mClipIndex;
    std::unordered_map<uint64_t, int> mBusIndex;
    std::vector<std::string> mBuses;
    std::vector<float> mBusGains;
    std::vector<Parameter> mParameters;
    std::vector<Group> mGroups;
    std::vector<BankID> mBanks;
    std::vector<Voice> mVoices;
    uint64_t mSerial = 0;

    std::unordered_map<uint64_t, std::pair<std::string, float>> mRTPCs; // hash of name and object
    std::unordered_map<uint64_t, std::string> mStates;
    bool mSuspended = false;
    uint64_t mSuspendCount = 0;
    uint64_t mRenderCount = 0;
    PlayingID mNextPlaying = 1;
};
