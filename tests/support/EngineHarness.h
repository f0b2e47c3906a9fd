#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/QWEngine.h"

namespace qwtest {

// The module classes a harness starts with: `EngineHarness engine{Modules<QWSys, QWSceneManager>()}`.
template <class... T>
struct Modules {};

// The global engine for one test. It registers the modules a test names, always in the order the
// launcher registers them (a class the launcher does not know goes right after the one added before
// it), and owns the ones it creates. When it ends it empties the registry, deletes its modules and
// puts back every global a test may have changed: the input backend and input state, the window
// port, the sound engine and output, the clock, the texture task runner, the editor flag, and every
// slot Wire fills. A fake the test installs must outlive the harness: declare it before the harness.
class EngineHarness {
public:
    EngineHarness();
    template <class... T>
    explicit EngineHarness(Modules<T...>) : EngineHarness() {
        (Add<T>(), ...);
    }
    ~EngineHarness();
    EngineHarness(const EngineHarness&) = delete;
    EngineHarness& operator=(const EngineHarness&) = delete;

    // A new T made and owned by the harness (or the one already registered under T's name).
    template <class T>
    T& Add() {
        if (T* known = QWEngine::Instance().Get<T>())
            return *known;
        T* module = new T();
        Register(module, T::Name(), true);
        return *module;
    }
    // The test's own object, registered under T's name; the test keeps it.
    template <class T>
    T& Add(T& module) {
        Register(&module, T::Name(), false);
        return module;
    }

    // The registered T (the test asked for it, so it is there).
    template <class T>
    T& Get() const {
        return *QWEngine::Instance().Get<T>();
    }
    IEngine& Engine() const { return QWEngine::Instance(); }

    // Every registered module's Load, then every Init, in registration order, as the engine starts.
    void LoadAndInit();

private:
    struct Entry {
        Module* module;
        std::string name;
        bool owned;
        size_t rank; // place in the launcher's list, counted from 1
    };
    void Register(Module* module, std::string_view name, bool owned);

    std::vector<Entry> mEntries;
    size_t mLastRank = 0;
};

} // namespace qwtest
