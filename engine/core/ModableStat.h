#pragma once
#include <string>
#include <utility>
#include <vector>

// A stat that its holder exposes by reference. Assignment copies the value only.
template <class T>
class ModableStat {
public:
    using Modifier = std::pair<T, std::string>;

    ModableStat() : mBase() {}
    ModableStat(T value) : mBase(value) {}
    ModableStat(const ModableStat& other) : mBase(other.mBase) {}
    ModableStat& operator=(const ModableStat& other) {
        mBase = other.mBase;
        return *this;
    }

    T Value() const { return mBase; }

private:
    T mBase;
    std::vector<Modifier> mModifiers;
};
