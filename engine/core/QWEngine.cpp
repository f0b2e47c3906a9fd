#include "core/QWEngine.h"

#include <cstring>

#include "core/EventList.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Time.h"
#include "core/Trace.h"
#include "core/WindowPort.h"

bool QWEngine::editor = false;
constinit Slot<void()> QWEngine::fillProcessTables{"process tables"};
constinit Slot<void(IEngine&)> QWEngine::suspendSound{"sound suspension"};

IEngine& QWEngine::Instance() {
    static QWEngine engine;
    return engine;
}

size_t IEngine::NextTypedSlot() {
    static std::atomic<size_t> next{0};
    return next.fetch_add(1);
}

void QWEngine::ClearRegistryForTests() {
    auto& engine = static_cast<QWEngine&>(Instance());
    engine.mModules.clear();
    engine.ForgetTypedLookups();
    engine.mTitleSet = false;
}

void QWEngine::Add(Module* module, std::string_view name) {
    if (module == nullptr) {
        Log::Line() << "QWEngine: ignored a null module registered as \"" << name << "\"";
        return;
    }
    module->SetParent(this);
    mModules.emplace_back(module, std::string(name));
    ForgetTypedLookups();
}

Module* QWEngine::Get(std::string_view name) const {
    for (const auto& entry : mModules) {
        if (entry.second.size() == name.size() && std::memcmp(entry.second.data(), name.data(), name.size()) == 0)
            return entry.first;
    }
    return nullptr;
}

void QWEngine::Init() {
    mTitleSet = false;
    // Process-wide tables and the random seed come before the modules load.
    Trace::Init();
    EventList::Instance();
    EventList::Init();
    if (auto fill = fillProcessTables.Get())
        fill();
    Random::RandomInit();

    for (size_t i = 0; i < mModules.size(); ++i)
        mModules[i].first->Load();
    for (size_t i = 0; i < mModules.size(); ++i)
        mModules[i].first->Init();

    Log::Line() << "QWEngine: Init";
}

void QWEngine::Update(float) {
    // Every frame: standard output only, the editor's console would show nothing else.
    Log::WriteUnkept("QWEngine: Update");
    Log::WriteUnkept("Error: This is an example error to demonstrate error write out capabilities");

    // The title never changes: it is written to the window once.
    WindowPort& window = *WindowPort::slot.Get();
    if (!mTitleSet && window.HasWindow()) {
        window.SetTitle("Runeflare");
        mTitleSet = true;
    }

    // The window's size is read once here and shared by every module for the frame.
    WindowPort::BeginFrame();
    struct FrameEnd {
        ~FrameEnd() { WindowPort::EndFrame(); }
    } frameEnd;
    for (size_t i = 0; i < mModules.size(); ++i) {
        int width = 1, height = 1;
        if (WindowPort::slot.Get()->HasWindow())
            WindowPort::FrameSize(width, height);
        if (width != 0 && height != 0) {
            mModules[i].first->Update();
        } else {
            // Minimised: keep the sound engine asleep, the events flowing and the clock running.
            if (auto suspend = suspendSound.Get())
                suspend(*this);
            WindowPort::slot.Get()->PollEvents();
            Time::UpdateDeltaTime();
            // The events may have brought the window back.
            WindowPort::RefreshFrameSize();
        }
    }
}

void QWEngine::Shutdown() {
    EventList::Shutdown();
    Log::Line() << "QWEngine: Shutdown";
    for (size_t i = 0; i < mModules.size(); ++i)
        mModules[i].first->Unload();
    for (size_t i = mModules.size(); i-- > 0;)
        mModules[i].first->Shutdown();
}
