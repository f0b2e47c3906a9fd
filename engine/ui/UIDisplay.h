#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "core/Slot.h"
#include "core/vector2D.h"
#include "ecs/Component.h"

class Camera;
class ECS;

// Makes an entity of a UI layer a part of the heads-up display: every frame it pins the entity at a
// fixed offset from the game camera ("default") and then runs its named update function, which
// turns game state (the player's and the boss's pools and elements) into the entity's looks.
class UIDisplay : public Component {
public:
    // A named update or position function, run with the display.
    using Func = std::function<void(Component&)>;
    // The function registered under a name, or an empty one.
    using Lookup = Func (*)(const std::string& name);

    // The lookups Read resolves "UpdateFunc" and "PositionFunc" with.
    struct Functions {
        Lookup update;
        Lookup position;
    };
    // The game's lookups; with none installed no name is registered.
    static Slot<const Functions> functions;

    explicit UIDisplay(unsigned entityId) : Component(entityId) {}
    // Every field, the entity id and the manager included.
    UIDisplay(const UIDisplay& other);
    // Every field; the entity id and the manager stay.
    UIDisplay& operator=(const UIDisplay& other);
    // Both function names and both offsets equal.
    bool operator==(const UIDisplay& other) const;

    static std::string_view TypeName() { return "UIDisplay"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new UIDisplay(*this); }

    // "XOffset", "YOffset", "Time", "Frames", "PositionFunc", "UpdateFunc", each when present. A
    // function name that is not registered keeps the function the display already had.
    void Read(rapidjson::Value& object) override;
    void Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer) const;
    // Starts the entity's animation (when "Frames" is above 0) and captures the original scale.
    void Init() override;
    // Pins the entity to the camera, then runs the update function; nothing while the clock is frozen
    // (the editor edits the layer). The frame time is not used.
    void Update(float dt) override;
    // Takes part in the shut-down pass with nothing to release.
    void Shutdown() override {}

    void SetOffsetPositionInUI(glm::vec3& point, vector2D& size);

    // The box the entity showed at its last update, from the camera position it was pinned to, in
    // the layer's units: its sprite's quad or text, and what the update function drew besides. False
    // when it showed nothing.
    bool ShownBox(glm::vec2& low, glm::vec2& high);
    // For the update functions: `low`..`high` (the layer's units) was drawn for the display this
    // update too.
    void AlsoShown(glm::vec2 low, glm::vec2 high);
    const vector2D& OriginalScale() const { return mOriginalScale; }

    float XOffset() const { return mXOffset; }
    float YOffset() const { return mYOffset; }
    float Time() const { return mTime; }
    float Frames() const { return mFrames; }
    const std::string& PositionFuncName() const { return mPositionFuncName; }
    const std::string& UpdateFuncName() const { return mUpdateFuncName; }
    const Func& UpdateFunc() const { return mUpdateFunc; }

    // For the update functions: the live entity of that name in the main-game layer, or 0. The
    // answer is kept while the entity lives, so a frame looks the name up only when it is not known.
    unsigned GameEntity(const char* name, ECS*& store);
    // For the update functions: prints `line` the first time this display has a fault to report.
    void ReportOnce(const std::string& line);
    // The element digit that ends the entity's name (0 for none), captured once.
    int NameDigit();

private:
    // The camera named "default", kept while the camera module's names stay the same.
    Camera* DefaultCamera();

    float mXOffset = 0.0f;
    float mYOffset = 0.0f;
    float mTime = 0.0f;
    float mFrames = 0.0f;
    vector2D mOriginalScale{0.0f, 0.0f};
    std::string mPositionFuncName;
    std::string mUpdateFuncName;
    Func mPositionFunc;
    Func mUpdateFunc;

    // What the display has found; not copied.
    struct Links {
        const void* cameras = nullptr;
        std::uint64_t cameraChanges = 0;
        Camera* camera = nullptr;
        const char* entityName = nullptr;
        ECS* store = nullptr;
        std::uint64_t storeSerial = 0;
        unsigned entity = 0;
        unsigned entitySerial = 0;
        int retry = 0;
        int digit = -1;
        bool reported = false;
        // Where the last update pinned the entity from, and what its function drew besides.
        glm::vec2 base{0.0f, 0.0f};
        glm::vec2 alsoLow{0.0f, 0.0f}, alsoHigh{0.0f, 0.0f};
        bool also = false;
    };
    Links mLinks;
};
