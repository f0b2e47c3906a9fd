/*
 * Keeps named entries of three string-to-integer maps each, and one integer beside them. GetStore
 * hands the store out by reference, so callers edit it in place.
 */
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/Module.h"

// The player-analytics module: a keyed store of values. Nothing registers it; a user of the
// library may.
class QWPlayerAnalytics : public Module {
public:
    using ValueMap = std::unordered_map<std::string, int32_t>;
    struct Entry {
        ValueMap first;
        ValueMap second;
        ValueMap third;
        // Equal when all three maps hold the same pairs, whatever the insertion order.
        bool operator==(const Entry&) const = default;
    };
    using Store = std::unordered_map<std::string, Entry>;

    static std::string_view Name() { return "QWPlayerAnalytics"; }

    QWPlayerAnalytics() = default;
    QWPlayerAnalytics(const QWPlayerAnalytics&) = default;
    QWPlayerAnalytics& operator=(const QWPlayerAnalytics&) = default;
    // The base is copied, since `other` is an lvalue here. A moved-from map is only promised to be
    // valid, so the clear makes it surely empty.
    QWPlayerAnalytics(QWPlayerAnalytics&& other) noexcept
        : Module(other), mStore(std::move(other.mStore)), mValue(other.mValue) {
        other.mStore.clear();
    }
    QWPlayerAnalytics& operator=(QWPlayerAnalytics&& other) noexcept {
        // Without this test, assigning an object to itself would end with its store cleared.
        if (this != &other) {
            Module::operator=(other);
            mStore = std::move(other.mStore);
            other.mStore.clear();
            mValue = other.mValue;
        }
        return *this;
    }

    // All three leave the store untouched.
    void Init() override;
    void Update() override;
    void Shutdown() override;

    Store& GetStore() { return mStore; }
    const Store& GetStore() const { return mStore; }
    int32_t GetValue() const { return mValue; }

private:
    Store mStore;
    int32_t mValue = 0;
};
