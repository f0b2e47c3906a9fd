#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <rapidjson/document.h>

#include "game/ability/BehaviourAbility.h"
#include "game/ability/BehaviourArrow.h"
#include "game/ability/BehaviourFireball.h"
#include "game/ability/BehaviourLightning.h"
#include "game/ability/BehaviourWisp.h"
#include "game/ability/BehaviourWispVolley.h"
#include "support/LogCapture.h"

namespace {

template <class T>
std::string Written(const T& component) {
    rapidjson::StringBuffer buffer;
    Behaviour::PrettyWriter writer(buffer);
    component.Write(writer);
    return buffer.GetString();
}

template <class T>
void ReadText(T& component, const std::string& text) {
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    ASSERT_FALSE(doc.HasParseError()) << text;
    component.Read(doc);
}

// Reads `json` into one component, writes it, reads that into a fresh one and writes again.
template <class T>
std::function<std::pair<std::string, std::string>(const std::string&)> RoundTrip() {
    return [](const std::string& json) {
        T first(1);
        ReadText(first, json);
        const std::string once = Written(first);
        T second(2);
        ReadText(second, once);
        return std::make_pair(once, Written(second));
    };
}

struct Case {
    const char* type;
    std::function<std::pair<std::string, std::string>(const std::string&)> roundTrip;
    std::string json;
    std::vector<std::string> keys; // beyond the base keys
};

const char* kBase = R"("damage": 12.5, "stagger": 3.25, "ManaGain": 7, "element": 3)";

} // namespace

// Every ability behaviour writes the base keys (damage, stagger, element, mana gain) with its own,
// and reads back what it wrote: a layer save keeps an edited ability whole.
TEST(AbilityRoundTrip, EveryBehaviourReadsBackWhatItWrites) {
    const Case kCases[] = {
        {"BehaviourAbility", RoundTrip<BehaviourAbility>(), "", {}},
        {"BehaviourFireball",
         RoundTrip<BehaviourFireball>(),
         R"(, "speed": 640, "lifeTime": 1.5, "SFX_Flying": "PLAY_FIREBALL_FLYING")",
         {"\"speed\": 640", "\"lifeTime\": 1.5", "\"SFX_Flying\": \"PLAY_FIREBALL_FLYING\""}},
        {"BehaviourLightning",
         RoundTrip<BehaviourLightning>(),
         R"(, "SFX_LightningCrackle": "PLAY_LIGHTNING_CRACKLE")",
         {"\"SFX_LightningCrackle\": \"PLAY_LIGHTNING_CRACKLE\""}},
        {"BehaviourWisp", RoundTrip<BehaviourWisp>(), "", {}},
        {"BehaviourWispVolley",
         RoundTrip<BehaviourWispVolley>(),
         R"(, "speed": 320, "lifeTime": 2.5, "homingtimer": 1.75, "SFX_Attack": "PLAY_VOLLEY_ATTACK")",
         {"\"speed\": 320", "\"lifeTime\": 2.5", "\"homingtimer\": 1.75", "\"SFX_Attack\": \"PLAY_VOLLEY_ATTACK\""}},
        {"BehaviourArrow",
         RoundTrip<BehaviourArrow>(),
         R"(, "speed": 450, "lifeTime": 3)",
         {"\"speed\": 450", "\"lifeTime\": 3"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.type);
        const auto [once, twice] = c.roundTrip(std::string("{") + kBase + c.json + "}");
        EXPECT_EQ(once, twice);
        std::vector<std::string> keys = {std::string("\"type\": \"") + c.type + "\"", "\"damage\": 12.5",
                                         "\"stagger\": 3.25", "\"element\": 3", "\"ManaGain\": 7"};
        keys.insert(keys.end(), c.keys.begin(), c.keys.end());
        for (const std::string& key : keys)
            EXPECT_NE(once.find(key), std::string::npos) << key << " in " << once;
    }
}

// The element is read from "element" or "Element"; a missing one keeps the element, and a value that
// is no element number is reported once and kept, as is a number of the wrong type.
TEST(AbilityRoundTrip, ReadsTheElementUnderEitherKeyAndKeepsItOtherwise) {
    struct ElementCase {
        const char* json;
        int element;
        bool reported;
    };
    const ElementCase kCases[] = {
        {R"({"element": 2})", 2, false}, {R"({"Element": 4})", 4, false},     {R"({"damage": 5})", 1, false},
        {R"({"element": 9})", 1, true},  {R"({"element": "Fire"})", 1, true}, {R"({"element": 2.5})", 1, true},
    };
    for (const ElementCase& c : kCases) {
        SCOPED_TRACE(c.json);
        BehaviourFireball fireball(3);
        fireball.SetElement(BehaviourUnit::Fire);
        qwtest::LogCapture logCapture;
        ReadText(fireball, c.json);
        const std::string out = logCapture.Take();
        EXPECT_EQ(fireball.GetElement(), c.element);
        EXPECT_EQ(!out.empty(), c.reported) << out;
    }
}

// A key of the wrong type is reported in one line and the field keeps its value.
TEST(AbilityRoundTrip, AKeyOfTheWrongTypeKeepsTheField) {
    BehaviourWispVolley volley(4);
    ReadText(volley, R"({"speed": 200, "SFX_Attack": "PLAY_VOLLEY_ATTACK", "damage": 6})");
    qwtest::LogCapture logCapture;
    ReadText(volley, R"({"speed": "fast", "SFX_Attack": 5, "damage": null})");
    const std::string out = logCapture.Take();
    EXPECT_FLOAT_EQ(volley.Speed(), 200.0f);
    EXPECT_EQ(volley.AttackSound(), "PLAY_VOLLEY_ATTACK");
    EXPECT_FLOAT_EQ(volley.Damage(), 6.0f);
    EXPECT_NE(out.find("\"speed\" is not a number"), std::string::npos) << out;
    EXPECT_NE(out.find("\"SFX_Attack\" is not a string"), std::string::npos) << out;
    EXPECT_NE(out.find("\"damage\" is not a number"), std::string::npos) << out;
}

// Copies take the stored values, not what the spawner sets or what a wisp is saying.
TEST(AbilityRoundTrip, CopiesLeaveTheSpawnersFieldsBehind) {
    BehaviourFireball fireball(1);
    ReadText(fireball, R"({"speed": 640, "lifeTime": 2, "damage": 9})");
    fireball.SetDirection(-1);
    const BehaviourFireball fireballCopy(fireball);
    EXPECT_EQ(fireballCopy.Direction(), 1);
    EXPECT_EQ(Written(fireballCopy), Written(fireball));

    BehaviourArrow arrow(1);
    arrow.SetElementName("Fire");
    arrow.SetDirection(-1);
    BehaviourArrow arrowCopy(2);
    arrowCopy = arrow;
    EXPECT_TRUE(arrowCopy.ElementName().empty());
    EXPECT_EQ(arrowCopy.Direction(), 1);

    BehaviourWisp wisp(1);
    ReadText(wisp, R"({"ManaGain": 4})");
    wisp.Speak("Hello", "");
    wisp.SetTargetCheckpoint(2);
    const BehaviourWisp wispCopy(wisp);
    EXPECT_FLOAT_EQ(wispCopy.WispManaGain(), 4.0f);
    EXPECT_EQ(wispCopy.GetTargetCheckpoint(), 2);
    EXPECT_TRUE(wispCopy.Line().empty());
    EXPECT_TRUE(wispCopy.SpokenLines().empty());
    EXPECT_FLOAT_EQ(wispCopy.SpeechTimer(), 0.0f);
}
