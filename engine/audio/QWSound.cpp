#include "audio/QWSound.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

namespace {

constexpr size_t kHistory = 1024;

std::string Folded(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The sound layer's state. Sound calls may come from worker threads, so it is locked.
struct SoundLayer {
    std::mutex mutex;
    std::map<QWSound::GameObjectID, std::string> objects;
    std::deque<QWSound::PostedEvent> posted;
    std::map<std::pair<std::string, QWSound::GameObjectID>, float> parameters;
    std::map<std::string, std::string> states;
    bool suspended = false;
    uint64_t suspendCount = 0;
    uint64_t renderCount = 0;
    QWSound::PlayingID nextPlaying = 1;
};

SoundLayer& Layer() {
    static SoundLayer layer;
    return layer;
}

} // namespace

void QWSound::Init() {
    AddGO(UniversalListenerName().data());
    AddGO(UniversalEmitterName().data());
}

void QWSound::Update() {
    WakeupFromSuspend();
    RenderAudio(true);
}

void QWSound::Shutdown() {
    UnregisterAllGameObj();
    mGameObjects.clear();
}

QWSound::GameObjectID QWSound::AddGO(const char* name) {
    const GameObjectID id = mGameObjects.empty() ? 0 : mGameObjects.back() + 1;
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

std::string QWSound::ConvertPlayToStop(std::string_view event) {
    if (event.empty())
        return {};
    return "STOP_" + std::string(event.size() > 5 ? event.substr(5) : std::string_view());
}

QWSound::PlayingID QWSound::PostEvent(std::string_view event, GameObjectID gameObject) {
    SoundLayer& layer = Layer();
    std::lock_guard<std::mutex> lock(layer.mutex);
    layer.posted.push_back({std::string(event), gameObject});
    if (layer.posted.size() > kHistory)
        layer.posted.pop_front();
    PlayingID id = layer.nextPlaying++;
    if (layer.nextPlaying == InvalidPlayingID)
        layer.nextPlaying = 1;
    return id;
}

void QWSound::SetRTPCValue(std::string_view name, float value, GameObjectID gameObject, int32_t) {
    SoundLayer& layer = Layer();
    std::lock_guard<std::mutex> lock(layer.mutex);
    layer.parameters[{Folded(name), gameObject}] = value;
}

void QWSound::SetState(std::string_view group, std::string_view state) {
    SoundLayer& layer = Layer();
    std::lock_guard<std::mutex> lock(layer.mutex);
    layer.states[Folded(group)] = std::string(state);
}

void QWSound::Suspend(bool) {
    SoundLayer& layer = Layer();
    std::lock_guard<std::mutex> lock(layer.mutex);
    layer.suspended = true;
    ++layer.suspendCount;
}

void QWSound::WakeupFromSuspend() {
    SoundLayer& layer = Layer();
    std::lock_guard<std::mutex> lock(layer.mutex);
    layer.suspended = false;
}

void QWSound::RenderAudio(bool) {
    SoundLayer& layer = Layer();
    std::lock_guard<std::mutex> lock(layer.mutex);
    if (!layer.suspended)
        ++layer.renderCount;
}

void QWSound::RegisterGameObj(GameObjectID id, std::string_view name) {
    SoundLayer& layer = Layer();
    std::lock_guard<std::mutex> lock(layer.mutex);
    layer.objects[id] = std::string(name);
}

void QWSound::UnregisterGameObj(GameObjectID id) {
    SoundLayer& layer = Layer();
    std::lock_guard<std::mutex> lock(layer.mutex);
    layer.objects.erase(id);
}

void QWSound::UnregisterAllGameObj() {
    SoundLayer& layer = Layer();
    std::lock_guard<std::mutex> lock(layer.mutex);
    layer.objects.clear();
}

bool QWSound::IsSuspended() {
    SoundLayer& layer = Layer();
    std::lock_guard<std::mutex> lock(layer.mutex);
    return layer.suspended;
}

bool QWSound::IsGameObjectRegistered(GameObjectID id) {
    SoundLayer& layer = Layer();
    std::lock_guard<std::mutex> lock(layer.mutex);
    return layer.objects.count(id) != 0;
}

std::string QWSound::GameObjectName(GameObjectID id) {
    SoundLayer& layer = Layer();
    std::lock_guard<std::mutex> lock(layer.mutex);
    auto it = layer.objects.find(id);
    return it == layer.objects.end() ? std::string() : it->second;
}

std::vector<QWSound::PostedEvent> QWSound::PostedEvents() {
    SoundLayer& layer = Layer();
    std::lock_guard<std::mutex> lock(layer.mutex);
    return {layer.posted.begin(), layer.posted.end()};
}

size_t QWSound::CountPosted(std::string_view event, GameObjectID gameObject) {
    const std::string wanted = Folded(event);
    SoundLayer& layer = Layer();
    std::lock_guard<std::mutex> lock(layer.mutex);
    return static_cast<size_t>(std::count_if(layer.posted.begin(), layer.posted.end(), [&](const PostedEvent& e) {
        return (gameObject == GlobalObject || e.gameObject == gameObject) && Folded(e.name) == wanted;
    }));
}

std::optional<float> QWSound::GetRTPCValue(std::string_view name, GameObjectID gameObject) {
    SoundLayer& layer = Layer();
    std::lock_guard<std::mutex> lock(layer.mutex);
    auto it = layer.parameters.find({Folded(name), gameObject});
    if (it == layer.parameters.end())
        return std::nullopt;
    return it->second;
}

std::string QWSound::GetState(std::string_view group) {
    SoundLayer& layer = Layer();
    std::lock_guard<std::mutex> lock(layer.mutex);
    auto it = layer.states.find(Folded(group));
    return it == layer.states.end() ? std::string() : it->second;
}

uint64_t QWSound::SuspendCount() {
    SoundLayer& layer = Layer();
    std::lock_guard<std::mutex> lock(layer.mutex);
    return layer.suspendCount;
}

uint64_t QWSound::RenderCount() {
    SoundLayer& layer = Layer();
    std::lock_guard<std::mutex> lock(layer.mutex);
    return layer.renderCount;
}

void QWSound::ResetForTests() {
    SoundLayer& layer = Layer();
    std::lock_guard<std::mutex> lock(layer.mutex);
    layer.objects.clear();
    layer.posted.clear();
    layer.parameters.clear();
    layer.states.clear();
    layer.suspended = false;
    layer.suspendCount = 0;
    layer.renderCount = 0;
    layer.nextPlaying = 1;
}
