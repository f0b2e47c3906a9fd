#pragma once
#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

// A small value per entity id, found with one bounds check and one load: ids below kDenseLimit index
// one flat array, grown by doubling past the largest id written; the rare larger id goes to a hash
// table. Reads
// never allocate; a value never written reads as V{}. Values move when the array grows, so no
// reference is kept across a write of a new id.
template <class V>
class FlatIdTable {
public:
    static constexpr unsigned kDenseLimit = 1u << 22;

    // The id's value, or null when nothing was ever written there.
    V* Find(unsigned id) {
        if (id < mDense.size()) [[likely]]
            return &mDense[id];
        if (id < kDenseLimit)
            return nullptr;
        auto found = mHigh.find(id);
        return found == mHigh.end() ? nullptr : &found->second;
    }
    const V* Find(unsigned id) const { return const_cast<FlatIdTable*>(this)->Find(id); }
    // The id's value; V{} when never written.
    V Get(unsigned id) const {
        if (id < mDense.size()) [[likely]]
            return mDense[id];
        const V* found = id < kDenseLimit ? nullptr : Find(id);
        return found != nullptr ? *found : V{};
    }

    // The id's value, made (as V{}) when missing.
    V& At(unsigned id) {
        if (id < mDense.size()) [[likely]]
            return mDense[id];
        return Make(id);
    }

    // Calls f(id, value) for every id with storage, ascending below kDenseLimit.
    template <class F>
    void ForEach(F&& f) const {
        for (size_t id = 0; id < mDense.size(); ++id)
            f(static_cast<unsigned>(id), mDense[id]);
        for (const auto& [id, value] : mHigh)
            f(id, value);
    }

private:
    [[gnu::noinline]] V& Make(unsigned id) {
        if (id >= kDenseLimit)
            return mHigh[id];
        // Doubling, so that the ids after it (written in ascending order, as new entities come) find
        // their place without coming here again.
        const size_t size =
            std::min<size_t>(std::max<size_t>({static_cast<size_t>(id) + 1, mDense.size() * 2, 64}), kDenseLimit);
        mDense.resize(size);
        return mDense[id];
    }

    std::vector<V> mDense;
    std::unordered_map<unsigned, V> mHigh;
};
