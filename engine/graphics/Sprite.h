#pragma once
#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/glm.hpp>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "core/vector2D.h"
#include "ecs/Component.h"
#include "graphics/RenderData.h"

class Mesh;
class Shader;
class SpriteSource;
class Transform;

// One named sheet of a sprite-source file, with the quad mesh of its shape.
struct SpriteSourceEntry {
    SpriteSourceEntry() = default;
    // Fetches the sheet (when the texture is named) and the mesh from their managers.
    SpriteSourceEntry(const std::string& texture, int rows, int cols, bool transparent);

    SpriteSource* sheet = nullptr;
    Mesh* mesh = nullptr;
    std::string texture;
    int rows = 1;
    int cols = 1;
    bool transparent = false;
};

// Makes an entity visible: queues one frame of a sprite sheet at the entity's transform each frame,
// or one quad per character of its text, and optionally a drop shadow. Besides its single sheet it
// can hold the named sheets of a sprite-source file, between which the animator switches.
class Sprite : public Component {
public:
    explicit Sprite(unsigned entityId);
    Sprite(unsigned entityId, SpriteSource* sheet, Mesh* mesh, float alpha);
    Sprite(unsigned entityId, SpriteSource* sheet, Mesh* mesh, float alpha, std::string text);
    Sprite(const Sprite& other);
    // Copies everything but the lazily fetched shadow sheet and mesh.
    Sprite& operator=(const Sprite& other);
    ~Sprite() override;

    static std::string_view TypeName() { return "Sprite"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new Sprite(*this); }

    void Read(rapidjson::Value& object) override;
    void Draw() const override;
    void Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer);
    bool operator==(const Sprite& other) const;

    // Loads the sprite-source file named by "SpriteSources" into the entry table.
    void ReadSpriteSource(rapidjson::Value& object);
    // Switches to the named entry; an unknown name changes nothing.
    void UpdateSpriteSource(std::string_view name);
    // Takes the current entry's sheet when the sprite has none yet.
    void InitSpriteSource();
    // Fetches the shadow sheet once the shadow is on.
    void checkUpdate() const;

    float& Alpha() { return mAlpha; }
    void SetAlpha(float alpha);
    // The frame shown now, which animations, buttons and behaviours change while the game runs.
    unsigned& FrameIndex() { return mFrameIndex; }
    // The frame the sprite starts on, which its file stores ("Frame Index"); setting it shows it.
    unsigned StartFrame() const { return mStartFrame; }
    void SetStartFrame(unsigned frame) {
        mStartFrame = frame;
        mFrameIndex = frame;
    }
    SpriteSource*& GetSpriteSource() { return mSpriteSource; }
    void SetSpriteSource(const SpriteSource* sheet);
    Mesh& GetMesh() { return *mMesh; }
    void SetMesh(Mesh* mesh) { mMesh = mesh; }
    // Every sprite of the same sheet shape shares the mesh, and so the shader.
    void SetMeshShader(Shader* shader);
    const glm::vec4& GetTint() const { return mTint; }
    void SetTint(glm::vec4 tint) { mTint = tint; }
    std::string& Text() { return mText; }
    bool& IsTransparent() { return mTransparent; }
    bool Transparent() const { return mTransparent; }
    int& UILayer() { return mUILayer; }
    int GetUILayer() const { return mUILayer; }
    DrawOrder GetDrawOrder() const { return mDrawOrder; }
    void setDrawOrder(DrawOrder order) { mDrawOrder = order; }
    float& DrawDepthOffset() { return mDrawDepthOffset; }
    float GetDrawDepthOffset() const { return mDrawDepthOffset; }
    bool& Hide() { return mHide; }
    // A card the game fades in or out is not drawn while the clock is frozen (the editor edits the
    // level under it). Not stored: it belongs to the fade, not to the file.
    void SetHiddenWhileFrozen(bool hidden) { mHiddenWhileFrozen = hidden; }
    // Drawn darkened, over its own tint, while set (the HUD shows so that the controls are held).
    // Not stored: it belongs to the game's state, not to the file.
    void SetDimmed(bool dimmed) { mDimmed = dimmed; }
    bool Dimmed() const { return mDimmed; }
    // Whether Draw puts the sprite on screen now.
    bool Shown() const;
    // The box that Draw covers for an entity at `at`, in the units its camera shows (the UI camera's
    // for a UI sprite): its quad, or the quads of its text; false, and the box untouched, while it
    // draws nothing.
    bool ShownBox(Transform& at, glm::vec2& low, glm::vec2& high) const;
    bool GetIsUI() const { return mIsUI; }
    void SetIsUI(bool ui) { mIsUI = ui; }
    bool GetHasLighting() const { return mHasLighting; }
    void SetHasLighting(bool lit) { mHasLighting = lit; }
    bool GetActiveFlag() const { return mActive; }
    void SetActiveFlag(bool active) { mActive = active; }
    bool& Shadow() { return mShadow; }
    glm::vec2& ShadowOffset() { return mShadowOffset; }
    glm::vec2& ShadowScale() { return mShadowScale; }
    Outline& GetOutline() { return mOutline; }

    const std::string& SpriteSourceFile() const { return mSpriteSourceFile; }
    const std::string& Entry() const { return mEntry; }
    const std::unordered_map<std::string, SpriteSourceEntry>& Entries() const { return mEntries; }

    // Half the width of an n-character text whose characters are v.x / 2 apart.
    float GetDrawOffset(const vector2D& v, int n) const;
    // Cell a of a sheet of b rows and c columns, counted with the rows in reverse order.
    int CalculateFrameIndex(int a, int b, int c) const;

    // The sheet frame a text character shows: the sheet starts at the blank; bytes outside
    // printable ASCII show the blank.
    static int TextFrame(char c);

private:
    // Takes the sheet and mesh of the entry `mEntry`; a name the table lacks is reported once. The
    // entry is looked up once, until the entry or the table changes.
    void TakeEntrySheet();
    void Queue(const glm::mat4& model, int frame, const glm::vec4& tint) const;
    // A text's first glyph quad for an entity at `at` whose quad is `model`, and the step to the next.
    glm::mat4 FirstGlyph(const Transform& at, const glm::mat4& model) const;
    static glm::mat4 TextStep(const Transform& at);

    float mAlpha = 0.0f;
    unsigned mFrameIndex = 0;
    unsigned mStartFrame = 0;
    SpriteSource* mSpriteSource = nullptr;
    Mesh* mMesh = nullptr;
    std::string mText;
    glm::vec4 mTint{1.0f, 1.0f, 1.0f, 0.0f};
    std::string mTextureName;
    int mRows = 1;
    int mCols = 1;
    bool mTransparent = false;
    int mUILayer = 0;
    DrawOrder mDrawOrder = DrawOrderDefault;
    Outline mOutline;
    std::string mSpriteSourceFile;
    std::string mEntry = "none";
    float mDrawDepthOffset = 0.0f;
    bool mHide = false;
    bool mHiddenWhileFrozen = false;
    bool mDimmed = false;
    bool mHasLighting = true;
    bool mIsUI = true;
    bool mActive = true;
    mutable SpriteSource* mShadowSource = nullptr;
    mutable Mesh* mShadowMesh = nullptr;
    bool mShadow = false;
    glm::vec2 mShadowOffset{0.0f, 0.0f};
    glm::vec2 mShadowScale{1.0f, 1.0f};
    std::unordered_map<std::string, SpriteSourceEntry> mEntries;
    bool mReportedMissingEntry = false;
    // What the last look-up of `mEntry` in `mEntries` found (null: no such entry), while
    // mEntryLooked holds.
    const SpriteSourceEntry* mEntryFound = nullptr;
    bool mEntryLooked = false;
};
