/*
 * Turns the JSON text of a sound bank into plain strings and numbers. Parse empties the result,
 * then hands each section to its own reader, which copies what it accepts out of the parsed
 * document. An unusable entry goes to Skip and reading carries on, so one bad entry does not cost
 * the rest of the bank. Names are not checked against each other here: a parameter may name a bus
 * that the bus list lacks.
 */
#include "audio/SoundBank.h"

#include <cmath>
#include <strings.h>

#include <rapidjson/document.h>

#include "core/JsonHelper.h"

namespace {

using Value = rapidjson::Value;

// Ignores case, so "stopall" and "StopAll" are the same word.
bool Same(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// The old count of 0 marks the first entry, whose reason is kept; later ones only raise the count.
void Skip(SoundBank& bank, std::string why) {
    if (bank.skipped++ == 0)
        bank.firstSkipped = std::move(why);
}

// A finite number from the member, or the fallback.
float Number(const Value& object, const char* key, float fallback) {
    // A value that reads as infinite or NaN is replaced too, so no such number reaches the gain
    // arithmetic of the engine.
    const float value = JsonHelper::GetFloat(object, key, fallback);
    return std::isfinite(value) ? value : fallback;
}

// Leaves `type` as it was when no entry matches.
bool ReadActionType(const std::string& text, SoundBank::ActionType& type) {
    static const std::pair<const char*, SoundBank::ActionType> kTypes[] = {
        {"Play", SoundBank::ActionType::Play},
        {"Stop", SoundBank::ActionType::Stop},
        {"StopAll", SoundBank::ActionType::StopAll},
        {"PauseAll", SoundBank::ActionType::PauseAll},
        {"ResumeAll", SoundBank::ActionType::ResumeAll},
        {"SetState", SoundBank::ActionType::SetState},
        {"SetParameter", SoundBank::ActionType::SetParameter}};
    for (const auto& [name, value] : kTypes) {
        if (Same(text, name)) {
            type = value;
            return true;
        }
    }
    return false;
}

// On failure the action may be half filled, so the caller must drop it. The required names are
// checked after the reads because the type decides which of them is needed.
bool ReadAction(const Value& object, SoundBank::Action& action, Report& report) {
    if (!JsonHelper::IsString(object, "Type") || !ReadActionType(JsonHelper::GetString(object, "Type"), action.type))
        return report.Keep("an action without a known \"Type\"");
    action.sound = JsonHelper::GetString(object, "Sound");
    action.bus = JsonHelper::GetString(object, "Bus");
    // Held to 0..1: 1.5 becomes 1, -0.2 becomes 0, and a missing gain is 1.
    action.gain = std::fmax(0.0f, std::fmin(1.0f, Number(object, "Gain", 1.0f)));
    action.loop = JsonHelper::GetBool(object, "Loop", false);
    // Any other scope, or none, leaves this false.
    action.everyObject = Same(JsonHelper::GetString(object, "Scope"), "All");
    action.group = JsonHelper::GetString(object, "Group");
    action.state = JsonHelper::GetString(object, "State");
    action.parameter = JsonHelper::GetString(object, "Parameter");
    action.value = Number(object, "Value", 0.0f);
    using T = SoundBank::ActionType;
    if ((action.type == T::Play || action.type == T::Stop) && action.sound.empty())
        return report.Keep("a play or stop action without a \"Sound\"");
    if (action.type == T::SetState && action.group.empty())
        return report.Keep("a state action without a \"Group\"");
    if (action.type == T::SetParameter && action.parameter.empty())
        return report.Keep("a parameter action without a \"Parameter\"");
    return true;
}

void ReadEvents(const Value& list, SoundBank& bank) {
    for (const Value& element : list.GetArray()) {
        SoundBank::Event event;
        event.name = JsonHelper::GetString(element, "Name");
        const Value* actions = JsonHelper::GetArray(element, "Actions");
        if (event.name.empty() || actions == nullptr) {
            Skip(bank, "an event without a \"Name\" or \"Actions\"");
            continue;
        }
        // A bad action is left out alone. The event stays even when no action is left, so its name
        // still counts as known.
        for (const Value& a : actions->GetArray()) {
            SoundBank::Action action;
            Report why;
            if (ReadAction(a, action, why))
                event.actions.push_back(std::move(action));
            else
                Skip(bank, "event \"" + event.name + "\": " + why.Text());
        }
        bank.events.push_back(std::move(event));
    }
}

void ReadParameters(const Value& list, SoundBank& bank) {
    for (const Value& element : list.GetArray()) {
        SoundBank::Parameter parameter;
        parameter.name = JsonHelper::GetString(element, "Name");
        parameter.bus = JsonHelper::GetString(element, "Bus");
        parameter.min = Number(element, "Min", 0.0f);
        parameter.max = Number(element, "Max", 100.0f);
        // Without a default the parameter starts at its maximum, which leaves the bus at full
        // gain.
        parameter.initial = Number(element, "Default", parameter.max);
        // The maximum must lie above the minimum because SoundEngine divides by their difference.
        // "Min" 100 with no "Max" gives 100..100 and is dropped.
        if (parameter.name.empty() || parameter.bus.empty() || !(parameter.max > parameter.min)) {
            Skip(bank, "a parameter without \"Name\", \"Bus\" or a range");
            continue;
        }
        bank.parameters.push_back(std::move(parameter));
    }
}

void ReadGroups(const Value& list, SoundBank& bank) {
    for (const Value& element : list.GetArray()) {
        SoundBank::StateGroup group;
        group.name = JsonHelper::GetString(element, "Name");
        group.bus = JsonHelper::GetString(element, "Bus");
        const Value* tracks = JsonHelper::GetObject(element, "Tracks");
        if (group.name.empty() || tracks == nullptr) {
            Skip(bank, "a state group without \"Name\" or \"Tracks\"");
            continue;
        }
        // An empty file name is a string and passes; it stands for silence. A value of another
        // type costs only that state, not the group.
        for (const auto& member : tracks->GetObject()) {
            if (member.value.IsString())
                group.tracks.emplace_back(member.name.GetString(), member.value.GetString());
            else
                Skip(bank, "state group \"" + group.name + "\": a track that is not a file name");
        }
        bank.groups.push_back(std::move(group));
    }
}

} // namespace

bool SoundBank::Parse(const std::string& text, SoundBank& out, Report& report) {
    // A failed parse therefore leaves an empty bank, not the caller's earlier content.
    out = SoundBank{};
    rapidjson::Document doc;
    // Deeply nested text can exhaust the stack neither while parsing nor while freeing the document.
    if (!JsonHelper::ParseText(doc, text, report))
        return false;
    // Text such as [] is valid JSON, but the member lookups below need an object.
    if (!doc.IsObject())
        return report.Keep("the bank is not a JSON object");
    if (const Value* buses = JsonHelper::GetArray(doc, "Buses")) {
        for (const Value& bus : buses->GetArray()) {
            if (bus.IsString() && bus.GetStringLength() > 0)
                out.buses.emplace_back(bus.GetString());
            else
                Skip(out, "a bus that is not a name");
        }
    }
    if (const Value* parameters = JsonHelper::GetArray(doc, "Parameters"))
        ReadParameters(*parameters, out);
    if (const Value* groups = JsonHelper::GetArray(doc, "StateGroups"))
        ReadGroups(*groups, out);
    if (const Value* events = JsonHelper::GetArray(doc, "Events"))
        ReadEvents(*events, out);
    // The lookups above pass over a missing section and a mistyped one alike. This pass tells them
    // apart: "Buses": "Music" counts as one skipped entry, while no "Buses" at all counts as none.
    for (const char* key : {"Buses", "Parameters", "StateGroups", "Events"})
        if (JsonHelper::Has(doc, key) && !JsonHelper::IsArray(doc, key))
            Skip(out, std::string("\"") + key + "\" is not an array");
    return true;
}
