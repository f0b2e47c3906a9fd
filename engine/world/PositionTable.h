#pragma once
#include <cstdint>
#include <vector>

// Scratch map from a cell position to an int, for the grid searches. Open addressing with a stamp
// per slot: Reset forgets every entry at once, and once the table has grown to the largest search it
// allocates nothing more.
class PositionTable {
public:
    // Forgets every entry.
    void Reset() {
        if (++mStamp == 0) {
            for (Slot& slot : mSlots)
                slot.stamp = 0;
            mStamp = 1;
        }
        mCount = 0;
    }

    // The value at (x, y), or null when there is none.
    int* Find(int x, int y) {
        if (mSlots.empty())
            return nullptr;
        const std::uint64_t key = Key(x, y);
        for (size_t i = Hash(key) & mMask;; i = (i + 1) & mMask) {
            Slot& slot = mSlots[i];
            if (slot.stamp != mStamp)
                return nullptr;
            if (slot.key == key)
                return &slot.value;
        }
    }

    // The value at (x, y), made `initial` when there was none.
    int& At(int x, int y, int initial) {
        if ((mCount + 1) * 2 > mSlots.size())
            Grow();
        const std::uint64_t key = Key(x, y);
        for (size_t i = Hash(key) & mMask;; i = (i + 1) & mMask) {
            Slot& slot = mSlots[i];
            if (slot.stamp != mStamp) {
                slot = Slot{key, mStamp, initial};
                ++mCount;
                return slot.value;
            }
            if (slot.key == key)
                return slot.value;
        }
    }

private:
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t stamp = 0;
        int value = 0;
    };

    static std::uint64_t Key(int x, int y) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
    }
    static size_t Hash(std::uint64_t key) {
        key ^= key >> 33;
        key *= 0xff51afd7ed558ccdull;
        key ^= key >> 33;
        return static_cast<size_t>(key);
    }

    void Grow() {
        std::vector<Slot> old;
        old.swap(mSlots);
        mSlots.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
        mMask = mSlots.size() - 1;
        const std::uint32_t stamp = mStamp;
        mCount = 0;
        for (const Slot& slot : old) {
            if (slot.stamp != stamp)
                continue;
            for (size_t i = Hash(slot.key) & mMask;; i = (i + 1) & mMask) {
                if (mSlots[i].stamp != stamp) {
                    mSlots[i] = slot;
                    ++mCount;
                    break;
                }
            }
        }
    }

    std::vector<Slot> mSlots;
    size_t mMask = 0;
    size_t mCount = 0;
    std::uint32_t mStamp = 1;
};
