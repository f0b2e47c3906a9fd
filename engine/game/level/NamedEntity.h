#pragma once
#include <cstdint>

class ECS;

// The id of the entity of one name in one store, for code that asks every frame. The name is looked up
// only when the store changed or the entity went away, and while there is none, once every
// kRetryFrames calls.
class NamedEntity {
public:
    // `name` must outlive the object (a string literal).
    explicit NamedEntity(const char* name) : mName(name) {}

    // The entity's id, or 0 when the store has none of that name.
    unsigned Find(ECS& ecs);
    // Takes `id` as the entity of the name in `ecs` (one just built under it), without a lookup.
    void Remember(ECS& ecs, unsigned id);

private:
    static constexpr int kRetryFrames = 30;

    const char* mName;
    const ECS* mStore = nullptr;
    std::uint64_t mStoreSerial = 0;
    unsigned mId = 0;
    unsigned mSerial = 0;
    int mRetry = 0;
};
