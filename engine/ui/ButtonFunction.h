#pragma once
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Slot.h"

class Collider;
class Component;

// The named functions that menu buttons run on hover, hold and release.
class ButtonFunction {
public:
    using Func = void (*)(Collider* cursor, Component& button);

    // One named function of the table.
    struct Entry {
        const char* name;
        Func fn;
    };

    static ButtonFunction& Instance();
    ButtonFunction& operator=(const ButtonFunction&) { return *this; }

    // The functions Init registers, in their order (the order of the names in the button inspector's
    // lists).
    struct Table {
        const Entry* entries;
        std::size_t count;
    };
    // The table Init registers; with none installed there are no button functions.
    static Slot<const Table> table;

    // Registers the installed table's functions once; called by the engine before the modules load
    // (later calls find them registered and add nothing).
    static void Init();
    static void Shutdown() {}

    // The function registered under `name` (exact, case-sensitive), or null.
    static Func GetFunc(const std::string& name);
    // Every registered name, in registration order.
    static const std::vector<std::string>& GetFuncNames() { return mButtonFuncNames; }

private:
    ButtonFunction() = default;
    ~ButtonFunction() {}

    // The first registration of a name stays; the name is listed every time.
    static void AddFunc(const std::string& name, Func fn);

    static std::unordered_map<std::string, Func> mButtonFuncs;
    static std::vector<std::string> mButtonFuncNames;
};
