#pragma once
#include <atomic>
#include <cstddef>
#include <string_view>

#include "core/Module.h"

// The engine singleton's interface: an ordered registry of modules found by name.
class IEngine {
public:
    IEngine() { ForgetTypedLookups(); }
    virtual void Add(Module* module, std::string_view name) = 0;
    virtual Module* Get(std::string_view name) const = 0;
    virtual void Init() = 0;
    virtual void Update(float) = 0;
    virtual void Shutdown() = 0;
    virtual ~IEngine() {}

    // Typed lookup: null when no module has T's name or the module under it is not a T. The answer
    // is kept per type until the registry changes, so a lookup in a hot loop costs one load.
    template <class T>
    T* Get() {
        static const size_t slot = NextTypedSlot();
        if (slot >= kTypedSlots)
            return Resolve<T>();
        const void* known = mTyped[slot].load(std::memory_order_acquire);
        if (known != Unknown())
            return static_cast<T*>(static_cast<Module*>(const_cast<void*>(known)));
        T* found = Resolve<T>();
        mTyped[slot].store(static_cast<Module*>(found), std::memory_order_release);
        return found;
    }

protected:
    // Forgets every typed answer; the registry calls it whenever it changes.
    void ForgetTypedLookups() {
        for (auto& entry : mTyped)
            entry.store(Unknown(), std::memory_order_release);
    }

private:
    static constexpr size_t kTypedSlots = 128;
    // A new slot for a module type (defined with the engine).
    static size_t NextTypedSlot();
    static const void* Unknown() {
        static const char unknown = 0;
        return &unknown;
    }
    template <class T>
    T* Resolve() {
        const auto name = T::Name();
        return dynamic_cast<T*>(Get(std::string_view(name)));
    }

    std::atomic<const void*> mTyped[kTypedSlots];
};
