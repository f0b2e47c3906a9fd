#include "core/EngineServices.h"

namespace {
// Constant-initialised: a table installed while libraries load is never overwritten.
const EngineServices* sServices = nullptr;
} // namespace

const EngineServices& EngineServices::Current() {
    static constexpr EngineServices kNone{};
    return sServices != nullptr ? *sServices : kNone;
}

void EngineServices::Install(const EngineServices* services) { sServices = services; }
