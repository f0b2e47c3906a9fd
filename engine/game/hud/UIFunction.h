#pragma once
#include <functional>
#include <string>
#include <unordered_map>

class Component;

// The named update and position functions of the heads-up display elements.
class UIFunction {
public:
    using Func = std::function<void(Component&)>;

    static UIFunction& Instance();
    UIFunction& operator=(const UIFunction&) { return *this; }

    // Registers the update functions; called once by the engine before the modules load.
    static void Init();
    static void Shutdown() {}

    // A copy of the registered function, or an empty one.
    static Func GetUpdateFunc(const std::string& name);
    static Func GetPositionFunc(const std::string& name);

    static std::unordered_map<std::string, Func> mUpdateFuncs;
    static std::unordered_map<std::string, Func> mPositionFuncs;

private:
    UIFunction() = default;
    ~UIFunction() {}

    // The first registration of a name stays.
    static void AddUpdateFunc(const char* name, const Func& fn);
    static void AddPositionFunc(const char* name, const Func& fn);
};
