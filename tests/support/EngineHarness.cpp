#include "support/EngineHarness.h"

#include <algorithm>

#include "../../launcher/Modules.h"
#include "audio/QWSound.h"
#include "audio/SoundOutput.h"
#include "core/Input.h"
#include "core/InputBackend.h"
#include "core/QWControllerInput.h"
#include "core/Time.h"
#include "core/WindowPort.h"
#include "editor/ChangeLog.h"
#include "game/ItemDrops.h"
#include "graphics/Texture.h"
#include "registration/Wiring.h"

namespace qwtest {
namespace {

// Writes down the names the launcher registers, in its order.
class NameRecorder : public IEngine {
public:
    void Add(Module*, std::string_view name) override { names.emplace_back(name); }
    Module* Get(std::string_view) const override { return nullptr; }
    void Init() override {}
    void Update(float) override {}
    void Shutdown() override {}

    std::vector<std::string> names;
};

const std::vector<std::string>& LauncherOrder() {
    static const std::vector<std::string> order = [] {
        NameRecorder recorder;
        RegisterModules(recorder, []<class T>() -> Module* { return nullptr; });
        return recorder.names;
    }();
    return order;
}

// The place of the module in the launcher's list counted from 1, or 0 when it is not there.
size_t LauncherRank(std::string_view name) {
    const std::vector<std::string>& order = LauncherOrder();
    const auto found = std::find(order.begin(), order.end(), name);
    return found == order.end() ? 0 : static_cast<size_t>(found - order.begin()) + 1;
}

} // namespace

EngineHarness::EngineHarness() {
    QWEngine::ClearRegistryForTests();
    // The test program wired the engine before its first test; a test before this one may have
    // emptied or replaced a slot.
    Wire(QWEngine::Instance());
}

EngineHarness::~EngineHarness() {
    QWEngine::ClearRegistryForTests();
    for (auto entry = mEntries.rbegin(); entry != mEntries.rend(); ++entry)
        if (entry->owned)
            delete entry->module;

    // The sound engine closes the output it holds before the output is uninstalled.
    QWSound::ResetForTests();
    SoundOutput::slot.Reset();
    InputBackend::slot.Reset();
    Input::ResetForTests();
    QWControllerInput::ResetForTests();
    WindowPort::slot.Reset();
    Time::SetClockSource(nullptr);
    Time::ResetForTests();
    Texture::SetTaskRunner(nullptr);
    ChangeLog::ClearForTests();
    // Only the system module starts the drop table, and a test may have started or shifted it.
    ItemDrops::ClearForTests();
    QWEngine::editor = false;
    // Every slot the test replaced gets the game's side back.
    Wire(QWEngine::Instance());
}

void EngineHarness::Register(Module* module, std::string_view name, bool owned) {
    size_t rank = LauncherRank(name);
    if (rank == 0 && mLastRank != 0)
        rank = mLastRank;
    mLastRank = rank;
    auto after = std::upper_bound(mEntries.begin(), mEntries.end(), rank,
                                  [](size_t r, const Entry& entry) { return r < entry.rank; });
    const bool last = after == mEntries.end();
    mEntries.insert(after, Entry{module, std::string(name), owned, rank});
    if (last) {
        QWEngine::Instance().Add(module, name);
        return;
    }
    // Registered again in order, as the registry only appends.
    QWEngine::ClearRegistryForTests();
    for (const Entry& entry : mEntries)
        QWEngine::Instance().Add(entry.module, entry.name);
}

void EngineHarness::LoadAndInit() {
    for (const Entry& entry : mEntries)
        entry.module->Load();
    for (const Entry& entry : mEntries)
        entry.module->Init();
}

} // namespace qwtest
