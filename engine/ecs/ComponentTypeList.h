#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The component types of one entity (ComponentTypes indices), in the order they were added. A few
// live in place, so that the common entity's list shares its cache line with nothing else to fetch;
// a longer list moves to the heap and keeps that storage, cleared, for the next entity of its id.
class ComponentTypeList {
public:
    static constexpr std::size_t kInPlace = 5;

    ComponentTypeList() = default;
    ComponentTypeList(const ComponentTypeList& other) { *this = other; }
    ComponentTypeList& operator=(const ComponentTypeList& other) {
        if (this != &other) {
            Clear();
            for (std::uint32_t type : other)
                PushBack(type);
        }
        return *this;
    }
    ComponentTypeList(ComponentTypeList&&) noexcept = default;
    ComponentTypeList& operator=(ComponentTypeList&&) noexcept = default;

    const std::uint32_t* begin() const { return mSpill ? mSpill->data() : mInPlace; }
    const std::uint32_t* end() const { return begin() + size(); }
    std::size_t size() const { return mSpill ? mSpill->size() : mCount; }
    bool empty() const { return size() == 0; }
    bool Contains(std::uint32_t type) const { return std::find(begin(), end(), type) != end(); }

    // Appends the type unless the list holds it already; false when it did.
    bool Add(std::uint32_t type) {
        if (!mSpill) [[likely]] {
            for (std::uint32_t i = 0; i < mCount; ++i)
                if (mInPlace[i] == type)
                    return false;
            if (mCount < kInPlace) {
                mInPlace[mCount++] = type;
                return true;
            }
        } else if (Contains(type)) {
            return false;
        }
        PushBack(type);
        return true;
    }
    void PushBack(std::uint32_t type) {
        if (mSpill) {
            mSpill->push_back(type);
        } else if (mCount < kInPlace) {
            mInPlace[mCount++] = type;
        } else {
            mSpill = std::make_unique<std::vector<std::uint32_t>>(mInPlace, mInPlace + mCount);
            mSpill->push_back(type);
            mCount = 0;
        }
    }
    // Removes the first `type`, keeping the order of the rest; false when it was not there.
    bool Erase(std::uint32_t type) {
        if (mSpill) {
            auto found = std::find(mSpill->begin(), mSpill->end(), type);
            if (found == mSpill->end())
                return false;
            mSpill->erase(found);
            return true;
        }
        std::uint32_t* last = mInPlace + mCount;
        std::uint32_t* found = std::find(mInPlace, last, type);
        if (found == last)
            return false;
        std::copy(found + 1, last, found);
        --mCount;
        return true;
    }
    void Clear() {
        if (mSpill)
            mSpill->clear();
        mCount = 0;
    }

private:
    std::uint32_t mInPlace[kInPlace];
    std::uint32_t mCount = 0;
    std::unique_ptr<std::vector<std::uint32_t>> mSpill;
};
