#pragma once
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "ecs/Component.h"

class Mesh;
class SpriteSource;
class Transform;

// Draws a text as a row of glyph quads cut from the "Font_Sheet" sheet (16 by 6 frames holding the
// codes 32 to 127, row by row). A glyph as wide as "n" advances two thirds of its quad's width, a
// narrower or wider one less or more by the difference, so every gap is the same; "\n" returns to
// the line's start two glyph heights lower. With a wrap width, a line longer than that many characters
// breaks at its last blank that keeps it inside. The entity's Sprite gives the draw order, layer and
// UI flag.
class TextManager : public Component {
public:
    explicit TextManager(unsigned entityId) : Component(entityId) {}
    // Every field, the entity id and the manager included.
    TextManager(const TextManager& other) = default;
    // Every field; the entity id and the manager stay.
    TextManager& operator=(const TextManager& other);
    // Text, wrap width, offset, scale, tint, sprite sheet and mesh.
    bool operator==(const TextManager& other) const;

    static std::string_view TypeName() { return "TextManager"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new TextManager(*this); }
    // After the components of lower priority: the text lies over its entity's sprite.
    int Priority() const override { return 2; }

    // "Offset", "Scale" (two numbers, else zeros), "Tint" (four numbers, else zeros), "Text", "Wrap"
    // (characters a line holds; 0, a negative or a non-integer number: lines are never broken).
    void Read(rapidjson::Value& object) override;
    // "Text" only when there is one, "Wrap" only when it is set.
    void Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer) const;
    // Fetches the font sheet and its mesh.
    void Init() override;
    // Queues one quad per drawable character; nothing without the entity's Sprite and Transform.
    void Draw() const override;
    // Take part in the update and shut-down passes with nothing to do there.
    void Update(float) override {}
    void Shutdown() override {}

    // Text origin relative to the entity's translation.
    const glm::vec2& Offset() const { return mOffset; }
    void Offset(glm::vec2 offset) { mOffset = offset; }
    // Glyph quad size in world units; also sets the spacing.
    const glm::vec2& Scale() const { return mScale; }
    void Scale(glm::vec2 scale) { mScale = scale; }
    const glm::vec4& Tint() const { return mTint; }
    void Tint(glm::vec4 tint) { mTint = tint; }
    std::string_view Text() const { return mText; }
    // Replaces the text when it differs.
    void UpdateText(std::string_view text);
    // Characters a line holds before it breaks at a blank; 0: no breaks.
    int Wrap() const { return mWrap; }
    void Wrap(int columns);
    // The text as it is drawn: the wrap's breaks are line breaks.
    std::string_view Shown() const { return mShown; }
    // The world box that the glyphs drawn for an entity at `at` cover (blanks left out); false, and
    // the box untouched, when none would be drawn.
    bool ShownBox(const Transform& at, glm::vec2& low, glm::vec2& high) const;

    // The sheet frame of a character: code - 32; -1 for a code outside 32..127, which draws nothing
    // and advances like a space.
    static int GlyphFrame(char c);
    // How far a character moves the next one, in quad widths: two thirds for a glyph as wide as "n"
    // (and for a blank, an unknown code or a sheet not yet loaded), plus the glyph's width less
    // that of "n".
    float Advance(char c) const;

private:
    glm::vec2 mOffset{0.0f, 0.0f};
    glm::vec2 mScale{0.0f, 0.0f};
    glm::vec4 mTint{1.0f, 1.0f, 1.0f, 1.0f};
    SpriteSource* mSpriteSource = nullptr;
    Mesh* mMesh = nullptr;
    std::string mText;
    int mWrap = 0;
    // mText with the blanks where lines break turned into "\n"; kept with the text and the wrap.
    std::string mShown;

    void Rewrap();
    // Calls `each(model, frame)` for every glyph drawn for an entity at `at`, in order.
    template <class Each>
    void ForEachGlyph(const Transform& at, Each&& each) const;
};
