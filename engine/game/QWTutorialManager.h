#pragma once
#include <array>
#include <functional>
#include <string>
#include <unordered_map>

#include "core/Module.h"

// Named tutorial prompts with completion checks. No part of the running game registers this module
// or adds prompts; the level's hints are spoken by the wisp through tutorial trigger areas.
class QWTutorialManager : public Module {
public:
    struct TutorialEntry {
        std::function<bool()> check;
        bool done = false;
    };

    QWTutorialManager();

    static std::string Name() { return "QWTutorialManager"; }

    void Init() override {}
    // Asks every prompt that is not done yet whether it is done now. A prompt without a check is
    // left as it is.
    void Update() override;
    // Forgets every prompt.
    void Shutdown() override { mTutorials.clear(); }

    void SetTutorialFlag(bool flag) { mTutorialFlag = flag; }
    bool GetTutorialFlag() const { return mTutorialFlag; }

    std::unordered_map<std::string, TutorialEntry>& Tutorials() { return mTutorials; }

private:
    bool mTutorialFlag = false;
    std::unordered_map<std::string, TutorialEntry> mTutorials;
    std::array<std::string, 5> mNames{"ShootingTutorial", "ReloadTutorial", "PickupTutorial", "AbilityTutorial", ""};
};
