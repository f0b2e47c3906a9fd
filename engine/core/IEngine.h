#pragma once
#include <string_view>

#include "core/Module.h"

// The engine singleton's interface: an ordered registry of modules found by name.
class IEngine {
public:
    virtual void Add(Module* module, std::string_view name) = 0;
    virtual Module* Get(std::string_view name) const = 0;
    virtual void Init() = 0;
    virtual void Update(float) = 0;
    virtual void Shutdown() = 0;
    virtual ~IEngine() {}

    // Typed lookup: null when no module has T's name or the module under it is not a T.
    template <class T>
    T* Get() {
        const auto name = T::Name();
        return dynamic_cast<T*>(Get(std::string_view(name)));
    }
};
