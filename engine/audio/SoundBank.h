#pragma once
#include <string>
#include <utility>
#include <vector>

#include "core/Report.h"

// A sound bank as read from its JSON text. A bank names buses, maps game parameters to bus gains,
// maps the states of state groups to music tracks, and maps event names to actions:
//
//   { "Buses": ["Music", "SFX"],
//     "Parameters": [{"Name": "SETTINGS_SFX", "Bus": "SFX", "Min": 0, "Max": 100, "Default": 100}],
//     "StateGroups": [{"Name": "Music", "Bus": "Music", "Tracks": {"Explore": "music_explore.wav"}}],
//     "Events": [{"Name": "PLAY_JUMP", "Actions": [{"Type": "Play", "Sound": "jump.wav", "Bus": "SFX"}]}] }
//
// Action types: "Play" (keys "Sound", "Bus", "Gain" 0..1, "Loop"), "Stop" ("Sound"), "StopAll",
// "PauseAll", "ResumeAll", "SetState" ("Group", "State") and "SetParameter" ("Parameter", "Value").
// Stop and the three "All" actions act on the posting game object's sounds, or on every sound with
// "Scope": "All" or when posted on a listener. Every section is optional.
struct SoundBank {
    enum class ActionType { Play, Stop, StopAll, PauseAll, ResumeAll, SetState, SetParameter };

    struct Action {
        ActionType type = ActionType::Play;
        std::string sound;
        std::string bus;
        float gain = 1.0f;
        bool loop = false;
        bool everyObject = false;
        std::string group;
        std::string state;
        std::string parameter;
        float value = 0.0f;
    };
    struct Event {
        std::string name;
        std::vector<Action> actions;
    };
    struct Parameter {
        std::string name;
        std::string bus;
        float min = 0.0f;
        float max = 100.0f;
        float initial = 100.0f;
    };
    struct StateGroup {
        std::string name;
        std::string bus;
        std::vector<std::pair<std::string, std::string>> tracks; // state -> sound file ("" is silence)
    };

    std::vector<std::string> buses;
    std::vector<Parameter> parameters;
    std::vector<StateGroup> groups;
    std::vector<Event> events;

    // Entries that were not understood and left out; `firstSkipped` says why for the first of them.
    int skipped = 0;
    std::string firstSkipped;

    // Reads a bank from its text; false with the reason in `error` when the text is no JSON object.
    // Entries of the wrong shape are skipped and counted.
    static bool Parse(const std::string& text, SoundBank& out, Report& report);
};
