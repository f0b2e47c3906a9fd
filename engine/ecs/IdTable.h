#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "ecs/ComponentPages.h"

// A value per entity id, found in constant time. Ids below kDenseLimit live in pages of kPageSize
// values, made on first write (their memory comes from ComponentPages, so a table made after another
// one is gone reuses its memory); the rare larger id goes to a hash table, so a stray huge id costs
// one entry, not gigabytes. Reads never allocate; a value never written reads as V{}. Pages never
// move their values, so a reference stays valid until the table is cleared.
template <class V>
class IdTable {
public:
    static constexpr unsigned kPageBits = 10;
    static constexpr unsigned kPageSize = 1u << kPageBits;
    static constexpr unsigned kDenseLimit = 1u << 22;
    static_assert(alignof(V) <= ComponentPages::kAlignment, "a page is not aligned enough for this type");

    IdTable() = default;
    IdTable(const IdTable& other) { *this = other; }
    IdTable& operator=(const IdTable& other) {
        if (this == &other)
            return *this;
        Clear();
        mPages.resize(other.mPages.size(), nullptr);
        for (size_t page = 0; page < other.mPages.size(); ++page) {
            if (other.mPages[page] == nullptr)
                continue;
            V* values = static_cast<V*>(ComponentPages::Take(kPageBytes));
            std::uninitialized_copy_n(other.mPages[page], kPageSize, values);
            mPages[page] = values;
        }
        mHigh = other.mHigh;
        return *this;
    }
    ~IdTable() { Clear(); }

    // The id's value, or null when nothing was ever written there.
    V* Find(unsigned id) {
        if (id >= kDenseLimit) {
            auto found = mHigh.find(id);
            return found == mHigh.end() ? nullptr : &found->second;
        }
        const unsigned page = id >> kPageBits;
        if (page >= mPages.size() || mPages[page] == nullptr)
            return nullptr;
        return &mPages[page][id & (kPageSize - 1)];
    }
    const V* Find(unsigned id) const { return const_cast<IdTable*>(this)->Find(id); }

    // The id's value, made (as V{}) when missing.
    V& At(unsigned id) {
        // Pages exist only below kDenseLimit, so a page in range is a dense id.
        const unsigned page = id >> kPageBits;
        if (page < mPages.size() && mPages[page] != nullptr) [[likely]]
            return mPages[page][id & (kPageSize - 1)];
        return Make(id);
    }

    // Calls f(id, value) for every slot that has storage, ascending for the paged ids.
    template <class F>
    void ForEach(F&& f) const {
        for (size_t page = 0; page < mPages.size(); ++page)
            if (mPages[page] != nullptr)
                for (size_t i = 0; i < kPageSize; ++i)
                    f(static_cast<unsigned>((page << kPageBits) + i), mPages[page][i]);
        for (const auto& [id, value] : mHigh)
            f(id, value);
    }

    void Clear() {
        for (V* page : mPages) {
            if (page == nullptr)
                continue;
            std::destroy_n(page, kPageSize);
            ComponentPages::Give(page, kPageBytes);
        }
        mPages.clear();
        mHigh.clear();
    }

private:
    static constexpr std::size_t kPageBytes = sizeof(V) * kPageSize;

    [[gnu::noinline]] V& Make(unsigned id) {
        if (id >= kDenseLimit)
            return mHigh[id];
        const unsigned page = id >> kPageBits;
        if (page >= mPages.size())
            mPages.resize(page + 1, nullptr);
        if (mPages[page] == nullptr) {
            V* values = static_cast<V*>(ComponentPages::Take(kPageBytes));
            std::uninitialized_value_construct_n(values, kPageSize);
            mPages[page] = values;
        }
        return mPages[page][id & (kPageSize - 1)];
    }

    std::vector<V*> mPages;
    std::unordered_map<unsigned, V> mHigh;
};
