#include "ui/ButtonFunction.h"

std::unordered_map<std::string, ButtonFunction::Func> ButtonFunction::mButtonFuncs;
std::vector<std::string> ButtonFunction::mButtonFuncNames;

ButtonFunction& ButtonFunction::Instance() {
    static ButtonFunction instance;
    return instance;
}

namespace {

// The table Init registers; none until the library's composition root installs one.
constinit const ButtonFunction::Entry* gTable = nullptr;
constinit std::size_t gTableSize = 0;

} // namespace

void ButtonFunction::InstallTable(const Entry* entries, std::size_t count) {
    gTable = entries;
    gTableSize = entries != nullptr ? count : 0;
}

// The registry is filled once per process: the engine and tests may both ask for it.
void ButtonFunction::Init() {
    if (!mButtonFuncNames.empty())
        return;
    mButtonFuncs.reserve(gTableSize);
    mButtonFuncNames.reserve(gTableSize);
    for (std::size_t i = 0; i < gTableSize; ++i)
        AddFunc(gTable[i].name, gTable[i].fn);
}

ButtonFunction::Func ButtonFunction::GetFunc(const std::string& name) {
    auto it = mButtonFuncs.find(name);
    return it == mButtonFuncs.end() ? nullptr : it->second;
}

void ButtonFunction::AddFunc(const std::string& name, Func fn) {
    mButtonFuncs.emplace(name, fn);
    mButtonFuncNames.push_back(name);
}
