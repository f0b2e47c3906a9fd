#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "core/Action.h"
#include "core/vector2D.h"
#include "ecs/Component.h"

class Collider;

// Makes an entity of a menu layer a clickable button. While the entity tagged "Cursor" touches the
// button's collider, the button raises one event a frame: release (the left mouse button or pad
// button 0 went up), hold (the left mouse button is down, or pad button 0 went down) or hover. Each
// event runs the named button functions listed in the button's JSON. A function that changes the
// button registers a reversal: one-frame reversals run at the button's next update, delayed ones once
// the cursor has left (in the second update without contact).
class Button : public Component {
public:
    using PrettyWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;
    using Event = Action<Collider*, Component&>;

    enum ActiveState { Inactive = 0, Active = 1, Expiring = 2 };

    // A reversal and what it is for (the text is kept, never shown).
    struct UndoEntry {
        std::function<void()> action;
        std::string label;
    };

    explicit Button(unsigned id);
    Button(const Button&) = default;
    Button& operator=(const Button&) = default;
    ~Button() override {}
    Component* Clone() const { return new Button(*this); }

    // Equal when the three name lists hold the same names in the same order.
    bool operator==(const Button& other) const;

    static std::string_view TypeName() { return "Button"; }
    std::string_view Name() const override { return TypeName(); }

    // "OnHover", "OnHold" and "OnRelease": names split at spaces and commas; a value that is not a
    // string is reported and ignored.
    void Read(rapidjson::Value& object) override;
    // "type", then each list that is not empty, joined with ", ".
    void Write(PrettyWriter& writer) const;
    // Listens to the entity's collider and keeps the transform's scale.
    void Init() override;
    // Runs last frame's one-frame reversals, then moves each state one step towards Inactive.
    void Update(float dt) override;
    // Stops listening to the collider and unbinds the named functions; the name lists stay.
    void Shutdown() override;

    // A contact of the button's collider with another collider.
    void OnCollide(Collider* other);

    std::string GetOnHoverFuncNames() const;
    std::string GetOnHoldFuncNames() const;
    std::string GetOnReleaseFuncNames() const;
    const std::vector<std::string>& GetOnHoverFuncNamesVec() const { return mOnHoverFuncNames; }
    const std::vector<std::string>& GetOnHoldFuncNamesVec() const { return mOnHoldFuncNames; }
    const std::vector<std::string>& GetOnReleaseFuncNamesVec() const { return mOnReleaseFuncNames; }
    void SetOnHoverFuncsByName(std::string names);
    void SetOnHoldFuncsByName(std::string names);
    void SetOnReleaseFuncsByName(std::string names);

    void AddModUndo(std::function<void()> action, std::string_view label);
    void AddDelayedModUndo(std::function<void()> action, std::string_view label);
    size_t PendingModUndos() const { return mModUndoCount; }
    size_t PendingDelayedModUndos() const { return mDelayedModUndoCount; }

    // Posts the sound event on the sound game object when `state` ("Hover", "Hold" or "Release") is
    // Inactive: on the first frame of a run of frames with that event.
    void PlaySFXOnButton(std::string_view event, std::string_view state, uint64_t gameObject);
    // The state of that name; Inactive for a name that is not a state.
    ActiveState ButtonState(std::string_view state) const;
    // Scale back to the one kept at Init, and the sprite's tint cleared.
    void Reset();

    Event& OnHoverEvent() { return mOnHover; }
    Event& OnHoldEvent() { return mOnHold; }
    Event& OnReleaseEvent() { return mOnRelease; }
    const vector2D& OriginalScale() const { return mOriginalScale; }

private:
    enum Slot { HoverSlot = 0, HoldSlot = 1, ReleaseSlot = 2, kSlots = 3 };

    static int SlotOf(std::string_view state);
    static void ReadList(rapidjson::Value& object, const char* key, std::vector<std::string>& names, Event& event);
    static void Bind(const std::vector<std::string>& names, Event& event);
    static void Unbind(const std::vector<std::string>& names, Event& event);
    static void Rebind(std::string names, std::vector<std::string>& list, Event& event);
    static void Push(std::vector<UndoEntry>& list, size_t& count, std::function<void()>& action,
                     std::string_view label);
    static void RunAll(std::vector<UndoEntry>& list, size_t& count);

    void UndoModActions();
    void UndodDelayedModActions();
    void UpdateStates();
    void UpdateState(Slot slot);

    std::vector<std::string> mOnHoverFuncNames;
    std::vector<std::string> mOnHoldFuncNames;
    std::vector<std::string> mOnReleaseFuncNames;
    Event mOnHover;
    Event mOnHold;
    Event mOnRelease;
    // The entries in use are the first `count` of each list; later ones keep their storage for reuse,
    // so a button under the cursor allocates nothing frame after frame.
    std::vector<UndoEntry> mModUndos;
    std::vector<UndoEntry> mDelayedModUndos;
    size_t mModUndoCount = 0;
    size_t mDelayedModUndoCount = 0;
    // By slot: hover, hold, release.
    std::array<ActiveState, kSlots> mStates{Inactive, Inactive, Inactive};
    vector2D mOriginalScale;
    // The left mouse button went down while the button was updating, and has not been let go since.
    bool mPressOnMenu = false;
};
