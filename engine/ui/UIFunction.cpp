/*
 * Keeps two separate tables of named display functions, one for updates and one for positions;
 * functions are added by name and handed out as copies.
 */
#include "ui/UIFunction.h"

std::unordered_map<std::string, UIFunction::Func> UIFunction::mUpdateFuncs;
std::unordered_map<std::string, UIFunction::Func> UIFunction::mPositionFuncs;

UIFunction& UIFunction::Instance() {
    static UIFunction instance;
    return instance;
}

void UIFunction::Init() {}

namespace {
UIFunction::Func Lookup(const std::unordered_map<std::string, UIFunction::Func>& table, const std::string& name) {
    auto it = table.find(name);
    // An unknown name gives an empty function, which callers must test before calling.
    return it == table.end() ? UIFunction::Func() : it->second;
}
} // namespace

UIFunction::Func UIFunction::GetUpdateFunc(const std::string& name) { return Lookup(mUpdateFuncs, name); }

UIFunction::Func UIFunction::GetPositionFunc(const std::string& name) { return Lookup(mPositionFuncs, name); }

// emplace does not overwrite: the first function added under a name stays.
void UIFunction::AddUpdateFunc(const char* name, const Func& fn) { mUpdateFuncs.emplace(name, fn); }

void UIFunction::AddPositionFunc(const char* name, const Func& fn) { mPositionFuncs.emplace(name, fn); }
