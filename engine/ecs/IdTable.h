#pragma once
#include <cstddef>
#include <unordered_map>
#include <vector>

// A value per entity id, found in constant time. Ids below kDenseLimit live in pages of kPageSize
// values, made on first write; the rare larger id goes to a hash table, so a stray huge id costs one
// entry, not gigabytes. Reads never allocate; a value never written reads as V{}. Pages never move
// their values, so a reference stays valid until the table is cleared.
template <class V>
class IdTable {
public:
    static constexpr unsigned kPageBits = 10;
    static constexpr unsigned kPageSize = 1u << kPageBits;
    static constexpr unsigned kDenseLimit = 1u << 22;

    // The id's value, or null when nothing was ever written there.
    V* Find(unsigned id) {
        if (id >= kDenseLimit) {
            auto found = mHigh.find(id);
            return found == mHigh.end() ? nullptr : &found->second;
        }
        const unsigned page = id >> kPageBits;
        if (page >= mPages.size() || mPages[page].empty())
            return nullptr;
        return &mPages[page][id & (kPageSize - 1)];
    }
    const V* Find(unsigned id) const { return const_cast<IdTable*>(this)->Find(id); }

    // The id's value, made (as V{}) when missing.
    V& At(unsigned id) {
        const unsigned page = id >> kPageBits;
        if (id < kDenseLimit && page < mPages.size() && !mPages[page].empty()) [[likely]]
            return mPages[page][id & (kPageSize - 1)];
        return Make(id);
    }

    // Calls f(id, value) for every slot that has storage, ascending for the paged ids.
    template <class F>
    void ForEach(F&& f) const {
        for (size_t page = 0; page < mPages.size(); ++page)
            for (size_t i = 0; i < mPages[page].size(); ++i)
                f(static_cast<unsigned>((page << kPageBits) + i), mPages[page][i]);
        for (const auto& [id, value] : mHigh)
            f(id, value);
    }

    void Clear() {
        mPages.clear();
        mHigh.clear();
    }

private:
    [[gnu::noinline]] V& Make(unsigned id) {
        if (id >= kDenseLimit)
            return mHigh[id];
        const unsigned page = id >> kPageBits;
        if (page >= mPages.size())
            mPages.resize(page + 1);
        if (mPages[page].empty())
            mPages[page].resize(kPageSize);
        return mPages[page][id & (kPageSize - 1)];
    }

    std::vector<std::vector<V>> mPages;
    std::unordered_map<unsigned, V> mHigh;
};
