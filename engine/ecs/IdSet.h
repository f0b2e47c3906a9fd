#pragma once
#include <bit>
#include <cstdint>
#include <set>
#include <vector>

// An ordered set of entity ids with constant-time insert, erase and test, walked in ascending order.
// Ids below kDenseLimit are bits in a word array (a walk costs one word per 64 ids up to the largest);
// the rare larger id goes to an ordered tree, so a stray huge id costs one node.
class IdSet {
public:
    static constexpr unsigned kDenseLimit = 1u << 22;

    // True when the id was not there yet.
    bool Insert(unsigned id) {
        const size_t word = id >> 6;
        if (word >= mWords.size()) [[unlikely]] {
            if (id >= kDenseLimit)
                return mHigh.insert(id).second;
            Grow(word);
        }
        const std::uint64_t bit = std::uint64_t{1} << (id & 63);
        if ((mWords[word] & bit) != 0)
            return false;
        mWords[word] |= bit;
        ++mCount;
        return true;
    }
    // True when the id was there.
    bool Erase(unsigned id) {
        if (id >= kDenseLimit)
            return mHigh.erase(id) != 0;
        const size_t word = id >> 6;
        const std::uint64_t bit = std::uint64_t{1} << (id & 63);
        if (word >= mWords.size() || (mWords[word] & bit) == 0)
            return false;
        mWords[word] &= ~bit;
        --mCount;
        return true;
    }
    bool Contains(unsigned id) const {
        if (id >= kDenseLimit) [[unlikely]]
            return ContainsHigh(id);
        return ContainsDense(id);
    }
    // Contains() for an id below kDenseLimit.
    bool ContainsDense(unsigned id) const {
        const size_t word = id >> 6;
        return word < mWords.size() && (mWords[word] & (std::uint64_t{1} << (id & 63))) != 0;
    }
    size_t Size() const { return mCount + mHigh.size(); }
    bool Empty() const { return Size() == 0; }

    // Calls f(id) for every id, ascending. The set may change while f runs: the walk then sees some
    // of the change, so a caller that changes it walks a copy.
    template <class F>
    void ForEach(F&& f) const {
        for (size_t word = 0; word < mWords.size(); ++word) {
            for (std::uint64_t bits = mWords[word]; bits != 0; bits &= bits - 1)
                f(static_cast<unsigned>((word << 6) + static_cast<unsigned>(std::countr_zero(bits))));
        }
        for (unsigned id : mHigh)
            f(id);
    }

    // The ids below kDenseLimit as bits: bit b of word w stands for id 64 w + b.
    const std::vector<std::uint64_t>& Words() const { return mWords; }
    // Calls f(id) for every id from kDenseLimit up, ascending.
    template <class F>
    void ForEachHigh(F&& f) const {
        for (unsigned id : mHigh)
            f(id);
    }

    bool HasHigh() const { return !mHigh.empty(); }

    // Takes the ids of `other` below kDenseLimit (and forgets its own larger ones), reusing this
    // set's storage.
    void CopyDenseFrom(const IdSet& other) {
        mWords.assign(other.mWords.begin(), other.mWords.end());
        mCount = other.mCount;
        mHigh.clear();
    }

private:
    [[gnu::noinline]] void Grow(size_t word) { mWords.resize(word + 1, 0); }
    [[gnu::noinline]] bool ContainsHigh(unsigned id) const { return mHigh.count(id) != 0; }

    std::vector<std::uint64_t> mWords;
    size_t mCount = 0;
    std::set<unsigned> mHigh;
};
