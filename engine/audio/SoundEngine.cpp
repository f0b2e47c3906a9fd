/*
 * Plays sounds for game objects in answer to named events. LoadBank parses a bank and AddBank
 * turns its names into hashes and into indices of buses and clips; PostEvent then finds an event
 * by hash and runs its actions, which start or stop voices or change parameters and states.
 * RenderAudio, called once a frame, takes back finished voices and wakes waiting loops. Public
 * calls lock mMutex before they touch shared state, and helpers such as RunAction and ChangeState
 * expect it held. A bank loads only with streams created and a file resolver set, and clips are
 * decoded only while the output is open.
 */
#include "audio/SoundEngine.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"

namespace {

// Beyond this many entries the oldest call is dropped for each new one.
constexpr size_t kCallLogLimit = 256;
// Names up to this length are recorded without allocating once the history is warm.
constexpr size_t kRecordedNameCapacity = 64;
// Positions one half of the window width apart pan a sound fully to one side.
constexpr float kPanRange = 100.0f;

// Folds ASCII letters only and ignores the locale, so a name hashes alike on every machine.
char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Joins a parameter name and an object into one key, so each object can hold its own value of the
// same parameter. The multiplier is odd, so under one name two different objects cannot share a
// key.
uint64_t ObjectKey(uint64_t nameHash, SoundEngine::GameObjectID object) {
    return nameHash ^ (object * 0x9E3779B97F4A7C15ULL + 0x7F4A7C15ULL);
}

} // namespace

// Record assigns into these strings again and again. A longer name makes its slot grow, and the
// slot then keeps that room.
SoundEngine::SoundEngine() {
    for (PostedEvent& record : mPosted)
        record.name.reserve(kRecordedNameCapacity);
}

SoundEngine& SoundEngine::Instance() {
    // Built on the first call; the language makes that first call safe from several threads at
    // once.
    static SoundEngine engine;
    return engine;
}

// Names are compared by this hash throughout, so "Play_Jump" and "PLAY_JUMP" are the same event.
// The cast to unsigned char keeps bytes above 127 from being sign-extended, which would make the
// hash depend on the platform's char.
uint64_t SoundEngine::Hash(std::string_view name) {
    uint64_t hash = 1469598103934665603ULL;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(Fold(c));
        hash *= 1099511628211ULL;
    }
    return hash;
}

// Expects mMutex held. Inside the class, Log(...) is this method, while Log::Line() still names
// the logger from core/Log.h, because a name before :: is never looked up as a function.
void SoundEngine::Log(std::string call) {
    if (mCalls.size() >= kCallLogLimit)
        mCalls.erase(mCalls.begin());
    mCalls.push_back(std::move(call));
}

// ---- lifecycle ----

void SoundEngine::InitMemory() {
    std::lock_guard<std::mutex> lock(mMutex);
    // The record of posted events was sized when the engine was made; nothing else the per-frame
    // calls touch needs room made here.
    mMemory = true;
    Log("MemoryMgr::Init");
}

void SoundEngine::TermMemory() {
    std::lock_guard<std::mutex> lock(mMutex);
    mMemory = false;
    Log("MemoryMgr::Term");
}

void SoundEngine::CreateStreams() {
    std::lock_guard<std::mutex> lock(mMutex);
    // LoadBank refuses to read while this is false.
    mStreams = true;
    Log("StreamMgr::Create");
}

void SoundEngine::DestroyStreams() {
    std::lock_guard<std::mutex> lock(mMutex);
    mStreams = false;
    Log("StreamMgr::Destroy");
}

bool SoundEngine::StreamsExist() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mStreams;
}

uint32_t SoundEngine::CreateDevice() {
    std::lock_guard<std::mutex> lock(mMutex);
    Log("StreamMgr::CreateDevice");
    return mFiles.CreateDevice();
}

void SoundEngine::DestroyDevice() {
    std::lock_guard<std::mutex> lock(mMutex);
    mFiles.DestroyDevice();
    Log("StreamMgr::DestroyDevice");
}

void SoundEngine::SetFileLocationResolver(bool registered) {
    std::lock_guard<std::mutex> lock(mMutex);
    // Like mStreams, this only opens or closes the way for LoadBank; the files are found through
    // mFiles.
    mResolver = registered;
    Log(registered ? "StreamMgr::SetFileLocationResolver" : "StreamMgr::SetFileLocationResolver(none)");
}

bool SoundEngine::HasFileLocationResolver() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mResolver;
}

void SoundEngine::AddBasePath(std::string_view path) {
    std::lock_guard<std::mutex> lock(mMutex);
    mFiles.AddBasePath(path);
    Log("AddBasePath " + std::string(path));
}

void SoundEngine::SetCurrentLanguage(std::string_view language) {
    std::lock_guard<std::mutex> lock(mMutex);
    mFiles.SetLanguage(language);
    Log("StreamMgr::SetCurrentLanguage " + std::string(language));
}

void SoundEngine::TermFileHook() {
    std::lock_guard<std::mutex> lock(mMutex);
    mFiles.Term();
    Log("FileHook::Term");
}

// Without a device mOutput stays null and mVoices stays empty, so the loops over voices do nothing
// while events, states and positions are still recorded.
void SoundEngine::Init() {
    std::lock_guard<std::mutex> lock(mMutex);
    Log("SoundEngine::Init");
    // A second Init on an open output is logged and changes nothing.
    if (mOutput != nullptr)
        return;
    SoundOutput& output = *SoundOutput::slot.Get();
    if (!output.Open()) {
        Log::Line() << "Sound: no audio device; the game runs without sound";
        return;
    }
    mOutput = &output;
    // An index into mVoices is also the voice number given to the output, so the two must have the
    // same size. A negative count is taken as 0, since the cast would turn it into a huge size.
    mVoices.assign(static_cast<size_t>(std::max(output.VoiceCount(), 0)), Voice{});
}

void SoundEngine::Term() {
    std::lock_guard<std::mutex> lock(mMutex);
    Log("SoundEngine::Term");
    if (mOutput == nullptr)
        return;
    // Voices stop before the buffers they play are deleted, and both happen before the output
    // closes.
    for (size_t i = 0; i < mVoices.size(); ++i)
        StopVoice(static_cast<int>(i));
    // The clips themselves stay, since actions and groups refer to them by index. The handle is
    // set to 0 because it means nothing once this output is closed, and a later cleanup must not
    // delete it again.
    for (Clip& clip : mClips) {
        mOutput->DeleteBuffer(clip.buffer);
        clip.buffer = 0;
    }
    mOutput->Close();
    mOutput = nullptr;
    mVoices.clear();
    mSuspended = false;
}

void SoundEngine::InitMusic() {
    std::lock_guard<std::mutex> lock(mMutex);
    mMusic = true;
    Log("MusicEngine::Init");
}

void SoundEngine::TermMusic() {
    std::lock_guard<std::mutex> lock(mMutex);
    // With voice and clip back at -1, a state set after the next InitMusic starts its track afresh
    // instead of taking it for one that still plays.
    for (Group& group : mGroups) {
        StopVoice(group.voice);
        group.voice = group.clip = -1;
    }
    mMusic = false;
    Log("MusicEngine::Term");
}

// ---- banks ----

int SoundEngine::BusIndex(std::string_view name) const {
    if (name.empty())
        return -1;
    auto found = mBusIndex.find(Hash(name));
    return found != mBusIndex.end() ? found->second : -1;
}

// The clip of that sound file, read and handed to the output on first use.
int SoundEngine::ClipIndex(std::string_view name, BankID bank, bool load) {
    const uint64_t hash = Hash(name);
    // The key holds the bank as well as the name, so a file used by two banks has two clips, and
    // unloading one bank leaves the other's sound alone.
    auto known = mClipIndex.find({hash, bank});
    if (known != mClipIndex.end())
        return known->second;
    Clip clip;
    clip.name = std::string(name);
    clip.hash = hash;
    clip.bank = bank;
    const std::string path = mFiles.Resolve(name);
    // A file that is missing or cannot be read still gets a clip, only without a buffer. Later
    // lookups find that entry, so the warning is not repeated for each action.
    if (path.empty()) {
        Log::Line() << "Sound: sound file \"" << name << "\" not found under the sound folders";
    } else if (load && mOutput != nullptr) {
        SoundFileHook::Decoded decoded;
        Report error;
        if (!SoundFileHook::Decode(path, decoded, error)) {
            Log::Line() << "Sound: cannot read \"" << path << "\": " << error.Text();
        } else {
            const std::vector<int16_t> mono = SoundFileHook::ToMono16(decoded);
            // The size passed is a count of 16-bit samples, not of bytes.
            clip.buffer = mOutput->CreateBuffer(mono.data(), mono.size(), decoded.sampleRate);
        }
    }
    // Clips are appended and never removed singly, so an index held by a voice, a group or an
    // action stays valid until the whole list is cleared.
    mClips.push_back(std::move(clip));
    const int index = static_cast<int>(mClips.size() - 1);
    mClipIndex.emplace(std::make_pair(hash, bank), index);
    return index;
}

// Buses come first because parameters, groups and actions look up their bus by name. Buses of
// banks loaded earlier are found too.
void SoundEngine::AddBank(const SoundBank& bank, BankID id, std::string_view bankName) {
    for (const std::string& bus : bank.buses) {
        // The size before the push is the index the new bus will get: with two buses present it is
        // 2. A name already known fails to insert and is passed over, which keeps mBuses and
        // mBusGains in step and the old index in force.
        if (bus.empty() || !mBusIndex.emplace(Hash(bus), static_cast<int>(mBuses.size())).second)
            continue;
        mBuses.push_back(bus);
        mBusGains.push_back(1.0f);
    }
    for (const SoundBank::Parameter& p : bank.parameters) {
        // A parameter with an unknown bus is kept with index -1; RecomputeBusGains passes over it.
        Parameter parameter{p.name, BusIndex(p.bus), p.min, p.max, p.initial};
        if (parameter.bus < 0)
            Log::Line() << "Sound: bank \"" << bankName << "\": parameter \"" << p.name << "\" names an unknown bus \""
                        << p.bus << "\"";
        mParameters.push_back(std::move(parameter));
    }
    for (const SoundBank::StateGroup& g : bank.groups) {
        Group group;
        group.name = g.name;
        group.hash = Hash(g.name);
        group.bus = BusIndex(g.bus);
        // A state with an empty file name gets clip -1, which is silence. The other tracks are
        // decoded now, so a change of state need not wait for a file.
        for (const auto& [state, sound] : g.tracks)
            group.tracks.push_back({Hash(state), sound.empty() ? -1 : ClipIndex(sound, id, true)});
        mGroups.push_back(std::move(group));
    }
    for (const SoundBank::Event& e : bank.events) {
        const uint64_t hash = Hash(e.name);
        if (mEvents.count(hash) != 0)
            continue; // the first bank that names an event keeps it
        Event event;
        event.name = e.name;
        event.bank = id;
        for (const SoundBank::Action& a : e.actions) {
            Action action;
            action.type = a.type;
            action.gain = a.gain;
            action.loop = a.loop;
            action.everyObject = a.everyObject;
            action.group = a.group;
            action.state = a.state;
            action.parameter = a.parameter;
            action.value = a.value;
            if (!a.sound.empty())
                action.clip = ClipIndex(a.sound, id, a.type == SoundBank::ActionType::Play);
            action.bus = BusIndex(a.bus);
            event.actions.push_back(std::move(action));
        }
        mEvents.emplace(hash, std::move(event));
    }
    // The initial values of the new parameters must reach the bus gains, and with them the voices
    // already playing.
    RecomputeBusGains();
}

bool SoundEngine::LoadBank(std::string_view name, BankID& id, Report& report) {
    std::lock_guard<std::mutex> lock(mMutex);
    // The id is the low half of the name's hash, so the same name gives the same id on every load.
    // It is never 0, and it is set even when the load fails.
    id = static_cast<BankID>(Hash(name) & 0xFFFFFFFFu);
    if (id == 0)
        id = 1;
    Log("SoundEngine::LoadBank " + std::string(name));
    // Loading a bank twice succeeds without adding its parameters and groups a second time.
    if (std::find(mBanks.begin(), mBanks.end(), id) != mBanks.end())
        return true;
    std::string text;
    if (!mStreams || !mResolver || !mFiles.ReadText(name, text))
        return report.Fail("Sound: bank \"" + std::string(name) + "\" not found; its events play nothing");
    SoundBank bank;
    Report error;
    if (!SoundBank::Parse(text, bank, error))
        return report.Fail("Sound: bank \"" + std::string(name) + "\" does not parse (" + error.Text() +
                           "); its events play nothing");
    if (bank.skipped > 0)
        Log::Line() << "Sound: bank \"" << name << "\": left out " << bank.skipped
                    << " entries (first: " << bank.firstSkipped << ")";
    // Noted only after a good parse, so a bank that failed can be tried again.
    mBanks.push_back(id);
    AddBank(bank, id, name);
    return true;
}

// Events and sounds of the bank go; buses, parameters and state groups stay until ClearBanks.
void SoundEngine::UnloadBank(BankID id) {
    std::lock_guard<std::mutex> lock(mMutex);
    Log("SoundEngine::UnloadBank " + std::to_string(id));
    auto bank = std::find(mBanks.begin(), mBanks.end(), id);
    if (bank == mBanks.end())
        return;
    mBanks.erase(bank);
    // Erasing invalidates the iterator, so the loop goes on from the one that erase returns.
    for (auto it = mEvents.begin(); it != mEvents.end();)
        it = it->second.bank == id ? mEvents.erase(it) : std::next(it);
    for (size_t c = 0; c < mClips.size(); ++c) {
        if (mClips[c].bank != id)
            continue;
        // Voices on this clip, music included, must end before its buffer is deleted.
        for (size_t v = 0; v < mVoices.size(); ++v)
            if (mVoices[v].used && mVoices[v].clip == static_cast<int>(c))
                StopVoice(static_cast<int>(v));
        if (mOutput != nullptr)
            mOutput->DeleteBuffer(mClips[c].buffer);
        // The entry stays in place without a buffer; removing it would shift the indices that
        // other banks' actions, groups and voices hold.
        mClips[c].buffer = 0;
    }
}

void SoundEngine::ClearBanks() {
    std::lock_guard<std::mutex> lock(mMutex);
    Log("SoundEngine::ClearBanks");
    // Voices go first, while the clips and buses they point to still exist. The lists below refer
    // to each other by index and so must be emptied together. Values in mRTPCs and mStates are
    // kept.
    for (size_t v = 0; v < mVoices.size(); ++v)
        StopVoice(static_cast<int>(v));
    if (mOutput != nullptr)
        for (const Clip& clip : mClips)
            mOutput->DeleteBuffer(clip.buffer);
    mClips.clear();
    mClipIndex.clear();
    mEvents.clear();
    mBuses.clear();
    mBusIndex.clear();
    mBusGains.clear();
    mParameters.clear();
    mGroups.clear();
    mBanks.clear();
}

// ---- game objects ----

void SoundEngine::RegisterGameObj(GameObjectID id, std::string_view name) {
    std::lock_guard<std::mutex> lock(mMutex);
    // Registering a known id again changes its name and keeps its position.
    Object& object = mObjects[id];
    object.name = std::string(name);
}

// Expects mMutex held.
void SoundEngine::StopObjectVoices(GameObjectID object) {
    for (size_t v = 0; v < mVoices.size(); ++v)
        if (mVoices[v].used && mVoices[v].object == object)
            StopVoice(static_cast<int>(v));
}

void SoundEngine::UnregisterGameObj(GameObjectID id) {
    std::lock_guard<std::mutex> lock(mMutex);
    StopObjectVoices(id);
    mObjects.erase(id);
}

void SoundEngine::UnregisterAllGameObj() {
    std::lock_guard<std::mutex> lock(mMutex);
    // Only voices of registered objects stop; music runs under kGlobalObject and goes on unless
    // that id was registered as well.
    for (const auto& entry : mObjects)
        StopObjectVoices(entry.first);
    mObjects.clear();
    Log("SoundEngine::UnregisterAllGameObj");
}

void SoundEngine::SetDefaultListeners(const GameObjectID* ids, size_t count) {
    std::lock_guard<std::mutex> lock(mMutex);
    // Replaces the former list. Pan measures from the first listener alone, while IsListener
    // accepts each of them.
    mListeners.assign(ids, ids + count);
    std::string call = "SoundEngine::SetDefaultListeners";
    for (size_t i = 0; i < count; ++i) {
        call += ' ';
        call += std::to_string(ids[i]);
    }
    Log(std::move(call));
}

bool SoundEngine::IsListener(GameObjectID object) const {
    return std::find(mListeners.begin(), mListeners.end(), object) != mListeners.end();
}

// Only x counts. A source at 150 and a listener at 100 give 0.5; a source at 320 gives 2.2, held
// to 1. An unregistered source is centred, and without a registered first listener the distance is
// taken from x = 0.
float SoundEngine::Pan(GameObjectID object) const {
    auto source = mObjects.find(object);
    if (source == mObjects.end())
        return 0.0f;
    float listenerX = 0.0f;
    if (!mListeners.empty()) {
        auto listener = mObjects.find(mListeners.front());
        if (listener != mObjects.end())
            listenerX = listener->second.x;
    }
    const float pan = (source->second.x - listenerX) / kPanRange;
    // std::clamp would let NaN through, so a position that is not finite is centred instead.
    return std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
}

void SoundEngine::SetPosition(GameObjectID id, float x, float y, float z) {
    std::lock_guard<std::mutex> lock(mMutex);
    auto object = mObjects.find(id);
    if (object == mObjects.end())
        return;
    object->second.x = x;
    object->second.y = y;
    object->second.z = z;
    if (mOutput == nullptr)
        return;
    // A moved listener changes the pan of every object's voice, a moved source only that of its
    // own.
    const bool listener = IsListener(id);
    for (size_t v = 0; v < mVoices.size(); ++v) {
        const Voice& voice = mVoices[v];
        // Voices with a group are music and stay centred.
        if (voice.used && voice.group < 0 && (listener || voice.object == id))
            mOutput->SetPan(static_cast<int>(v), Pan(voice.object));
    }
}

// Builds each gain anew from 1 as the product of all parameters on that bus. With a range of
// 0..100, values of 50 and 25 give 0.5 * 0.25 = 0.125. Starting afresh matters because a factor of
// 0 could not be divided out again. The parser guarantees max > min, so the division is sound.
void SoundEngine::RecomputeBusGains() {
    std::fill(mBusGains.begin(), mBusGains.end(), 1.0f);
    for (const Parameter& p : mParameters)
        if (p.bus >= 0 && p.bus < static_cast<int>(mBusGains.size()))
            mBusGains[p.bus] *= std::clamp((p.value - p.min) / (p.max - p.min), 0.0f, 1.0f);
    if (mOutput == nullptr)
        return;
    // Gains are pushed at once, so sounds already playing follow a changed parameter.
    for (size_t v = 0; v < mVoices.size(); ++v)
        if (mVoices[v].used)
            mOutput->SetGain(static_cast<int>(v), VoiceGain(mVoices[v]));
}

// ---- events, parameters, states ----

void SoundEngine::Record(std::string_view event, GameObjectID gameObject, uint32_t flags) {
    // A ring: the slot after the newest entry is filled. Once mPostedCount reaches kHistory that
    // slot is the oldest one, which is overwritten while the head moves on by one.
    PostedEvent& record = mPosted[(mPostedHead + mPostedCount) % kHistory];
    record.name.assign(event.data(), event.size());
    record.gameObject = gameObject;
    record.flags = flags;
    if (mPostedCount < kHistory)
        ++mPostedCount;
    else
        mPostedHead = (mPostedHead + 1) % kHistory;
}

void SoundEngine::RunAction(const Action& action, GameObjectID gameObject) {
    using T = SoundBank::ActionType;
    // A listener hears every sound: an "all" action posted on it reaches them all.
    const bool everyObject = action.everyObject || IsListener(gameObject);
    switch (action.type) {
    case T::Play:
        // The -1 says the voice belongs to no state group, so it is panned by its object's
        // position.
        StartVoice(gameObject, action.clip, action.bus, action.gain, action.loop, -1);
        break;
    case T::Stop:
        for (size_t v = 0; v < mVoices.size(); ++v) {
            // Names are compared by hash and not by clip index, because the same file has one clip
            // for each bank that uses it. A stop thus also reaches a sound started from another
            // bank.
            const Voice& voice = mVoices[v];
            if (voice.used && voice.clip >= 0 && action.clip >= 0 &&
                mClips[voice.clip].hash == mClips[action.clip].hash && (everyObject || voice.object == gameObject))
                StopVoice(static_cast<int>(v));
        }
        break;
    case T::StopAll:
    case T::PauseAll:
    case T::ResumeAll:
        for (size_t v = 0; v < mVoices.size(); ++v) {
            Voice& voice = mVoices[v];
            // Music voices are not exempt: an action that reaches every object reaches them too.
            if (!voice.used || !(everyObject || voice.object == gameObject))
                continue;
            if (action.type == T::StopAll) {
                StopVoice(static_cast<int>(v));
            } else if (action.type == T::PauseAll && !voice.paused) {
                // A waiting loop is not sounding, so the output has nothing to pause; the flag
                // alone records it.
                if (!voice.waiting)
                    mOutput->Pause(static_cast<int>(v));
                voice.paused = true;
            } else if (action.type == T::ResumeAll && voice.paused) {
                // A resumed loop that still waits is left for RenderAudio to start.
                if (!voice.waiting)
                    mOutput->Resume(static_cast<int>(v));
                voice.paused = false;
            }
        }
        break;
    case T::SetState:
        ChangeState(action.group, action.state);
        break;
    case T::SetParameter:
        // Set globally whichever object posted the event, since only global values move the bus
        // gains.
        ChangeParameter(action.parameter, action.value, kGlobalObject);
        break;
    }
}

// Each post is recorded and gets an id, even when no bank knows the event or there is no output.
SoundEngine::PlayingID SoundEngine::PostEvent(std::string_view event, GameObjectID gameObject, uint32_t flags) {
    std::lock_guard<std::mutex> lock(mMutex);
    Record(event, gameObject, flags);
    const PlayingID id = mNextPlaying++;
    // After the counter wraps round, 0 is stepped over, so it is not handed out as an id.
    if (mNextPlaying == 0)
        mNextPlaying = 1;

    const uint64_t hash = Hash(event);
    auto found = mEvents.find(hash);
    if (found == mEvents.end()) {
        // An unknown name is reported once, not on each post. With no bank loaded every event
        // would be unknown, so nothing is reported.
        if (!mBanks.empty() && mReportedUnknown.insert(hash).second)
            Log::Line() << "Sound: no bank has the event \"" << event << "\"";
        return id;
    }
    // Actions run in the bank's order under a single lock, so a stop followed by a play cannot be
    // split by another thread.
    for (const Action& action : found->second.actions)
        RunAction(action, gameObject);
    return id;
}

void SoundEngine::ChangeParameter(std::string_view name, float value, GameObjectID gameObject) {
    const uint64_t hash = Hash(name);
    // The value is stored for the pair of name and object, so GetRTPCValue returns it even when no
    // bank defines the parameter.
    auto& entry = mRTPCs[ObjectKey(hash, gameObject)];
    if (entry.first.empty())
        entry.first = std::string(name);
    entry.second = value;
    // Values of a single object are only stored. One that is not finite stops here as well,
    // because NaN would pass the clamp and spoil the gain of the whole bus.
    if (gameObject != kGlobalObject || !std::isfinite(value))
        return;
    bool changed = false;
    // Does not stop at the first match: banks may each define the same parameter, for different
    // buses.
    for (Parameter& p : mParameters) {
        if (Hash(p.name) == hash) {
            p.value = value;
            changed = true;
        }
    }
    if (changed)
        RecomputeBusGains();
}

// Split from ChangeParameter because RunAction calls that with mMutex already held, and a
// std::mutex must not be locked twice by one thread. SetState and ChangeState are split for the
// same reason.
void SoundEngine::SetRTPCValue(std::string_view name, float value, GameObjectID gameObject) {
    std::lock_guard<std::mutex> lock(mMutex);
    ChangeParameter(name, value, gameObject);
}

void SoundEngine::ChangeState(std::string_view groupName, std::string_view state) {
    const uint64_t groupHash = Hash(groupName);
    // Recorded before the music check, so GetState answers even while music is off.
    mStates[groupHash] = std::string(state);
    if (!mMusic)
        return;
    const uint64_t stateHash = Hash(state);
    for (size_t g = 0; g < mGroups.size(); ++g) {
        Group& group = mGroups[g];
        if (group.hash != groupHash)
            continue;
        // A state without a track leaves -1, so it silences the group. If two tracks match, the
        // last one wins.
        int clip = -1;
        for (const Track& track : group.tracks)
            if (track.state == stateHash)
                clip = track.clip;
        // The same track keeps playing; another one (or silence) replaces it.
        if (clip == group.clip && group.voice >= 0 && mVoices[group.voice].used)
            continue;
        // Also reached when the clip is the same but its voice has ended, for instance through a
        // "StopAll"; setting the state again then restarts the track.
        StopVoice(group.voice);
        group.clip = clip;
        // Music loops at full gain under the global object. The group index g marks the voice as
        // music.
        group.voice = StartVoice(kGlobalObject, clip, group.bus, 1.0f, true, static_cast<int>(g));
    }
}

void SoundEngine::SetState(std::string_view group, std::string_view state) {
    std::lock_guard<std::mutex> lock(mMutex);
    ChangeState(group, state);
}

void SoundEngine::Suspend() {
    std::lock_guard<std::mutex> lock(mMutex);
    // The device is paused only on the change into suspension, while the count rises with every
    // call.
    if (!mSuspended && mOutput != nullptr)
        mOutput->PauseDevice(true);
    mSuspended = true;
    ++mSuspendCount;
}

void SoundEngine::WakeupFromSuspend() {
    std::lock_guard<std::mutex> lock(mMutex);
    // A wake-up without a suspension before it leaves the device alone.
    if (mSuspended && mOutput != nullptr)
        mOutput->PauseDevice(false);
    mSuspended = false;
}

// Does nothing while suspended, not even count the frame. Paused and waiting voices are left out
// of the first pass, since silence there does not mean they have finished. That pass comes first
// so that the room it frees can serve waiting loops in the same frame.
void SoundEngine::RenderAudio() {
    std::lock_guard<std::mutex> lock(mMutex);
    if (mSuspended)
        return;
    ++mRenderCount;
    if (mOutput == nullptr)
        return;
    // Voices that ran out are handed back.
    for (size_t v = 0; v < mVoices.size(); ++v)
        if (mVoices[v].used && !mVoices[v].paused && !mVoices[v].waiting && !mOutput->IsActive(static_cast<int>(v)))
            StopVoice(static_cast<int>(v));
    // Loops that wait sound as their clip has room, one a frame for each clip.
    for (size_t v = 0; v < mVoices.size(); ++v)
        if (mVoices[v].used && mVoices[v].waiting)
            WakeWaitingLoop(mVoices[v].clip);
}

// ---- inspection ----

std::vector<std::string> SoundEngine::CallLog() {
    // Returns a copy, so the caller can read it after the lock is released.
    std::lock_guard<std::mutex> lock(mMutex);
    return mCalls;
}

bool SoundEngine::IsSuspended() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mSuspended;
}

bool SoundEngine::IsGameObjectRegistered(GameObjectID id) {
    std::lock_guard<std::mutex> lock(mMutex);
    return mObjects.count(id) != 0;
}

std::string SoundEngine::GameObjectName(GameObjectID id) {
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mObjects.find(id);
    return it == mObjects.end() ? std::string() : it->second.name;
}

std::optional<std::array<float, 3>> SoundEngine::GameObjectPosition(GameObjectID id) {
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mObjects.find(id);
    // An empty result tells an unregistered object from one that stands at the origin.
    if (it == mObjects.end())
        return std::nullopt;
    return std::array<float, 3>{it->second.x, it->second.y, it->second.z};
}

std::vector<SoundEngine::PostedEvent> SoundEngine::PostedEvents() {
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<PostedEvent> out;
    out.reserve(mPostedCount);
    // Starts at the head, so the events come out oldest first even after the ring has wrapped.
    for (size_t i = 0; i < mPostedCount; ++i)
        out.push_back(mPosted[(mPostedHead + i) % kHistory]);
    return out;
}

size_t SoundEngine::CountPosted(std::string_view event, GameObjectID gameObject) {
    // Hashing touches no shared state, so it is done before locking.
    const uint64_t wanted = Hash(event);
    std::lock_guard<std::mutex> lock(mMutex);
    size_t count = 0;
    for (size_t i = 0; i < mPostedCount; ++i) {
        const PostedEvent& e = mPosted[(mPostedHead + i) % kHistory];
        // kGlobalObject counts posts on any object. Only the last kHistory posts can be counted,
        // as older ones have been overwritten.
        if ((gameObject == kGlobalObject || e.gameObject == gameObject) && Hash(e.name) == wanted)
            ++count;
    }
    return count;
}

std::optional<float> SoundEngine::GetRTPCValue(std::string_view name, GameObjectID gameObject) {
    std::lock_guard<std::mutex> lock(mMutex);
    // Looks up exactly this object; a value set globally is not used in its place.
    auto it = mRTPCs.find(ObjectKey(Hash(name), gameObject));
    if (it == mRTPCs.end())
        return std::nullopt;
    return it->second.second;
}

std::string SoundEngine::GetState(std::string_view group) {
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mStates.find(Hash(group));
    // An empty string means either that the state was never set or that it was set to an empty
    // name.
    return it == mStates.end() ? std::string() : it->second;
}

uint64_t SoundEngine::SuspendCount() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mSuspendCount;
}

uint64_t SoundEngine::RenderCount() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mRenderCount;
}

// Paused and waiting voices are listed as well. The pan is worked out from current positions, and
// music reports 0.
std::vector<SoundEngine::PlayingSound> SoundEngine::PlayingSounds() {
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<PlayingSound> out;
    for (const Voice& voice : mVoices) {
        if (!voice.used)
            continue;
        const std::string bus = voice.bus >= 0 ? mBuses[voice.bus] : std::string();
        out.push_back({mClips[voice.clip].name, bus, voice.object, voice.loop, voice.paused, VoiceGain(voice),
                       voice.group < 0 ? Pan(voice.object) : 0.0f});
    }
    return out;
}

float SoundEngine::BusGain(std::string_view bus) {
    std::lock_guard<std::mutex> lock(mMutex);
    const int index = BusIndex(bus);
    // -1 marks an unknown bus, which keeps it apart from a muted one at 0.
    return index < 0 ? -1.0f : mBusGains[index];
}

bool SoundEngine::HasEvent(std::string_view event) {
    std::lock_guard<std::mutex> lock(mMutex);
    return mEvents.count(Hash(event)) != 0;
}

bool SoundEngine::IsOutputOpen() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mOutput != nullptr;
}

void SoundEngine::Reset() {
    std::lock_guard<std::mutex> lock(mMutex);
    ResetLocked();
}

// Expects mMutex held. Voices stop and buffers go while the output is still open and the clips
// still exist; only then is the output closed and everything else emptied.
void SoundEngine::ResetLocked() {
    for (size_t v = 0; v < mVoices.size(); ++v)
        StopVoice(static_cast<int>(v));
    if (mOutput != nullptr) {
        for (const Clip& clip : mClips)
            mOutput->DeleteBuffer(clip.buffer);
        mOutput->Close();
    }
    mOutput = nullptr;
    // A fresh file hook forgets the base paths and the language, so both must be set again before
    // banks are loaded.
    mFiles = SoundFileHook{};
    mMemory = mStreams = mResolver = mMusic = false;
    mCalls.clear();
    // The records are cleared in place and not replaced, so their strings can go on using the room
    // reserved in the constructor.
    for (PostedEvent& record : mPosted)
        record.name.clear();
    mPostedHead = mPostedCount = 0;
    mObjects.clear();
    mListeners.clear();
    mEvents.clear();
    mReportedUnknown.clear();
    mClips.clear();
    mClipIndex.clear();
    mBuses.clear();
    mBusIndex.clear();
    mBusGains.clear();
    mParameters.clear();
    mGroups.clear();
    mBanks.clear();
    mVoices.clear();
    mSerial = 0;
    mRTPCs.clear();
    mStates.clear();
    mSuspended = false;
    mSuspendCount = 0;
    mRenderCount = 0;
    mNextPlaying = 1;
}
