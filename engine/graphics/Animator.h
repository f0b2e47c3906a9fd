#pragma once
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "core/ModableStat.h"
#include "ecs/Component.h"

// Gives an entity named animations: the cycles of its animation files ("./Data/Animations/"), kept by
// sprite sheet and name. Play applies a cycle's transition rules, switches the Sprite to the cycle's
// sheet and starts the run on the entity's Animation.
class Animator : public Component {
public:
    // Cycle names are looked up by view, without making a string of them.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    template <class T>
    using ByName = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;

    struct AnimationCycle {
        std::string name;
        uint32_t startingFrame = 0;
        uint32_t frameCount = 0;
        float duration = 0.0f;
        bool reverse = false;
        bool loop = false;
        // While current and the run is not done, only cycles with bypass may start.
        bool wait = false;
        // May start whatever the current cycle's next and wait say.
        bool bypass = false;
        bool pingPong = false;
        std::string spriteSheet;
        // Indices within the run on which the entity's sound plays.
        std::vector<uint32_t> audioFrames;
        // Sheet frame numbers on which the cycle counts as hitting.
        std::vector<uint32_t> collisionFrames;
        // The cycles allowed to follow, each under its own name.
        ByName<std::string> next;
    };
    using CycleTable = ByName<AnimationCycle>;

    explicit Animator(unsigned entityId) : Component(entityId) {}
    Animator(const Animator& other);
    // Takes over the cycles and the current animation name, not the current sheet or the history.
    Animator& operator=(const Animator& other);
    bool operator==(const Animator& other) const { return mFilenames == other.mFilenames; }

    static std::string_view TypeName() { return "Animator"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new Animator(*this); }

    // Reads the "filename" list and loads the listed files.
    void Read(rapidjson::Value& object) override;
    // The entry cycle on the first update that knows one, then the automatic follow-up.
    void Update(float dt) override;
    void Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer);
    // Replaces the file list by one file and loads it; cycles already held stay.
    void ResetAnimator(std::string fileName);

    // Starts the named cycle; false when it is unknown or a gate refuses it. Once the cycles in play
    // have been seen, it allocates nothing.
    bool Play(std::string_view name, bool restart, const std::string& sheet = "");
    void UpdateFrameDelay(std::string_view name, std::string sheet, float duration);
    // Throws std::out_of_range for an unknown sheet or cycle.
    AnimationCycle& GetAnimationCycle(std::string_view name, std::string sheet = "");
    // The same cycle, or null for an unknown sheet or cycle.
    const AnimationCycle* FindAnimationCycle(std::string_view name, const std::string& sheet = "");
    // The cycle of that name under exactly that sheet, or null.
    AnimationCycle* FindCycle(const std::string& sheet, std::string_view name);
    // Whether `frame` is a collision frame of the cycle (the current one for an empty name).
    bool HasCollidingFrames(std::string_view name, unsigned frame, std::string sheet = "");
    // The current cycle's audio frames, or an empty list when `name` is not current. The list lives
    // as long as the Animator's cycles.
    const std::vector<uint32_t>& HasAudioTriggerFrames(std::string_view name);

    bool IsCurrentAnim(std::string_view name) const { return name == mCurrentAnim; }
    bool IsLastAnim(std::string_view name) const { return name == mLastAnim; }
    bool HasRecentAnim(std::string_view name) const;
    void ResetCurrentAnim() { mCurrentAnim.clear(); }
    void SetSpriteSheet(std::string_view name) { mSpriteSheet = name; }
    ModableStat<float>& SpeedModifier() { return mSpeedModifier; }

    const std::string& CurrentAnim() const { return mCurrentAnim; }
    const std::string& CurrentSheet() const { return mCurrentSheet; }
    const std::string& SpriteSheet() const { return mSpriteSheet; }
    const std::string& Entry() const { return mEntry; }
    const std::list<std::string>& RecentAnims() const { return mRecentAnims; }
    const std::vector<std::string>& Filenames() const { return mFilenames; }
    const std::unordered_map<std::string, CycleTable>& Animations() const { return mAnimations; }
    bool AutoPlay() const { return mAutoPlay; }
    bool AutoPlayNext() const { return mAutoPlayNext; }

private:
    void LoadFile(const std::string& name, std::string& sheet);
    // With a single sheet and none chosen, that sheet becomes the default; otherwise none.
    void SettleSpriteSheet();
    // Gives the current and last cycle and sheet names room for the longest of their kind, so that
    // playing a cycle never grows them.
    void ReserveNames();
    // The argument, else the current sheet, else the default sheet.
    const std::string& ResolveSheet(const std::string& sheet) const;
    // The current cycle, or null when none is current.
    const AnimationCycle* CurrentCycle();

    ModableStat<float> mSpeedModifier{1.0f};
    bool mAutoPlay = false;
    bool mAutoPlayed = false;
    bool mAutoPlayNext = false;
    std::string mSpriteSheet;
    std::string mEntry = "none";
    std::string mCurrentAnim;
    std::string mLastAnim = "None";
    std::string mCurrentSheet;
    std::list<std::string> mRecentAnims;
    // Nodes made ready for the history while it is not yet full.
    std::list<std::string> mSpareRecent;
    // The longest cycle name of any sheet: the names above are given room for it.
    size_t mLongestCycleName = 0;
    std::unordered_map<std::string, CycleTable> mAnimations;
    std::string mFilename;
    std::vector<std::string> mFilenames;
};
