#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "core/Action.h"
#include "core/Module.h"

// Two event tables keyed by a 32-bit code; nothing fills or raises them yet.
class QWInputEvent : public Module {
public:
    static std::string Name() { return "QWInputEvent"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;

    std::map<std::int32_t, Action<int>> mKeyEvents;
    std::map<std::int32_t, Action<int>> mButtonEvents;
};
