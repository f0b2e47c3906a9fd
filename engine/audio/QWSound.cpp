/*
 * Runs the sound engine from start-up to shutdown and offers static calls into it. Those calls
 * forward to the single SoundEngine instance and need no module object; the module itself holds
 * the device and bank ids and the list of registered game objects. Init starts the engine, loads
 * the banks and registers listener and emitter, Update places the listener and renders, and
 * Shutdown undoes the start-up. Other code takes ids from AddGO and returns them through RemoveGO.
 */
#include "audio/QWSound.h"

#include <algorithm>
#include <utility>

#include "audio/Audio.h"
#include "core/QWEngine.h"
#include "core/WindowPort.h"
#include "graphics/Camera.h"
#include "graphics/QWCameraController.h"

namespace {

SoundEngine& Engine() { return SoundEngine::Instance(); }

} // namespace

// The device and bank ids are copied and stay in the source too; the object list moves out.
QWSound::QWSound(QWSound&& other) noexcept
    : Module(other), mDevice(other.mDevice), mInitBank(other.mInitBank), mMasterBank(other.mMasterBank),
      mGameObjects(std::move(other.mGameObjects)) {}

QWSound& QWSound::operator=(QWSound&& other) noexcept {
    Module::operator=(other);
    mDevice = other.mDevice;
    mInitBank = other.mInitBank;
    mMasterBank = other.mMasterBank;
    mGameObjects = std::move(other.mGameObjects);
    return *this;
}

void QWSound::Init() {
    AudioInit();
    AudioRead();
}

// The listener moves before the render, so that the render uses its new place. Waking also comes
// first: after SuspendAudio, the next Update brings the engine back.
void QWSound::Update() {
    PlaceListenerAtCamera();
    WakeupFromSuspend();
    RenderAudio(true);
}

void QWSound::Shutdown() { AudioShutdown(); }

void QWSound::StopAll() {
    PostEvent("STOP_ALL", UniversalGOID());
    PostEvent("STOP_ALL", UniversalListener());
}

void QWSound::PlaceListenerAtCamera() {
    auto* cameras = QWEngine::Instance().Get<QWCameraController>();
    Camera* camera = cameras != nullptr ? cameras->GetMainCamera() : nullptr;
    int width = 0, height = 0;
    WindowPort::FrameSize(width, height);
    if (camera == nullptr || width <= 0 || height <= 0)
        return;
    camera->UpdateTransform();
    const glm::vec3 at = camera->GetTranslationVec3();
    SoundPosition position;
    // The scaling matches Audio::UpdatePosition. In a window 1920 wide, a camera at x = 960 puts
    // the listener at 100, and an entity at x = 1440 lies at 150.
    position.x = Audio::PixelsToAKPos_X(at.x, static_cast<float>(width));
    position.z = Audio::PixelsToAKPos_Y(at.y, static_cast<float>(height));
    SetPosition(UniversalListener(), position);
}

// Memory comes first, then streams, the device, the sound engine and music; AudioShutdown ends
// them in the opposite order.
void QWSound::AudioInit() {
    InitMemoryManager();
    CreateStreamManager();
    // The file hook serves the stream manager as its blocking device and, when none is set yet,
    // as its file-location resolver.
    if (!Engine().HasFileLocationResolver())
        Engine().SetFileLocationResolver(true);
    mDevice = Engine().CreateDevice();
    InitSoundEngine();
    InitMusicEngine();
}

void QWSound::AudioRead() {
    Engine().AddBasePath(kBasePath);
    SetCurrentLanguage(kLanguage);
    Report unloaded;
    LoadBank("Init.bnk", mInitBank, unloaded);
    LoadBank("Master_Bank.bnk", mMasterBank, unloaded);
    // The order matters: AddGO numbers from 0 on an empty list, so the listener must come first to
    // get 0 and the emitter second to get 1, the ids UniversalListener and UniversalGOID return.
    // An object added earlier would shift both.
    const GameObjectID listener = AddGO(UniversalListenerName().data());
    SetDefaultListeners(&listener, 1);
    AddGO(UniversalEmitterName().data());
}

// Objects go before the banks, and the banks go in reverse order of loading.
void QWSound::AudioShutdown() {
    UnregisterAllGameObj();
    mGameObjects.clear();
    UnloadBank(mMasterBank);
    UnloadBank(mInitBank);
    ClearBanks();
    TermMusicEngine();
    TermSoundEngine();
    Engine().TermFileHook();
    if (Engine().HasFileLocationResolver())
        Engine().SetFileLocationResolver(false);
    // Together with the zeroing below, this keeps a second shutdown from destroying the device
    // again.
    if (mDevice != 0)
        Engine().DestroyDevice();
    mDevice = 0;
    if (StreamManagerExists())
        DestroyStreamManager();
    TermMemoryManager();
}

QWSound::GameObjectID QWSound::AddGO(const char* name) {
    // One more than the last id in the list, which stays in rising order because RemoveGO erases
    // in place. With 0, 1, 2, 3, removing 2 makes the next id 4, but removing 3 makes it 3 again,
    // so an id must not be used after its removal.
    const GameObjectID id = mGameObjects.empty() ? 0 : mGameObjects.back() + 1;
    // A null name counts as empty and, as id 5, becomes _ID:5.
    std::string registered = name ? name : "";
    if (registered != UniversalEmitterName() && registered != UniversalListenerName())
        registered += "_ID:" + std::to_string(id);
    RegisterGameObj(id, registered);
    mGameObjects.push_back(id);
    return id;
}

void QWSound::RemoveGO(GameObjectID id) {
    UnregisterGameObj(id);
    auto it = std::find(mGameObjects.begin(), mGameObjects.end(), id);
    if (it != mGameObjects.end())
        mGameObjects.erase(it);
}

// The prefix is cut by length, not checked: PLAY_STEP gives STOP_STEP, PLAY_ gives STOP_, and
// BGM_SWITCH_PLAY gives STOP_WITCH_PLAY. The size check also keeps substr from throwing on a short
// name.
std::string QWSound::ConvertPlayToStop(std::string_view event) {
    if (event.size() < 5)
        return {};
    return "STOP_" + std::string(event.substr(5));
}

void QWSound::PlayTestTrack() { PostEvent("PLAY_INTROTRACK", UniversalGOID()); }
void QWSound::StopTestTrack() { PostEvent("STOP_INTROTRACK", UniversalGOID()); }
void QWSound::TurnUpTestTrack() { PostEvent("INCREASE_VOICE_VOLUME_BGM_TEST", UniversalGOID()); }
void QWSound::TurnDownTestTrack() { PostEvent("RESET_VOICE_VOLUME_BGM_TEST", UniversalGOID()); }
void QWSound::PlayTestTrack_W_Switches() { PostEvent("BGM_SWITCH_PLAY", UniversalGOID()); }

// The enum value is the index into the table, so both must keep the same order. The range check
// stops other integers cast to the enum.
void QWSound::TestSwitch(TestSwitches value) {
    static const char* const kEvents[] = {"BGM_SET_SWITCH_NORMAL", "BGM_SET_SWITCH_SPOOKY", "BGM_SET_SWITCH_BRIGHT"};
    if (value >= Normal && value <= Bright)
        PostEvent(kEvents[value], UniversalGOID());
}

// ---- the sound engine ----

void QWSound::InitMemoryManager() { Engine().InitMemory(); }
void QWSound::TermMemoryManager() { Engine().TermMemory(); }
void QWSound::CreateStreamManager() { Engine().CreateStreams(); }
void QWSound::DestroyStreamManager() { Engine().DestroyStreams(); }
bool QWSound::StreamManagerExists() { return Engine().StreamsExist(); }
void QWSound::SetCurrentLanguage(std::string_view language) { Engine().SetCurrentLanguage(language); }
void QWSound::InitSoundEngine() { Engine().Init(); }
void QWSound::TermSoundEngine() { Engine().Term(); }
void QWSound::InitMusicEngine() { Engine().InitMusic(); }
void QWSound::TermMusicEngine() { Engine().TermMusic(); }
bool QWSound::LoadBank(std::string_view name, BankID& id, Report& report) {
    return Engine().LoadBank(name, id, report);
}
void QWSound::UnloadBank(BankID id) { Engine().UnloadBank(id); }
void QWSound::ClearBanks() { Engine().ClearBanks(); }
void QWSound::RegisterGameObj(GameObjectID id, std::string_view name) { Engine().RegisterGameObj(id, name); }
void QWSound::UnregisterGameObj(GameObjectID id) { Engine().UnregisterGameObj(id); }
void QWSound::UnregisterAllGameObj() { Engine().UnregisterAllGameObj(); }

void QWSound::SetDefaultListeners(const GameObjectID* ids, size_t count) { Engine().SetDefaultListeners(ids, count); }

void QWSound::SetPosition(GameObjectID id, const SoundPosition& position) {
    Engine().SetPosition(id, position.x, position.y, position.z);
}

// Events from Audio, StopAll and the test operations all pass through here to the engine.
QWSound::PlayingID QWSound::PostEvent(std::string_view event, GameObjectID gameObject, uint32_t flags) {
    return Engine().PostEvent(event, gameObject, flags);
}

void QWSound::SetRTPCValue(std::string_view name, float value, GameObjectID gameObject, int32_t) {
    Engine().SetRTPCValue(name, value, gameObject);
}

void QWSound::SetState(std::string_view group, std::string_view state) { Engine().SetState(group, state); }
void QWSound::Suspend(bool) { Engine().Suspend(); }
void QWSound::WakeupFromSuspend() { Engine().WakeupFromSuspend(); }
void QWSound::RenderAudio(bool) { Engine().RenderAudio(); }

// ---- inspection ----

std::vector<std::string> QWSound::CallLog() { return Engine().CallLog(); }
bool QWSound::IsSuspended() { return Engine().IsSuspended(); }
bool QWSound::IsGameObjectRegistered(GameObjectID id) { return Engine().IsGameObjectRegistered(id); }
std::string QWSound::GameObjectName(GameObjectID id) { return Engine().GameObjectName(id); }
std::optional<std::array<float, 3>> QWSound::GameObjectPosition(GameObjectID id) {
    return Engine().GameObjectPosition(id);
}
std::vector<QWSound::PostedEvent> QWSound::PostedEvents() { return Engine().PostedEvents(); }

size_t QWSound::CountPosted(std::string_view event, GameObjectID gameObject) {
    return Engine().CountPosted(event, gameObject);
}

std::optional<float> QWSound::GetRTPCValue(std::string_view name, GameObjectID gameObject) {
    return Engine().GetRTPCValue(name, gameObject);
}

std::string QWSound::GetState(std::string_view group) { return Engine().GetState(group); }
uint64_t QWSound::SuspendCount() { return Engine().SuspendCount(); }
uint64_t QWSound::RenderCount() { return Engine().RenderCount(); }
std::vector<QWSound::PlayingSound> QWSound::PlayingSounds() { return Engine().PlayingSounds(); }
bool QWSound::HasEvent(std::string_view event) { return Engine().HasEvent(event); }
// Resets the engine alone; a module object keeps its device and bank ids and its object list.
void QWSound::ResetForTests() { Engine().Reset(); }
