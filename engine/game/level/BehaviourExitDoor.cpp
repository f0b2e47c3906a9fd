/*
 * Runs the door on two timers. OnCollide turns a living player's touch into an opening or a
 * refusal: MissingRunes decides which, as a bit mask, and SayMissing passes a refusal to the wisp.
 * An opening sets mCountdown, which onUpdate runs down to the closing; a negative value means no
 * closing is due. mSinceRefused is set to zero by each refused touch and grows in onUpdate, which
 * is how a new entry is told from a continued stay.
 */
#include "game/level/BehaviourExitDoor.h"

#include <cmath>

#include "audio/QWSound.h"
#include "core/EventList.h"
#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "game/QWCheckpointManager.h"
#include "game/ability/BehaviourWisp.h"
#include "game/pickups/BehaviourPickup.h"
#include "game/player/BehaviourPlayer.h"
#include "game/pools/HealthPool.h"
#include "game/pools/ManaPool.h"
#include "graphics/Sprite.h"
#include "world/Collider.h"

namespace {

constexpr unsigned kClosedFrame = 0;
constexpr unsigned kOpenFrame = 1;
// A player out of the shut door this long has left it; coming back, he is told again.
constexpr float kLeftSeconds = 0.5f;

constexpr struct {
    BehaviourUnit::Elements element;
    const char* name;
} kRunes[] = {{BehaviourUnit::Fire, "Fire"},
              {BehaviourUnit::Lightning, "Lightning"},
              {BehaviourUnit::Earth, "Earth"},
              {BehaviourUnit::Flare, "Flare"}};

unsigned Bit(int element) { return 1u << static_cast<unsigned>(element); }

} // namespace

void BehaviourExitDoor::Read(rapidjson::Value& object) {
    Behaviour::Read(object);
    if (JsonHelper::Has(object, "OpenTime")) {
        if (JsonHelper::IsNumber(object, "OpenTime"))
            mOpenTime = JsonHelper::GetFloat(object, "OpenTime");
        else
            Log::Line() << "BehaviourExitDoor: \"OpenTime\" is not a number; it stays " << mOpenTime;
    }
    // A missing key keeps the present value, while a present one that is not a boolean, such as 1,
    // gives false. The type test comes first because GetBool may only be called on a boolean.
    if (JsonHelper::Has(object, "LeadsToNextLevel"))
        mLeadsToNextLevel = JsonHelper::IsBool(object, "LeadsToNextLevel") && object["LeadsToNextLevel"].GetBool();
}

void BehaviourExitDoor::Write(PrettyWriter& writer) const {
    writer.StartObject();
    writer.Key("type");
    writer.String(TypeName().data(), static_cast<rapidjson::SizeType>(TypeName().size()));
    writer.Key("OpenTime");
    // RapidJSON's writer by default refuses NaN and infinity, which would leave the key without a
    // value; 0 is written instead.
    writer.Double(std::isfinite(mOpenTime) ? mOpenTime : 0.0);
    writer.Key("LeadsToNextLevel");
    writer.Bool(mLeadsToNextLevel);
    writer.EndObject();
}

void BehaviourExitDoor::OnCollide(Collider* other) {
    if (other == nullptr || other->ParentECS() == nullptr || !other->ParentECS()->EManager().EntityExists(other->ID()))
        return;
    auto* tag = other->FindComponent<Tag>();
    if (tag == nullptr || tag->ETag() != "Player")
        return;
    // A fallen hero is not taken: his death and the restart come first.
    if (const auto* health = other->FindComponent<HealthPool>(); health != nullptr && !(health->PoolCurr() > 0.0f))
        return;
    // Handed over before the mOpened test, so touches while the door stands open renew the values
    // and the last one counts.
    if (auto* checkpoints = QWEngine::Instance().Get<QWCheckpointManager>()) {
        if (auto* health = other->FindComponent<HealthPool>())
            checkpoints->SetLastHealth(health->PoolCurr());
        if (auto* mana = other->FindComponent<ManaPool>())
            checkpoints->SetLastMana(mana->PoolCurr());
    }
    if (mOpened)
        return;
    ECS* ecs = ParentECS();
    const auto* player = other->FindComponent<BehaviourPlayer>();
    if (ecs != nullptr && player != nullptr) {
        if (const unsigned missing = MissingRunes(*ecs, *player); missing != 0) {
            SayMissing(*ecs, missing);
            return;
        }
    }
    mCountdown = mOpenTime;
    if (auto* sprite = FindComponent<Sprite>()) {
        QWSound::PostEvent("PLAY_DOOR_OPEN", QWSound::UniversalGOID());
        sprite->FrameIndex() = kOpenFrame;
    }
    mOpened = true;
}

// Works on sets of bits. With Fire and Earth held and Lightning and Flare lying in the level, the
// union is complete and Lightning and Flare are returned. With no Flare there, the union would
// fall short and the result would be 0, which lets the door open.
unsigned BehaviourExitDoor::MissingRunes(ECS& ecs, const BehaviourPlayer& player) {
    auto* pickups = ecs.FindComponentManager<BehaviourPickup>();
    if (pickups == nullptr)
        return 0;
    unsigned lying = 0, held = 0, every = 0;
    for (const auto& rune : kRunes) {
        every |= Bit(rune.element);
        if (player.IsElementUnlocked(rune.element))
            held |= Bit(rune.element);
    }
    pickups->ForEachId([&](unsigned id) {
        const BehaviourPickup* rune = pickups->Find(id);
        if (rune != nullptr && (rune->Kind() == "Rune" || rune->Kind() == "Flare"))
            lying |= Bit(rune->Element()) & every;
    });
    // Only a level that offers all four lets its elements go on with the hero; elsewhere the next
    // level offers them again.
    if ((lying | held) != every)
        return 0;
    return lying & ~held;
}

std::string BehaviourExitDoor::MissingRunesLine(unsigned missing) {
    std::string names;
    int count = 0, left = 0;
    // Counted beforehand so that the loop below knows which name is the last: two give "Fire and
    // Earth", three give "Fire, Lightning and Earth".
    for (const auto& rune : kRunes)
        left += (missing & Bit(rune.element)) != 0;
    for (const auto& rune : kRunes) {
        if ((missing & Bit(rune.element)) == 0)
            continue;
        ++count;
        if (count > 1)
            names += count == left ? " and " : ", ";
        names += rune.name;
    }
    if (count == 0)
        return {};
    return "The door stays shut.\nStill missing: the " + names + (count == 1 ? " rune." : " runes.");
}

void BehaviourExitDoor::SayMissing(ECS& ecs, unsigned missing) {
    // Contacts that keep coming hold the timer near zero, so this turns true only after half a
    // second without a refusal; the starting value of 1 lets the first touch speak.
    const bool entering = mSinceRefused >= kLeftSeconds;
    mSinceRefused = 0.0f;
    if (!entering && missing == mToldMissing)
        return;
    mToldMissing = missing;
    const unsigned wispId = mWisp.Find(ecs);
    auto* wisps = ecs.FindComponentManager<BehaviourWisp>();
    auto* wisp = wispId != 0 && wisps != nullptr ? wisps->Find(wispId) : nullptr;
    if (wisp == nullptr) {
        if (!mNoWispReported)
            Log::Line() << "BehaviourExitDoor: the door is shut, but no \"Wisp\" is there to say why";
        mNoWispReported = true;
        return;
    }
    const std::string line = MissingRunesLine(missing);
    wisp->Speak(line, line);
    if (auto* own = FindComponent<Collider>())
        wisp->HoldLineWithin(own->Bounds());
}

void BehaviourExitDoor::onUpdate(float dt) {
    if (mSinceRefused < kLeftSeconds)
        mSinceRefused += dt;
    if (mCountdown < 0.0f)
        return;
    // The hero fell while the door stood open: it shuts without him, and opens again when he comes back.
    if (HeroFell()) {
        // Both fields go back so that OnCollide can open the door anew. The check stands before
        // the countdown step, so a hero who has fallen by the last frame does not finish the
        // level.
        mCountdown = -1.0f;
        mOpened = false;
        Shut();
        return;
    }
    mCountdown -= dt;
    if (mCountdown > 0.0f)
        return;
    // Closed for good: a countdown left at exactly 0 would close the door, and finish the level,
    // again on every later frame.
    mCountdown = -1.0f;
    // mOpened stays true on this path, so later touches do not open the door again.
    if (mLeadsToNextLevel)
        EventList::LevelFinishEvent().Invoke(1);
    Shut();
}

bool BehaviourExitDoor::HeroFell() {
    ECS* ecs = ParentECS();
    const unsigned hero = ecs != nullptr ? mPlayer.Find(*ecs) : 0;
    auto* pools = hero != 0 ? ecs->FindComponentManager<HealthPool>() : nullptr;
    const HealthPool* health = pools != nullptr ? pools->Find(hero) : nullptr;
    // No player or no HealthPool counts as not fallen, so the countdown goes on. The negated
    // comparison also takes a NaN health as fallen.
    return health != nullptr && !(health->PoolCurr() > 0.0f);
}

void BehaviourExitDoor::Shut() {
    if (auto* sprite = FindComponent<Sprite>()) {
        QWSound::PostEvent("PLAY_DOOR_CLOSE", QWSound::UniversalGOID());
        sprite->FrameIndex() = kClosedFrame;
    }
}
