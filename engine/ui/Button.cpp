/*
 * Turns contacts with the cursor into calls of functions chosen by name. Init subscribes OnCollide
 * to the entity's collider; each accepted contact picks one of three slots, raises that slot's
 * event and marks its state Active. Update runs the pending one-frame reversals and ages the
 * states, and a state that runs out sets off the delayed reversals. Each name list is paired with
 * an event: the list is what gets saved, the event holds the functions found for those names.
 */
#include "ui/Button.h"

#include <utility>

#include "audio/QWSound.h"
#include "core/Input.h"
#include "core/InputBackend.h"
#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/QWControllerInput.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "graphics/Sprite.h"
#include "ui/ButtonFunction.h"
#include "world/Collider.h"

namespace {

// The name of the button's callback on its collider; behaviours use the same name, so the button
// removes only the callback bound to itself.
constexpr std::string_view kColliderCallback = "Collider";
constexpr int kLeftMouse = 0;
constexpr int kPadConfirm = 0;
// The order must match the Slot enum, because SlotOf returns the index found here as the slot.
constexpr std::string_view kStateNames[] = {"Hover", "Hold", "Release"};

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    JsonHelper::StringListToString(text, names);
    return text;
}

// An empty list writes no key at all, and ReadList leaves a list untouched when its key is absent.
void WriteList(Button::PrettyWriter& writer, const char* key, const std::vector<std::string>& names) {
    if (names.empty())
        return;
    const std::string text = Joined(names);
    writer.Key(key);
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

} // namespace

Button::Button(unsigned id) : Component(id) {}

bool Button::operator==(const Button& other) const {
    return mOnHoldFuncNames == other.mOnHoldFuncNames && mOnHoverFuncNames == other.mOnHoverFuncNames &&
           mOnReleaseFuncNames == other.mOnReleaseFuncNames;
}

int Button::SlotOf(std::string_view state) {
    for (int slot = 0; slot < kSlots; ++slot)
        if (kStateNames[slot] == state)
            return slot;
    return -1;
}

// A name without a function is not subscribed but stays in its list, so Write still saves it. The
// HasCallback test makes a name listed twice run once per event. Subscribing under the name is
// what lets Unbind find the callback later.
void Button::Bind(const std::vector<std::string>& names, Event& event) {
    for (const std::string& name : names) {
        ButtonFunction::Func fn = ButtonFunction::GetFunc(name);
        if (fn != nullptr && !event.HasCallback(name))
            event.Subscribe([fn](Collider* cursor, Component& button) { fn(cursor, button); }, name);
    }
}

void Button::Unbind(const std::vector<std::string>& names, Event& event) {
    for (const std::string& name : names)
        if (ButtonFunction::GetFunc(name) != nullptr)
            event.Unsubscribe(name);
}

void Button::Rebind(std::string names, std::vector<std::string>& list, Event& event) {
    // Must come before the clear, since the old list is the only record of which names to
    // unsubscribe.
    Unbind(list, event);
    list.clear();
    JsonHelper::StringToStringList(list, names);
    Bind(list, event);
}

void Button::ReadList(rapidjson::Value& object, const char* key, std::vector<std::string>& names, Event& event) {
    if (!JsonHelper::Has(object, key))
        return;
    if (!JsonHelper::IsString(object, key)) {
        Log::Line() << "Button: \"" << key << "\" is not a string of function names; ignored";
        return;
    }
    names.clear();
    JsonHelper::StringToStringList(names, object[key].GetString());
    Bind(names, event);
}

void Button::Read(rapidjson::Value& object) {
    if (!object.IsObject())
        return;
    ReadList(object, "OnHover", mOnHoverFuncNames, mOnHover);
    ReadList(object, "OnHold", mOnHoldFuncNames, mOnHold);
    ReadList(object, "OnRelease", mOnReleaseFuncNames, mOnRelease);
}

void Button::Write(PrettyWriter& writer) const {
    writer.StartObject();
    writer.Key("type");
    writer.String(TypeName().data(), static_cast<rapidjson::SizeType>(TypeName().size()));
    WriteList(writer, "OnHover", mOnHoverFuncNames);
    WriteList(writer, "OnHold", mOnHoldFuncNames);
    WriteList(writer, "OnRelease", mOnReleaseFuncNames);
    writer.EndObject();
}

void Button::Init() {
    // Testing for the callback first keeps a repeated Init from subscribing twice, which would
    // raise every event twice per contact.
    if (auto* collider = FindComponent<Collider>()) {
        if (!collider->CollisionEvent().HasCallback(kColliderCallback, this))
            collider->CollisionEvent().SubscribeMethod<&Button::OnCollide>(this, kColliderCallback);
    }
    if (auto* transform = FindComponent<Transform>())
        mOriginalScale = transform->Scale();
}

void Button::Update(float dt) {
    (void)dt;
    // WorldStep runs the collision pass after the store's update, so a reversal registered during
    // a contact runs here one frame later, before the next contact can apply the change again.
    // mPressOnMenu outlasts the frame in which the mouse button is let go, so that OnCollide can
    // still count that release.
    UndoModActions();
    UpdateStates();
    // The button runs only while its menu is shown: a press it sees begin is one made on the menu. One
    // held from before, say an attack held as the menu came up, is neither held nor released on it.
    if (Input::MouseTriggered(kLeftMouse))
        mPressOnMenu = true;
    else if (!InputBackend::slot.Get()->MouseButtonDown(kLeftMouse) && !Input::MouseReleased(kLeftMouse))
        mPressOnMenu = false;
}

void Button::Shutdown() {
    // The collider's event holds a callback bound to this button, so it has to go before the
    // button does.
    if (auto* collider = FindComponent<Collider>())
        collider->CollisionEvent().Unsubscribe(kColliderCallback, this);
    Unbind(mOnHoverFuncNames, mOnHover);
    Unbind(mOnHoldFuncNames, mOnHold);
    Unbind(mOnReleaseFuncNames, mOnRelease);
}

void Button::OnCollide(Collider* other) {
    // A contact counts only if the other entity carries the "Cursor" tag; a missing collider or
    // tag ends it without touching any state.
    if (other == nullptr || FindComponent<Collider>() == nullptr)
        return;
    Tag* tag = other->FindComponent<Tag>();
    if (tag == nullptr || tag->ETag() != "Cursor")
        return;

    // The cursor is back: what was to be undone on leaving stays.
    mDelayedModUndoCount = 0;

    // First match wins; the pad queries latch, so they are asked only when the mouse did not decide.
    Slot slot = HoverSlot;
    if ((mPressOnMenu && Input::MouseReleased(kLeftMouse)) || QWControllerInput::ButtonReleased(kPadConfirm))
        slot = ReleaseSlot;
    else if ((mPressOnMenu && InputBackend::slot.Get()->MouseButtonDown(kLeftMouse)) ||
             QWControllerInput::ButtonPressed(kPadConfirm))
        slot = HoldSlot;

    // A press or release copies the cursor entity's position into the controller's cursor; plain
    // hovering leaves that position alone.
    if (slot != HoverSlot) {
        if (auto* transform = other->FindComponent<Transform>())
            QWControllerInput::CursorPos = transform->Translation().glm();
    }

    Event& event = slot == ReleaseSlot ? mOnRelease : slot == HoldSlot ? mOnHold : mOnHover;
    // The event runs before the state is marked, so on the first contact a button function calling
    // PlaySFXOnButton still finds Inactive and the sound is posted. On the following frames of the
    // run the state is Expiring at this point, and the sound stays quiet.
    event.Invoke(other, *this);
    mStates[slot] = Active;
}

std::string Button::GetOnHoverFuncNames() const { return Joined(mOnHoverFuncNames); }
std::string Button::GetOnHoldFuncNames() const { return Joined(mOnHoldFuncNames); }
std::string Button::GetOnReleaseFuncNames() const { return Joined(mOnReleaseFuncNames); }

void Button::SetOnHoverFuncsByName(std::string names) { Rebind(std::move(names), mOnHoverFuncNames, mOnHover); }
void Button::SetOnHoldFuncsByName(std::string names) { Rebind(std::move(names), mOnHoldFuncNames, mOnHold); }
void Button::SetOnReleaseFuncsByName(std::string names) { Rebind(std::move(names), mOnReleaseFuncNames, mOnRelease); }

// Overwrites a spare entry when there is one and grows the list only when all are in use: with
// three entries and a count of 1, the second entry is reused and the count becomes 2.
void Button::Push(std::vector<UndoEntry>& list, size_t& count, std::function<void()>& action, std::string_view label) {
    if (count == list.size())
        list.emplace_back();
    UndoEntry& entry = list[count++];
    entry.action = std::move(action);
    entry.label.assign(label.data(), label.size());
}

void Button::AddModUndo(std::function<void()> action, std::string_view label) {
    Push(mModUndos, mModUndoCount, action, label);
}

void Button::AddDelayedModUndo(std::function<void()> action, std::string_view label) {
    Push(mDelayedModUndos, mDelayedModUndoCount, action, label);
}

// Newest first. Each action is moved out before it runs, so a reversal that adds an entry cannot
// disturb the one running; entries added meanwhile are dropped with the rest. An empty action is
// skipped.
void Button::RunAll(std::vector<UndoEntry>& list, size_t& count) {
    for (size_t i = count; i-- > 0;) {
        // Entries are reached by index because an action may push a new one and make the vector
        // reallocate. The explicit null is needed since a moved-from std::function is left in an
        // unspecified state.
        std::function<void()> action = std::move(list[i].action);
        list[i].action = nullptr;
        if (action)
            action();
    }
    count = 0;
}

void Button::UndoModActions() { RunAll(mModUndos, mModUndoCount); }

void Button::UndodDelayedModActions() { RunAll(mDelayedModUndos, mDelayedModUndoCount); }

void Button::UpdateStates() {
    UpdateState(HoverSlot);
    UpdateState(HoldSlot);
    UpdateState(ReleaseSlot);
}

// A contact in frame 1 leaves the slot Active; the update of frame 2 makes it Expiring. Another
// contact in frame 2 sets it back to Active, otherwise the update of frame 3 makes it Inactive and
// runs the delayed reversals.
void Button::UpdateState(Slot slot) {
    if (mStates[slot] == Active) {
        mStates[slot] = Expiring;
    } else if (mStates[slot] == Expiring) {
        mStates[slot] = Inactive;
        UndodDelayedModActions();
    }
}

void Button::PlaySFXOnButton(std::string_view event, std::string_view state, uint64_t gameObject) {
    // A name that is no state also reads as Inactive, so a misspelt one posts the sound at every
    // call.
    if (ButtonState(state) == Inactive)
        QWSound::PostEvent(event, gameObject);
}

Button::ActiveState Button::ButtonState(std::string_view state) const {
    const int slot = SlotOf(state);
    return slot < 0 ? Inactive : mStates[static_cast<size_t>(slot)];
}

// Init must have run first, because the scale put back is the one it kept. An entity without a
// transform or sprite simply skips that part.
void Button::Reset() {
    if (auto* transform = FindComponent<Transform>())
        transform->Scale() = mOriginalScale;
    if (auto* sprite = FindComponent<Sprite>())
        sprite->SetTint(glm::vec4(0.0f, 0.0f, 0.0f, 0.0f));
}
