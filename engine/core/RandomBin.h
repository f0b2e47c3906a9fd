#pragma once
#include <cstdint>
#include <limits>
#include <map>

#include "core/Random.h"

// Weighted random choice among the values of an enumeration: a value is drawn with a chance
// proportional to its weight. Values never set or added to weigh 0 and are never drawn.
template <class T>
class RandomBin {
public:
    using Map = std::map<T, int32_t>;

    RandomBin() = default;
    RandomBin(const RandomBin&) = default;
    RandomBin& operator=(const RandomBin&) = default;

    // Adds `delta` to the item's weight; a result of 0 or less is stored as 0.
    virtual void AddToItem(const T& item, int delta) {
        int32_t& weight = weights[item];
        weight = ClampToWeight(static_cast<int64_t>(weight) + delta);
        if (weight < 0)
            weight = 0;
    }

    // Stores the weight as given, negative values included.
    void SetItem(const T& item, int weight) { weights[item] = weight; }

    // The item was set or added to (its weight may be 0).
    bool HasItem(const T& item) const { return weights.count(item) != 0; }

    float GetItemWeight(const T& item) const {
        auto it = weights.find(item);
        return it == weights.end() ? 0.0f : static_cast<float>(it->second);
    }

    // The value 0 of T for an empty bin or a total weight of 0.
    T DrawItem() const {
        if (weights.empty())
            return static_cast<T>(0);
        int64_t total = 0;
        for (const auto& entry : weights)
            total += entry.second;
        if (total == 0)
            return static_cast<T>(0);
        const int64_t r = Random::Draw() % total;
        int64_t running = 0;
        for (const auto& entry : weights) {
            if (running <= r && r < running + entry.second)
                return entry.first;
            running += entry.second;
        }
        return static_cast<T>(0);
    }

protected:
    Map& GetItems() { return weights; }
    const Map& GetItems() const { return weights; }

    static int32_t ClampToWeight(int64_t value) {
        if (value > std::numeric_limits<int32_t>::max())
            return std::numeric_limits<int32_t>::max();
        if (value < std::numeric_limits<int32_t>::min())
            return std::numeric_limits<int32_t>::min();
        return static_cast<int32_t>(value);
    }

    Map weights;
};

// A bin whose weights stay balanced to a fixed total: raising one item lowers the others by the
// same amount, and lowering it raises them.
template <class T>
class RandomBalancedBin : public RandomBin<T> {
public:
    RandomBalancedBin() = default;
    RandomBalancedBin(const RandomBalancedBin&) = default;
    RandomBalancedBin& operator=(const RandomBalancedBin&) = default;

    void SetMaxValue(int value) { maxValue = value; }
    int GetMaxValue() const { return maxValue; }

    void AddToItem(const T& item, int delta) override {
        auto& items = this->GetItems();
        int32_t& weight = items[item];
        weight = this->ClampToWeight(static_cast<int64_t>(weight) + delta);
        if (weight <= 0)
            weight = 0;
        if (weight > maxValue)
            weight = maxValue;

        const int64_t others = static_cast<int64_t>(items.size()) - 1;
        // A lone item has nobody to share the difference with.
        if (others == 0)
            return;

        int64_t total = 0;
        for (const auto& entry : items)
            total += entry.second;
        const int64_t rem = maxValue - total;
        int64_t share = rem / others;
        if (share * others > rem)
            --share; // round toward negative infinity
        for (auto& entry : items)
            if (entry.first != item)
                entry.second = this->ClampToWeight(entry.second + share);

        const int64_t leftover = rem - share * others;
        if (leftover != 0) {
            weight = this->ClampToWeight(delta < 0 ? weight - leftover : weight + leftover);
            if (weight <= 0)
                weight = 0;
        }
    }

private:
    int32_t maxValue = 0;
};
