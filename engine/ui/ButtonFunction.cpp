/*
 * Builds the lookup from name to button function out of a table installed from elsewhere. The
 * table must be in its slot before Init copies it into the static map and name list; GetFunc then
 * only searches the map.
 */
#include "ui/ButtonFunction.h"

std::unordered_map<std::string, ButtonFunction::Func> ButtonFunction::mButtonFuncs;
std::vector<std::string> ButtonFunction::mButtonFuncNames;

ButtonFunction& ButtonFunction::Instance() {
    static ButtonFunction instance;
    return instance;
}

constinit Slot<const ButtonFunction::Table> ButtonFunction::table{"button function table"};

// The registry is filled once per process: the engine and tests may both ask for it.
void ButtonFunction::Init() {
    // The name list doubles as the "already filled" mark. An Init that found no table leaves it
    // empty, so a later call tries again.
    if (!mButtonFuncNames.empty())
        return;
    const Table* functions = table.Get();
    if (functions == nullptr || functions->entries == nullptr)
        return;
    mButtonFuncs.reserve(functions->count);
    mButtonFuncNames.reserve(functions->count);
    for (std::size_t i = 0; i < functions->count; ++i)
        AddFunc(functions->entries[i].name, functions->entries[i].fn);
}

ButtonFunction::Func ButtonFunction::GetFunc(const std::string& name) {
    auto it = mButtonFuncs.find(name);
    return it == mButtonFuncs.end() ? nullptr : it->second;
}

void ButtonFunction::AddFunc(const std::string& name, Func fn) {
    mButtonFuncs.emplace(name, fn);
    mButtonFuncNames.push_back(name);
}
