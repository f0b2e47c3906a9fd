#include "ui/ButtonFunction.h"

std::unordered_map<std::string, ButtonFunction::Func> ButtonFunction::mButtonFuncs;
std::vector<std::string> ButtonFunction::mButtonFuncNames;

ButtonFunction& ButtonFunction::Instance() {
    static ButtonFunction instance;
    return instance;
}

void ButtonFunction::Init() {}

ButtonFunction::Func ButtonFunction::GetFunc(const std::string& name) {
    auto it = mButtonFuncs.find(name);
    return it == mButtonFuncs.end() ? nullptr : it->second;
}

void ButtonFunction::AddFunc(const std::string& name, Func fn) {
    mButtonFuncs.emplace(name, fn);
    mButtonFuncNames.push_back(name);
}
