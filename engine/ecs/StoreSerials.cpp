/*
 * Maps serial numbers to store pointers in one registry shared by the whole program, with each
 * access made under its mutex.
 */
#include "ecs/StoreSerials.h"

#include <mutex>
#include <unordered_map>

namespace {
struct Registry {
    std::mutex mutex;
    std::unordered_map<uint64_t, ECS*> stores;
    uint64_t next = 1;
};
Registry& Stores() {
    // Built on first use, so a store registered during static initialisation still finds it ready.
    static Registry registry;
    return registry;
}
} // namespace

uint64_t StoreSerials::Register(ECS* store) {
    Registry& registry = Stores();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // Counting starts at 1 and never goes back: after 1 and 2 are given out and 1 is unregistered,
    // the next is 3. Serial 0 therefore finds null.
    const uint64_t serial = registry.next++;
    registry.stores.emplace(serial, store);
    return serial;
}

void StoreSerials::Unregister(uint64_t serial) {
    Registry& registry = Stores();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.stores.erase(serial);
}

ECS* StoreSerials::Find(uint64_t serial) {
    Registry& registry = Stores();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto found = registry.stores.find(serial);
    return found == registry.stores.end() ? nullptr : found->second;
}
