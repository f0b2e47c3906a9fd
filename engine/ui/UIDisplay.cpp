/*
 * Loads, saves and runs one heads-up display element. Read fills the settings and resolves
 * function names through the installed lookups, Init starts the animation, and each Update on a
 * running clock notes the camera position, places the entity and then calls the update function.
 * That function can call back into GameEntity, AlsoShown, NameDigit and ReportOnce. ShownBox
 * belongs after an Update, since it subtracts the camera position stored there. Whatever has been
 * looked up is kept in mLinks, which copies do not take over.
 */
#include "ui/UIDisplay.h"

#include <cstring>

#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/QWEngine.h"
#include "core/SaveFile.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "graphics/Animation.h"
#include "graphics/Camera.h"
#include "graphics/QWCameraController.h"
#include "graphics/Sprite.h"
#include "scene/QWSceneManager.h"

namespace {

// An entity that is not there is looked for again after this many frames.
constexpr int kRetryFrames = 30;

void WriteFloat(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer, const char* key, float value) {
    writer.Key(key);
    SaveFile::Double(writer, value, std::string("UIDisplay.") + key);
}

void WriteString(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer, const char* key, const std::string& text) {
    writer.Key(key);
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

// A missing key or a value that is not a number leaves `out` as it was, so a partial object
// changes only what it names.
void ReadNumber(const rapidjson::Value& object, const char* key, float& out) {
    if (JsonHelper::IsNumber(object, key))
        out = JsonHelper::GetFloat(object, key, out);
}

// Reads a function name; the function is taken only when the name is registered.
void ReadFunction(const rapidjson::Value& object, const char* key, std::string& name, UIDisplay::Func& fn,
                  UIDisplay::Lookup lookup) {
    if (!JsonHelper::IsString(object, key))
        return;
    // Stored before the lookup, so a name that is not registered still goes back out through
    // Write.
    name = JsonHelper::GetString(object, key);
    if (lookup == nullptr)
        return;
    if (UIDisplay::Func found = lookup(name))
        fn = std::move(found);
}

ECS* MainGameStore() {
    auto* scenes = QWEngine::Instance().Get<QWSceneManager>();
    return scenes != nullptr ? scenes->FirstMainGameStore() : nullptr;
}

} // namespace

// Constant initialisation makes the slot ready before a dynamic initialiser in another source file
// could use it.
constinit Slot<const UIDisplay::Functions> UIDisplay::functions{"heads-up display functions"};

UIDisplay::UIDisplay(const UIDisplay& other) : Component(other) { *this = other; }

// mLinks is left alone: its digit, camera and entity were found for this display. A newly
// constructed copy starts with default links and finds its own.
UIDisplay& UIDisplay::operator=(const UIDisplay& other) {
    mXOffset = other.mXOffset;
    mYOffset = other.mYOffset;
    mTime = other.mTime;
    mFrames = other.mFrames;
    mOriginalScale = other.mOriginalScale;
    mPositionFuncName = other.mPositionFuncName;
    mUpdateFuncName = other.mUpdateFuncName;
    mPositionFunc = other.mPositionFunc;
    mUpdateFunc = other.mUpdateFunc;
    return *this;
}

// The functions are compared by name because std::function objects cannot be compared with each
// other. Time, Frames and the original scale do not count.
bool UIDisplay::operator==(const UIDisplay& other) const {
    return mPositionFuncName == other.mPositionFuncName && mUpdateFuncName == other.mUpdateFuncName &&
           mXOffset == other.mXOffset && mYOffset == other.mYOffset;
}

void UIDisplay::Read(rapidjson::Value& object) {
    ReadNumber(object, "XOffset", mXOffset);
    ReadNumber(object, "YOffset", mYOffset);
    ReadNumber(object, "Time", mTime);
    ReadNumber(object, "Frames", mFrames);
    const Functions* lookups = functions.Get();
    ReadFunction(object, "PositionFunc", mPositionFuncName, mPositionFunc, lookups ? lookups->position : nullptr);
    ReadFunction(object, "UpdateFunc", mUpdateFuncName, mUpdateFunc, lookups ? lookups->update : nullptr);
}

void UIDisplay::Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer) const {
    writer.StartObject();
    writer.Key("type");
    writer.String("UIDisplay");
    WriteFloat(writer, "XOffset", mXOffset);
    WriteFloat(writer, "YOffset", mYOffset);
    WriteFloat(writer, "Time", mTime);
    WriteFloat(writer, "Frames", mFrames);
    WriteString(writer, "PositionFunc", mPositionFuncName);
    WriteString(writer, "UpdateFunc", mUpdateFuncName);
    writer.EndObject();
}

void UIDisplay::Init() {
    mLinks.digit = -1;
    // No frames, no animation: a frame would last time / 0.
    if (Animation* animation = FindComponent<Animation>(); animation != nullptr && mFrames >= 1.0f) {
        // The fraction is dropped before dividing, so the length fits the count that is played:
        // Frames 4.5 and Time 2 give 4 frames of 0.5 each.
        const int frames = static_cast<int>(mFrames);
        animation->Play(frames, mTime / static_cast<float>(frames), true, 0, false, false);
    }
    if (Transform* transform = FindComponent<Transform>())
        mOriginalScale = transform->Scale();
}

Camera* UIDisplay::DefaultCamera() {
    auto* cameras = QWEngine::Instance().Get<QWCameraController>();
    if (cameras == nullptr)
        return nullptr;
    // The camera is looked up by name again only for another controller or a changed count. A null
    // result is kept in the same way until the count moves.
    if (cameras != mLinks.cameras || cameras->Changes() != mLinks.cameraChanges) {
        mLinks.cameras = cameras;
        mLinks.cameraChanges = cameras->Changes();
        mLinks.camera = cameras->GetCamera("default");
    }
    return mLinks.camera;
}

void UIDisplay::Update(float) {
    // While the editor edits the layer the element stays as its file has it: its place on the game's
    // screen and what the update function makes of it (a bar's fill, the element slots laid out, the
    // locked icons hidden) belong to the run, not to the layer the designer edits and saves.
    if (Time::IsFrozen())
        return;
    vector2D base(1.0f, 1.0f);
    if (Camera* camera = DefaultCamera()) {
        const glm::vec3 at = camera->GetTranslationVec3();
        base = vector2D(at.x, at.y);
    }
    // Set before the update function runs, because AlsoShown subtracts it. Clearing `also` drops
    // the box gathered in the previous update.
    mLinks.base = glm::vec2(base.x, base.y);
    mLinks.also = false;
    // With the camera at x 10 and an XOffset of -3 the entity stands at x 7. Without a camera the
    // base is (1, 1).
    if (Transform* transform = FindComponent<Transform>())
        transform->Translation() = vector2D(base.x + mXOffset, base.y + mYOffset);
    // Runs after the pin, so it finds this frame's position in place. The test is needed because
    // calling an empty std::function throws.
    if (mUpdateFunc)
        mUpdateFunc(*this);
}

bool UIDisplay::ShownBox(glm::vec2& low, glm::vec2& high) {
    bool any = mLinks.also;
    if (any) {
        low = mLinks.alsoLow;
        high = mLinks.alsoHigh;
    }
    Sprite* sprite = FindComponent<Sprite>();
    Transform* transform = FindComponent<Transform>();
    glm::vec2 spriteLow, spriteHigh;
    if (sprite != nullptr && transform != nullptr && sprite->ShownBox(*transform, spriteLow, spriteHigh)) {
        spriteLow -= mLinks.base;
        spriteHigh -= mLinks.base;
        // Joins the two boxes, or takes the sprite's alone when nothing else was drawn. With the
        // base at x 10, a sprite over 11..13 becomes 1..3, and an extra box over 0..2 widens that
        // to 0..3.
        low = any ? glm::min(low, spriteLow) : spriteLow;
        high = any ? glm::max(high, spriteHigh) : spriteHigh;
        any = true;
    }
    return any;
}

void UIDisplay::AlsoShown(glm::vec2 low, glm::vec2 high) {
    low -= mLinks.base;
    high -= mLinks.base;
    // The first box of an update replaces the stored one, which is left from an earlier update;
    // later boxes widen it.
    mLinks.alsoLow = mLinks.also ? glm::min(mLinks.alsoLow, low) : low;
    mLinks.alsoHigh = mLinks.also ? glm::max(mLinks.alsoHigh, high) : high;
    mLinks.also = true;
}

void UIDisplay::SetOffsetPositionInUI(glm::vec3& point, vector2D& size) {
    (void)size;
    if (Transform* transform = FindComponent<Transform>())
        transform->Translation() = vector2D(point.x + mXOffset, point.y + mYOffset);
}

unsigned UIDisplay::GameEntity(const char* name, ECS*& store) {
    store = MainGameStore();
    if (store == nullptr)
        return 0;
    const EntityManager& entities = store->EManager();
    const bool sameName = mLinks.entityName != nullptr && std::strcmp(name, mLinks.entityName) == 0;
    const bool sameStore = store == mLinks.store && store->Serial() == mLinks.storeSerial && sameName;
    // The id alone is not enough: the serials must match too, so an id or a store address that now
    // stands for something else is not taken for the old one.
    const bool known = sameStore && mLinks.entity != 0 && entities.EntityExists(mLinks.entity) &&
                       entities.Serial(mLinks.entity) == mLinks.entitySerial;
    if (known)
        return mLinks.entity;
    // A known entity that is gone is looked for at once (a restart spawns it again); one never found
    // is looked for now and then.
    if (!sameStore || mLinks.entity != 0 || --mLinks.retry <= 0) {
        mLinks.store = store;
        mLinks.storeSerial = store->Serial();
        // Keeps the pointer, not the characters, so `name` must stay valid between calls, as a
        // string literal does. There is one slot, so asking for two names in turn searches on each
        // call.
        mLinks.entityName = name;
        mLinks.entity = entities.GetIDByName(name);
        mLinks.entitySerial = entities.Serial(mLinks.entity);
        // Counts calls: after a failed search the next 29 return 0 and the 30th searches again.
        mLinks.retry = kRetryFrames;
    }
    return mLinks.entity;
}

void UIDisplay::ReportOnce(const std::string& line) {
    if (mLinks.reported)
        return;
    // One flag serves the whole display, so a second, different line is not printed either.
    mLinks.reported = true;
    Log::Line() << line;
}

int UIDisplay::NameDigit() {
    if (mLinks.digit >= 0)
        return mLinks.digit;
    ECS* ecs = ParentECS();
    const std::string name = ecs != nullptr ? ecs->EManager().GetNameByID(ID()) : std::string();
    // An empty name, or one that ends in no digit, is the first element.
    const char last = name.empty() ? '\0' : name.back();
    // Only the last character counts: "Slot3" gives 3 and "Slot12" gives 2. The result is kept
    // until Init sets it back to -1.
    mLinks.digit = last >= '0' && last <= '9' ? last - '0' : 0;
    return mLinks.digit;
}
