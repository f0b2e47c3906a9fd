/*
 * Loads animation cycles from JSON files into a table by sheet and name, and starts them on the
 * entity's Sprite and Animation. Read and ResetAnimator fill the table through LoadFile, then
 * settle the default sheet and reserve room for the names. Update starts the entry cycle once and,
 * if the files ask for it, the follow-up of a finished cycle. Each change of cycle goes through
 * Play, which looks the cycle up, applies the gates, records the history and hands the run to
 * Animation. The current cycle is kept as a sheet and a name and looked up again when needed.
 */
#include "graphics/Animator.h"

#include <algorithm>

#include "core/ContentName.h"
#include "core/JsonHelper.h"
#include "core/Log.h"
#include "ecs/ECS.h"
#include "graphics/Animation.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSourceFile.h"

namespace {

// The history and its spare nodes together are filled up to this number.
constexpr size_t kRecentAnims = 3;

std::string AnimationPath(const std::string& name) { return "./Data/Animations/" + name + ".json"; }

// The non-negative integers of an array member; anything else adds nothing.
void ReadFrames(const rapidjson::Value& object, const char* key, std::vector<uint32_t>& out) {
    const rapidjson::Value* list = JsonHelper::GetArray(object, key);
    if (list == nullptr)
        return;
    // The list [1, -2, 3.5, 4] gives 1 and 4.
    for (const rapidjson::Value& element : list->GetArray()) {
        if (element.IsUint())
            out.push_back(element.GetUint());
    }
}

// A missing key leaves the flag alone, so a later file without "AutoPlay" keeps what an earlier
// one set.
void ReadFlag(const rapidjson::Value& object, const char* key, bool& out) {
    if (JsonHelper::Has(object, key))
        out = JsonHelper::GetBool(object, key, false);
}

// An element that is not an object gives a cycle with an empty name and no frames, which LoadFile
// stores like the others.
Animator::AnimationCycle ReadCycle(const rapidjson::Value& element, const std::string& sheet) {
    Animator::AnimationCycle cycle;
    cycle.spriteSheet = sheet;
    if (!element.IsObject())
        return cycle;
    cycle.name = JsonHelper::GetString(element, "Name");
    cycle.startingFrame = JsonHelper::GetUInt(element, "StartingFrame");
    cycle.frameCount = JsonHelper::GetUInt(element, "FrameCount");
    cycle.duration = JsonHelper::GetFloat(element, "Duration");
    ReadFlag(element, "Reverse", cycle.reverse);
    ReadFlag(element, "Loop", cycle.loop);
    ReadFlag(element, "Wait", cycle.wait);
    ReadFlag(element, "Bypass", cycle.bypass);
    ReadFlag(element, "PingPong", cycle.pingPong);
    ReadFrames(element, "AudioFrames", cycle.audioFrames);
    ReadFrames(element, "CollisionFrames", cycle.collisionFrames);
    // Without "Next" a cycle names the single follow-up "None".
    if (!JsonHelper::Has(element, "Next")) {
        // This makes the follow-up count 1, so Update does try to play "None"; unless a cycle has
        // that name, Play returns false and nothing changes.
        cycle.next.emplace("None", "None");
    } else if (const rapidjson::Value* next = JsonHelper::GetArray(element, "Next")) {
        for (const rapidjson::Value& name : next->GetArray()) {
            if (name.IsString())
                cycle.next.emplace(name.GetString(), name.GetString());
        }
    }
    return cycle;
}

} // namespace

Animator::Animator(const Animator& other) : Component(other.ID()) { *this = other; }

// mAutoPlayed is copied, so a copy of an Animator that has had its entry cycle does not start it
// again. The names are reserved anew because copying a string need not carry its spare capacity
// over.
Animator& Animator::operator=(const Animator& other) {
    if (this == &other)
        return *this;
    Component::operator=(other);
    mAnimations = other.mAnimations;
    mAutoPlayed = other.mAutoPlayed;
    mAutoPlay = other.mAutoPlay;
    mEntry = other.mEntry;
    mSpeedModifier = other.mSpeedModifier;
    mCurrentAnim = other.mCurrentAnim;
    mFilenames = other.mFilenames;
    mSpriteSheet = other.mSpriteSheet;
    mAutoPlayNext = other.mAutoPlayNext;
    ReserveNames();
    return *this;
}

// The sheet goes in and out: it arrives as the one left by the file before and leaves as this
// file's own, if it names one. A file that is refused, unreadable or without "Animation" returns
// before any member is touched. Of several files, the last to give an entry or a flag decides it.
void Animator::LoadFile(const std::string& name, std::string& sheet) {
    Report unread;
    if (!ContentName::Accept(name, "animation file", "", unread))
        return;
    rapidjson::Document doc;
    if (!JsonHelper::ReadContentFile(doc, AnimationPath(name), unread))
        return;
    if (!JsonHelper::Has(doc, "Animation")) {
        Log::Line() << AnimationPath(name) << " has no \"Animation\"";
        return;
    }
    ReadFlag(doc, "AutoPlay", mAutoPlay);
    ReadFlag(doc, "AutoPlayNext", mAutoPlayNext);
    mEntry = JsonHelper::GetString(doc, "Entry", mEntry);
    sheet = JsonHelper::GetString(doc, "SpriteSheet", sheet);
    const rapidjson::Value* cycles = JsonHelper::GetArray(doc, "Animation");
    if (cycles == nullptr)
        return;
    for (const rapidjson::Value& element : cycles->GetArray()) {
        AnimationCycle cycle = ReadCycle(element, sheet);
        // The first cycle of a name under a sheet stays.
        mAnimations[sheet].try_emplace(cycle.name, std::move(cycle));
    }
}

void Animator::SettleSpriteSheet() {
    if (mAnimations.size() == 1 && mSpriteSheet.empty())
        mSpriteSheet = mAnimations.begin()->first;
    else
        mSpriteSheet.clear();
    ReserveNames();
}

// Must run after each change to the table, since the room needed depends on the longest names in
// it.
void Animator::ReserveNames() {
    size_t sheet = 0;
    mLongestCycleName = 0;
    for (const auto& [name, cycles] : mAnimations) {
        sheet = std::max(sheet, name.size());
        for (const auto& [cycle, data] : cycles)
            mLongestCycleName = std::max(mLongestCycleName, cycle.size());
    }
    mCurrentSheet.reserve(sheet);
    mSpriteSheet.reserve(sheet);
    mCurrentAnim.reserve(mLongestCycleName);
    mLastAnim.reserve(mLongestCycleName);
    for (std::string& recent : mRecentAnims)
        recent.reserve(mLongestCycleName);
    // A history of one name gets two spare nodes, an empty one three, so filling it later needs no
    // new node.
    while (mRecentAnims.size() + mSpareRecent.size() < kRecentAnims)
        mSpareRecent.emplace_back();
    for (std::string& spare : mSpareRecent)
        spare.reserve(mLongestCycleName);
}

void Animator::Read(rapidjson::Value& object) {
    if (const rapidjson::Value* files = JsonHelper::GetArray(object, "filename")) {
        mFilenames.clear();
        // A file without "SpriteSheet" stores its cycles under the sheet of the file before it.
        std::string sheet;
        for (const rapidjson::Value& file : files->GetArray()) {
            mFilename = JsonHelper::AsString(file);
            // Recorded before loading, so Write gives back the names of files that failed to load
            // too.
            mFilenames.push_back(mFilename);
            LoadFile(mFilename, sheet);
        }
    }
    SettleSpriteSheet();
}

// Since the first cycle of a name stays, a cycle in the new file does not replace one already held
// under the same sheet and name. mAutoPlayed is left alone, so an entry cycle tried before is not
// started again.
void Animator::ResetAnimator(std::string fileName) {
    mFilenames.clear();
    mFilename = std::move(fileName);
    mFilenames.push_back(mFilename);
    std::string sheet;
    LoadFile(mFilename, sheet);
    SettleSpriteSheet();
}

// Only the file names are written; Read gets the cycles back from the files.
void Animator::Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer) {
    writer.StartObject();
    writer.Key("type");
    writer.String("Animator");
    writer.Key("filename");
    writer.StartArray();
    for (const std::string& file : mFilenames)
        writer.String(file.c_str());
    writer.EndArray();
    writer.EndObject();
}

const std::string& Animator::ResolveSheet(const std::string& sheet) const {
    if (!sheet.empty())
        return sheet;
    return mCurrentSheet.empty() ? mSpriteSheet : mCurrentSheet;
}

// The pointer stays good while more files are loaded, because an unordered_map does not move its
// elements when it grows. Assigning another Animator replaces the table and ends that.
Animator::AnimationCycle* Animator::FindCycle(const std::string& sheet, std::string_view name) {
    auto table = mAnimations.find(sheet);
    if (table == mAnimations.end())
        return nullptr;
    auto cycle = table->second.find(name);
    return cycle == table->second.end() ? nullptr : &cycle->second;
}

const Animator::AnimationCycle* Animator::CurrentCycle() {
    return mCurrentSheet.empty() ? nullptr : FindCycle(mCurrentSheet, mCurrentAnim);
}

// Every refusal comes before the first change, so a false result leaves the sprite, the names and
// the Animation as they were.
bool Animator::Play(std::string_view name, bool restart, const std::string& sheet) {
    // The default sheet comes before the current one here, while ResolveSheet asks for the current
    // one first.
    const std::string& resolved = !sheet.empty() ? sheet : !mSpriteSheet.empty() ? mSpriteSheet : mCurrentSheet;
    const AnimationCycle* found = FindCycle(resolved, name);
    if (found == nullptr)
        return false;
    const AnimationCycle& requested = *found;
    const AnimationCycle* current = CurrentCycle();

    // Transition gate: only the current cycle's followers, unless the caller names another sheet.
    if (current != nullptr && !current->name.empty() && current->next.find(name) == current->next.end() &&
        !mCurrentAnim.empty() && mCurrentSheet == sheet && !requested.bypass)
        return false;
    ECS* ecs = ParentECS();
    if (ecs == nullptr || !ecs->HasComponent<Animation>(ID()) || !ecs->HasComponent<Sprite>(ID()))
        return false;
    Animation& animation = ecs->GetComponent<Animation>(ID());
    // Wait gate: a waiting cycle runs out first.
    if (current != nullptr && current->wait && !animation.IsDone() && !requested.bypass)
        return false;

    // The sheet changes before the run starts, because Animation shows a frame at once and its
    // number belongs to the new sheet.
    ecs->GetComponent<Sprite>(ID()).UpdateSpriteSource(resolved.empty() ? requested.spriteSheet : resolved);
    const int count = static_cast<int>(requested.frameCount);
    // The modifier is applied once, at the start: 0.5 turns a duration of 0.1 into 0.05 for this
    // run, and a later change of the modifier waits for the next Play.
    const float duration = requested.duration * mSpeedModifier.Value();
    // A restart is not recorded: the history and mLastAnim keep what they held.
    if (!restart) {
        // The history keeps its nodes: the oldest one takes the newest name.
        static const std::string kNone;
        const std::string& last = current != nullptr ? current->name : kNone;
        // With A, B, C in a full history and D to record, the node of A moves to the end and takes
        // D, leaving B, C, D without an allocation.
        if (mRecentAnims.size() >= kRecentAnims) {
            mRecentAnims.splice(mRecentAnims.end(), mRecentAnims, mRecentAnims.begin());
            mRecentAnims.back() = last;
        } else {
            if (mSpareRecent.empty())
                mSpareRecent.emplace_back().reserve(mLongestCycleName);
            mRecentAnims.splice(mRecentAnims.end(), mSpareRecent, mSpareRecent.begin());
            mRecentAnims.back() = last;
        }
        mLastAnim = last;
    }
    mCurrentAnim.assign(name.data(), name.size());
    if (&mCurrentSheet != &resolved)
        mCurrentSheet = resolved;
    // A restart begins at index 0 with a full delay. Otherwise index 3 goes on as index 3 in a
    // cycle of six frames, or at 0 in one of three, and the frame's remaining time is kept.
    if (restart)
        animation.Play(count, duration, requested.loop, requested.startingFrame, requested.reverse, requested.pingPong);
    else
        animation.Switch(count, duration, requested.loop, requested.startingFrame, requested.reverse,
                         requested.pingPong);
    return true;
}

void Animator::Update(float) {
    // Picks the single sheet again when SettleSpriteSheet or SetSpriteSheet has left the default
    // empty.
    if (mAnimations.size() == 1 && mSpriteSheet.empty())
        mSpriteSheet = mAnimations.begin()->first;
    // Without its Sprite and Animation the entity has nothing to animate.
    ECS* ecs = ParentECS();
    if (ecs == nullptr || !ecs->HasComponent<Sprite>(ID()) || !ecs->HasComponent<Animation>(ID()))
        return;
    ecs->GetComponent<Sprite>(ID()).InitSpriteSource();
    Animation& animation = ecs->GetComponent<Animation>(ID());

    // "none" is the value of mEntry until a file gives one. The flag stays unset until then, so an
    // entry loaded later is still played.
    if (!mAutoPlayed && mEntry != "none") {
        Play(mEntry, false, "");
        // Without AutoPlay the entry cycle's first frame stands still.
        if (!mAutoPlay)
            animation.Pause();
        // Set even when Play refused, so the entry cycle is tried once only.
        mAutoPlayed = true;
    }
    if (!mAutoPlayNext)
        return;
    // A single run with a single follow-up moves on once it is done.
    const AnimationCycle* current = mCurrentSheet.empty() ? nullptr : FindCycle(mCurrentSheet, mCurrentAnim);
    // A run just started is not done, so the entry cycle is not skipped in the same update. A
    // non-looping ping-pong run does not report done by itself and so stays, while a paused run
    // does report it and moves on.
    if (current != nullptr && !current->loop && current->next.size() == 1 && animation.IsDone()) {
        const std::string next = current->next.begin()->first;
        Play(next, false, "");
    }
}

// Changes the stored cycle, not the run in progress, which took its duration when it started.
void Animator::UpdateFrameDelay(std::string_view name, std::string sheet, float duration) {
    if (AnimationCycle* cycle = FindCycle(ResolveSheet(sheet), name))
        cycle->duration = duration;
}

Animator::AnimationCycle& Animator::GetAnimationCycle(std::string_view name, std::string sheet) {
    return mAnimations.at(ResolveSheet(sheet)).at(std::string(name));
}

const Animator::AnimationCycle* Animator::FindAnimationCycle(std::string_view name, const std::string& sheet) {
    return FindCycle(ResolveSheet(sheet), name);
}

// The frame is compared as given, without adding startingFrame: in sheet numbers the third frame
// of a cycle starting at 8 is 10.
bool Animator::HasCollidingFrames(std::string_view name, unsigned frame, std::string sheet) {
    const AnimationCycle* cycle = FindCycle(ResolveSheet(sheet), name.empty() ? mCurrentAnim : name);
    if (cycle == nullptr)
        return false;
    const auto& frames = cycle->collisionFrames;
    return std::find(frames.begin(), frames.end(), frame) != frames.end();
}

// The shared empty list lets callers keep a reference without a null check.
const std::vector<uint32_t>& Animator::HasAudioTriggerFrames(std::string_view name) {
    static const std::vector<uint32_t> kNone;
    if (name != mCurrentAnim)
        return kNone;
    const AnimationCycle* cycle = FindCycle(mCurrentSheet.empty() ? mSpriteSheet : mCurrentSheet, mCurrentAnim);
    return cycle != nullptr ? cycle->audioFrames : kNone;
}

// Play records the cycle being left, not the one being started: after A, B and C without restart
// the history holds an empty name, A and B.
bool Animator::HasRecentAnim(std::string_view name) const {
    return std::find(mRecentAnims.begin(), mRecentAnims.end(), name) != mRecentAnims.end();
}
