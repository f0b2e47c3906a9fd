/*
 * Lays out a text as glyphs from a font sheet and queues one render call per glyph. mText holds
 * the text as set, and mShown is the wrapped copy that gets laid out; Rewrap rebuilds it whenever
 * the text or the width changes. ForEachGlyph walks mShown and computes each glyph's matrix and
 * frame, using Advance for the spacing. Draw and ShownBox both go through it, so the measured box
 * agrees with what is drawn.
 */
#include "ui/TextManager.h"

#include <algorithm>
#include <cstddef>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "core/JsonHelper.h"
#include "core/QWEngine.h"
#include "core/SaveFile.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "graphics/QWGfx.h"
#include "graphics/QWMeshManager.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSource.h"
#include "graphics/Texture.h"
#include "ui/WriterFormat.h"

namespace {

// 16 columns by 6 rows give 96 cells, one for each code from 32 to 127. The four constants have to
// change together.
constexpr int kSheetCols = 16;
constexpr int kSheetRows = 6;
constexpr int kFirstCode = 32;
constexpr int kLastCode = 127;

glm::mat4 Move(float x, float y) { return glm::translate(glm::mat4(1.0f), glm::vec3(x, y, 0.0f)); }

} // namespace

// The base class part is not assigned, so the target stays attached to its own entity. The wrapped
// text is copied as it is, which holds because its source and width are copied too.
TextManager& TextManager::operator=(const TextManager& other) {
    mOffset = other.mOffset;
    mScale = other.mScale;
    mTint = other.mTint;
    mSpriteSource = other.mSpriteSource;
    mMesh = other.mMesh;
    mText = other.mText;
    mWrap = other.mWrap;
    mShown = other.mShown;
    return *this;
}

// mShown is left out because it follows from the text and the width.
bool TextManager::operator==(const TextManager& other) const {
    return mText == other.mText && mWrap == other.mWrap && mOffset == other.mOffset && mScale == other.mScale &&
           mTint == other.mTint;
}

void TextManager::Read(rapidjson::Value& object) {
    if (JsonHelper::Has(object, "Offset"))
        mOffset = readVector(GetMemberValue(object, "Offset"));
    if (JsonHelper::Has(object, "Scale"))
        mScale = readVector(GetMemberValue(object, "Scale"));
    if (JsonHelper::Has(object, "Tint"))
        mTint = readVec4(GetMemberValue(object, "Tint"));
    mText = JsonHelper::GetString(object, "Text", mText);
    // A width that is negative or not an integer becomes 0, which turns wrapping off; an absent
    // key keeps the present width.
    if (const rapidjson::Value* wrap = JsonHelper::Find(object, "Wrap"))
        mWrap = wrap->IsInt() ? std::max(0, wrap->GetInt()) : 0;
    // Has to come after both the text and the width are read, since the wrapped copy depends on
    // both.
    Rewrap();
}

void TextManager::Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer) const {
    writer.StartObject();
    writer.Key("type");
    writer.String("TextManager");
    WriteFloats(writer, "Offset", glm::value_ptr(mOffset), 2, "TextManager");
    WriteFloats(writer, "Scale", glm::value_ptr(mScale), 2, "TextManager");
    WriteFloats(writer, "Tint", glm::value_ptr(mTint), 4, "TextManager");
    if (!mText.empty()) {
        writer.Key("Text");
        writer.String(mText.c_str(), static_cast<rapidjson::SizeType>(mText.size()));
    }
    if (mWrap > 0) {
        writer.Key("Wrap");
        writer.Int(mWrap);
    }
    writer.EndObject();
}

void TextManager::Init() {
    if (auto* sources = QWEngine::Instance().Get<QWSpriteSourceManager>())
        mSpriteSource = sources->GetSpriteSource("Font_Sheet", kSheetCols, kSheetRows);
    if (auto* meshes = QWEngine::Instance().Get<QWMeshManager>())
        mMesh = meshes->GetMesh(kSheetCols, kSheetRows);
}

void TextManager::UpdateText(std::string_view text) {
    if (mText == text)
        return;
    mText.assign(text.data(), text.size());
    Rewrap();
}

void TextManager::Wrap(int columns) {
    mWrap = std::max(0, columns);
    Rewrap();
}

// Always starts again from mText, so breaks made for an earlier width do not linger. A break
// replaces a blank, so the length never changes.
void TextManager::Rewrap() {
    mShown = mText;
    if (mWrap <= 0)
        return;
    // Greedy: each line takes words while they fit; a word longer than the width stands alone.
    std::size_t lineStart = 0;
    std::size_t lastBlank = std::string::npos;
    for (std::size_t i = 0; i < mShown.size(); ++i) {
        const char c = mShown[i];
        if (c == '\n') {
            lineStart = i + 1;
            lastBlank = std::string::npos;
            continue;
        }
        if (i - lineStart + 1 > static_cast<std::size_t>(mWrap) && c != ' ' && lastBlank != std::string::npos) {
            mShown[lastBlank] = '\n';
            lineStart = lastBlank + 1;
            lastBlank = std::string::npos;
        }
        if (c == ' ')
            lastBlank = i;
    }
}

// The cast keeps bytes above 127 from turning negative where char is signed. "A" is 65 and gives
// frame 33, which is column 1 of row 2; a code outside the sheet gives -1.
int TextManager::GlyphFrame(char c) {
    const int code = static_cast<unsigned char>(c);
    return code >= kFirstCode && code <= kLastCode ? code - kFirstCode : -1;
}

// The result is in units of the horizontal scale. Right edges are measured in pixels from each
// glyph's own cell. With cells 30 pixels wide, "n" ending at 20 and a glyph ending at 26, the
// advance is 2/3 + 6/30, about 0.87. A blank or unmeasurable glyph takes the plain 2/3.
float TextManager::Advance(char c) const {
    // The sheet's glyphs all start at the same place in their cells: a glyph narrower or wider than
    // "n" moves the next one by the difference, so the gap after every glyph is the same.
    constexpr float kStep = 2.0f / 3.0f;
    const int frame = GlyphFrame(c);
    const Texture* texture = mSpriteSource != nullptr ? mSpriteSource->GetTexture() : nullptr;
    if (frame < 0 || texture == nullptr || texture->GetWidth() <= 0)
        return kStep;
    const int reference = GlyphFrame('n');
    const FrameCoverage* glyph = texture->Coverage(kSheetCols, kSheetRows, frame);
    const FrameCoverage* n = texture->Coverage(kSheetCols, kSheetRows, reference);
    if (glyph == nullptr || n == nullptr || glyph->Empty() || n->Empty())
        return kStep;
    const float cell = static_cast<float>(texture->GetWidth()) / static_cast<float>(kSheetCols);
    const float right = static_cast<float>(glyph->hi.x) - cell * static_cast<float>(frame % kSheetCols);
    const float nRight = static_cast<float>(n->hi.x) - cell * static_cast<float>(reference % kSheetCols);
    return kStep + (right - nRight) / cell;
}

// Two passes are needed: the first finds the line count and the longest line, which place the
// block, and the second steps through the glyphs. `each` is called for blanks as well, but not for
// line breaks or characters the sheet lacks.
template <class Each>
void TextManager::ForEachGlyph(const Transform& at, Each&& each) const {
    // Lines and the longest line's length.
    constexpr float kStep = 2.0f / 3.0f;
    std::size_t lines = 1;
    std::size_t longest = 0;
    std::size_t run = 0;
    for (char c : mShown) {
        if (c == '\n') {
            ++lines;
            run = 0;
        } else {
            longest = std::max(longest, ++run);
        }
    }
    const float sx = mScale.x;
    const float sy = mScale.y;

    Transform block(at);
    // The vertical offset is multiplied by the line count plus one: with mOffset.y at 1.5, one
    // line is raised by 3 and two lines by 4.5.
    block.Translation() =
        vector2D(at.GetTranslation().x + mOffset.x, at.GetTranslation().y + static_cast<float>(lines + 1) * mOffset.y);
    block.Scale() = vector2D(sx, sy);
    // Moves the start left by a quarter of the scale per character of the longest line: 8
    // characters at scale 2 give -4. Shorter lines share that start, so the text is left-aligned
    // within the block.
    glm::mat4 glyph = Move(-0.25f * sx * static_cast<float>(longest), 0.0f) * block.Matrix2D();
    glm::vec2 step(0.5f * sx, 0.0f);

    float line = 0.0f;
    for (char c : mShown) {
        if (c == '\n') {
            // Back to the line's start, two glyph heights down.
            step += glm::vec2(-(line + kStep) * sx, -2.0f * sy);
            line = 0.0f;
        } else {
            const int frame = GlyphFrame(c);
            if (frame >= 0)
                each(glyph, frame);
            // A character without a frame still advances by 2/3 and so leaves a gap.
            const float advance = Advance(c);
            line += advance;
            step = glm::vec2(advance * sx, 0.0f);
        }
        // Multiplied from the left, so the step is applied after the block's own scaling; that is
        // why the steps already contain mScale.
        glyph = Move(step.x, step.y) * glyph;
    }
}

// Returns false and leaves `low` and `high` untouched when nothing visible is shown. Otherwise the
// first corner overwrites both, so the caller need not initialise them.
bool TextManager::ShownBox(const Transform& at, glm::vec2& low, glm::vec2& high) const {
    bool any = false;
    ForEachGlyph(at, [&](const glm::mat4& glyph, int frame) {
        if (frame == 0)
            return; // a blank draws nothing
        // All four corners are taken because under a rotation any of them can be the outermost.
        for (const glm::vec2 corner :
             {glm::vec2(-0.5f, -0.5f), glm::vec2(0.5f, 0.5f), glm::vec2(-0.5f, 0.5f), glm::vec2(0.5f, -0.5f)}) {
            const glm::vec4 p = glyph * glm::vec4(corner, 0.0f, 1.0f);
            low = any ? glm::min(low, glm::vec2(p)) : glm::vec2(p);
            high = any ? glm::max(high, glm::vec2(p)) : glm::vec2(p);
            any = true;
        }
    });
    return any;
}

void TextManager::Draw() const {
    if (mShown.empty())
        return;
    ECS* ecs = ParentECS();
    if (ecs == nullptr)
        return;
    auto* sprites = ecs->FindComponentManager<Sprite>();
    auto* transforms = ecs->FindComponentManager<Transform>();
    const Sprite* sprite = sprites != nullptr ? sprites->Find(ID()) : nullptr;
    Transform* transform = transforms != nullptr ? transforms->Find(ID()) : nullptr;
    auto* gfx = QWEngine::Instance().Get<QWGfx>();
    // Unlike a stat bar, text needs a sprite on its entity: the draw order, layer and UI flag come
    // from it.
    if (sprite == nullptr || transform == nullptr || gfx == nullptr)
        return;

    RenderData data;
    data.spriteSource = mSpriteSource;
    data.mesh = mMesh;
    data.tint = mTint;
    data.drawOrder = sprite->GetDrawOrder();
    data.transparent = sprite->Transparent();
    data.uiLayer = sprite->GetUILayer();
    data.depthOffset = sprite->GetDrawDepthOffset();
    data.isUI = sprite->GetIsUI();
    data.lit = false;
    // The fields set above are the same for the whole text, so one RenderData is reused and only
    // matrix and frame change per glyph.
    ForEachGlyph(*transform, [&](const glm::mat4& glyph, int frame) {
        data.model = glyph;
        data.frame = frame;
        gfx->AddRenderCall(data);
    });
}
