#pragma once
#include <cstdint>

class ECS;

// Serial numbers of the living stores. A serial is never handed out twice, so a handle that names a
// store by serial cannot reach a newer store built at the same address.
class StoreSerials {
public:
    static uint64_t Register(ECS* store);
    static void Unregister(uint64_t serial);
    // The living store with that serial, or null.
    static ECS* Find(uint64_t serial);
};
