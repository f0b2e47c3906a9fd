/*
 * Reads a sprite's settings from JSON, picks its sheet and mesh, turns them into render calls in
 * Draw, and writes them back. Sheets and meshes are shared pointers from the engine's managers,
 * null when the manager is absent, and nothing here deletes them. Read settles the single texture
 * first and the sprite-source file last, because an entry's sheet is taken only when no sheet is
 * held. Draw folds tile light and dimming into a local tint, then queues one frame with an
 * optional shadow, or one quad per character. ShownBox uses the same placement helpers, so the box
 * follows the drawing.
 */
#include "graphics/Sprite.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "core/JsonHelper.h"
#include "core/SaveFile.h"
#include "core/QWEngine.h"
#include "core/Time.h"
#include "core/Trace.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "graphics/Mesh.h"
#include "graphics/QWGfx.h"
#include "graphics/QWMeshManager.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/QWTileLightManager.h"
#include "graphics/SpriteSource.h"
#include "graphics/SpriteSourceFile.h"
#include "graphics/Texture.h"

namespace {

SpriteSource* FetchSheet(const std::string& texture, int cols, int rows) {
    auto* sources = QWEngine::Instance().Get<QWSpriteSourceManager>();
    return sources != nullptr ? sources->GetSpriteSource(texture, cols, rows) : nullptr;
}

Mesh* FetchMesh(int cols, int rows) {
    auto* meshes = QWEngine::Instance().Get<QWMeshManager>();
    return meshes != nullptr ? meshes->GetMesh(cols, rows) : nullptr;
}

// A present key is true only for the literal true.
void ReadFlag(const rapidjson::Value& object, const char* key, bool& out) {
    // A missing key leaves the flag as it was, so an override changes only what it names.
    if (JsonHelper::Has(object, key))
        out = JsonHelper::GetBool(object, key, false);
}

void ReadNumber(const rapidjson::Value& object, const char* key, float& out) {
    // The current value is passed as the fallback, so a missing key keeps it.
    out = JsonHelper::GetFloat(object, key, out);
}

void WriteFloat(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer, const char* key, float value) {
    writer.Key(key);
    SaveFile::Double(writer, value, std::string("Sprite.") + key);
}

void WriteInt(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer, const char* key, int value) {
    writer.Key(key);
    writer.Int(value);
}

void WriteBool(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer, const char* key, bool value) {
    writer.Key(key);
    writer.Bool(value);
}

} // namespace

// The fetches use the parameters, not the members: sheet and mesh are declared before texture,
// rows and cols, so they are initialised while those members are still unset. Rows come before
// columns here, but the fetch helpers take columns first.
SpriteSourceEntry::SpriteSourceEntry(const std::string& texture_, int rows_, int cols_, bool transparent_)
    : sheet(texture_.empty() ? nullptr : FetchSheet(texture_, cols_, rows_)), mesh(FetchMesh(cols_, rows_)),
      texture(texture_), rows(rows_), cols(cols_), transparent(transparent_) {}

Sprite::Sprite(unsigned entityId) : Component(entityId), mMesh(FetchMesh(1, 1)) {}

// The tint starts at all zeros here, while the other constructors keep the class default of white
// with zero alpha.
Sprite::Sprite(unsigned entityId, SpriteSource* sheet, Mesh* mesh, float alpha)
    : Component(entityId), mAlpha(alpha), mSpriteSource(sheet), mMesh(mesh), mText("default"), mTint(0.0f) {}

Sprite::Sprite(unsigned entityId, SpriteSource* sheet, Mesh* mesh, float alpha, std::string text)
    : Component(entityId), mAlpha(alpha), mSpriteSource(sheet), mMesh(mesh), mText(std::move(text)) {}

// Delegates to build a valid component with the same id, then lets the assignment overwrite the
// fields, so a new field to be copied has to be added there only.
Sprite::Sprite(const Sprite& other) : Sprite(other.ID()) { *this = other; }

Sprite& Sprite::operator=(const Sprite& other) {
    if (this == &other)
        return *this;
    Component::operator=(other);
    mAlpha = other.mAlpha;
    mFrameIndex = other.mFrameIndex;
    mStartFrame = other.mStartFrame;
    mSpriteSource = other.mSpriteSource;
    mMesh = other.mMesh;
    mText = other.mText;
    mTint = other.mTint;
    mTextureName = other.mTextureName;
    mRows = other.mRows;
    mCols = other.mCols;
    mTransparent = other.mTransparent;
    mUILayer = other.mUILayer;
    mDrawOrder = other.mDrawOrder;
    mOutline = other.mOutline;
    mSpriteSourceFile = other.mSpriteSourceFile;
    mEntry = other.mEntry;
    mDrawDepthOffset = other.mDrawDepthOffset;
    mHide = other.mHide;
    mHasLighting = other.mHasLighting;
    mIsUI = other.mIsUI;
    mActive = other.mActive;
    mShadow = other.mShadow;
    mShadowOffset = other.mShadowOffset;
    mShadowScale = other.mShadowScale;
    mEntries = other.mEntries;
    mReportedMissingEntry = other.mReportedMissingEntry;
    // mEntryFound may point into the table this sprite held before, or at nothing. Clearing the
    // flag forces a new look-up in the copied table before the pointer is used.
    mEntryLooked = false;
    return *this;
}

Sprite::~Sprite() {}

// Applies the object on top of the present state, with each current value as its default, so it
// can run again for an override. Texture, columns and rows must be read before the sheet and mesh
// are fetched below.
void Sprite::Read(rapidjson::Value& object) {
    ReadNumber(object, "Alpha", mAlpha);
    // Guarded because SetStartFrame also resets the frame shown now; without the key, both frames
    // stay as they are.
    if (JsonHelper::Has(object, "Frame Index"))
        SetStartFrame(JsonHelper::GetUInt(object, "Frame Index", mStartFrame));
    const std::string texture = JsonHelper::GetString(object, "Texture");
    mCols = JsonHelper::GetInt(object, "Cols", mCols);
    mRows = JsonHelper::GetInt(object, "Rows", mRows);
    mText = JsonHelper::GetString(object, "Text", mText);
    ReadFlag(object, "Transparent", mTransparent);
    mUILayer = JsonHelper::GetInt(object, "UILayer", mUILayer);
    ReadFlag(object, "Hide", mHide);
    ReadFlag(object, "Light", mHasLighting);
    ReadFlag(object, "IsUI", mIsUI);
    ReadNumber(object, "DrawDepthOffset", mDrawDepthOffset);
    mDrawOrder = static_cast<DrawOrder>(JsonHelper::GetInt(object, "DrawOrder", mDrawOrder));
    ReadNumber(object, "TintColorR", mTint.r);
    ReadNumber(object, "TintColorG", mTint.g);
    ReadNumber(object, "TintColorB", mTint.b);
    ReadNumber(object, "TintColorA", mTint.a);
    ReadFlag(object, "Shadow", mShadow);
    ReadNumber(object, "ShadowOffsetX", mShadowOffset.x);
    ReadNumber(object, "ShadowOffsetY", mShadowOffset.y);
    ReadNumber(object, "ShadowScaleX", mShadowScale.x);
    ReadNumber(object, "ShadowScaleY", mShadowScale.y);

    // The key alone turns the outline on, even when its value is not an array. Elements are added
    // to the outlines already held, and those that are not objects are skipped.
    if (const rapidjson::Value* outlines = JsonHelper::Find(object, "Outlines")) {
        mOutline.enabled = true;
        if (outlines->IsArray()) {
            for (const rapidjson::Value& element : outlines->GetArray()) {
                if (!element.IsObject())
                    continue;
                // The sum of the channels picks the scale: 255, 0, 0, 255 adds up to 510 and
                // becomes 1, 0, 0, 1, while 1, 1, 1, 1 adds up to exactly 4 and stays as it is.
                glm::vec4 colour(JsonHelper::GetFloat(element, "colorR"), JsonHelper::GetFloat(element, "colorG"),
                                 JsonHelper::GetFloat(element, "colorB"), JsonHelper::GetFloat(element, "colorA"));
                // Colours may be given from 0 to 255 or from 0 to 1.
                if (colour.r + colour.g + colour.b + colour.a > 4.0f)
                    colour *= 1.0f / 255.0f;
                mOutline.outlines.emplace_back(colour, JsonHelper::GetFloat(element, "thickness"));
            }
        }
    }
    // The name is kept even when the fetch gives null, so Write can still store it.
    if (!texture.empty()) {
        mSpriteSource = FetchSheet(texture, mCols, mRows);
        mTextureName = texture;
    }
    // The mesh has the shape of the sheet drawn with it: an override that names no texture keeps the
    // sheet it has (an archetype's font, say), and so its columns and rows.
    if (texture.empty() && mSpriteSource != nullptr)
        mMesh = FetchMesh(mSpriteSource->GetCols(), mSpriteSource->GetRows());
    else
        mMesh = FetchMesh(mCols, mRows);
    // Must come last: it takes an entry's sheet only if no texture gave one, and then replaces the
    // mesh chosen above.
    ReadSpriteSource(object);
}

// Does nothing without the key, so an override that leaves it out keeps the table. In the call to
// the reader, the name before :: can only be a type or namespace, so it does not mean the accessor
// of the same name. A failed read marks the missing entry as reported, which keeps TakeEntrySheet
// from logging a second message.
void Sprite::ReadSpriteSource(rapidjson::Value& object) {
    if (!JsonHelper::Has(object, "SpriteSources"))
        return;
    mSpriteSourceFile = JsonHelper::GetString(object, "SpriteSources");
    // Reset before the reader changes the table and the entry name, since the cached pointer
    // refers to an element of the old table.
    mEntryLooked = false;
    // The reader says what went wrong.
    if (Report unread; !SpriteSourceFile::Read(mSpriteSourceFile, mEntries, mEntry, unread))
        mReportedMissingEntry = true;
    if (mSpriteSource == nullptr && !mEntry.empty())
        TakeEntrySheet();
}

void Sprite::TakeEntrySheet() {
    if (!mEntryLooked) {
        // The result is cached even when nothing is found, so repeated calls for a missing entry
        // cost no further search. A pointer to a map element survives rehashing, but not the
        // removal of that element.
        auto found = mEntries.find(mEntry);
        mEntryFound = found != mEntries.end() ? &found->second : nullptr;
        mEntryLooked = true;
    }
    if (mEntryFound == nullptr) {
        // A content typo leaves the sprite without a sheet; say so once.
        if (!mReportedMissingEntry && !mSpriteSourceFile.empty())
            Trace::log("Sprite: the sprite-source file " + mSpriteSourceFile + " has no entry \"" + mEntry + "\"");
        mReportedMissingEntry = true;
        return;
    }
    mSpriteSource = mEntryFound->sheet;
    mMesh = mEntryFound->mesh;
}

// Switches sheet, mesh and transparency together, as the frame cells depend on the mesh that fits
// the sheet. It leaves mEntry alone, so the cached look-up stays valid and Entry() still names the
// entry from the file. The table is keyed by std::string, hence the copy of the name.
void Sprite::UpdateSpriteSource(std::string_view name) {
    auto found = mEntries.find(std::string(name));
    if (found == mEntries.end())
        return;
    mSpriteSource = found->second.sheet;
    mMesh = found->second.mesh;
    mTransparent = found->second.transparent;
}

// mEntry starts as "none", so a sprite without a sprite-source file can get past this test too;
// the empty file name then keeps TakeEntrySheet from logging.
void Sprite::InitSpriteSource() {
    if (mSpriteSource == nullptr && !mEntry.empty())
        TakeEntrySheet();
}

void Sprite::checkUpdate() const {
    // Draw calls this each time, so once the sheet is held it returns at once; while the fetch
    // gives null it tries again at the next draw. The two fields are mutable because Draw is
    // const.
    if (!mShadow || mShadowSource != nullptr)
        return;
    mShadowSource = FetchSheet("Shadow", 1, 1);
    mShadowMesh = FetchMesh(1, 1);
}

// Draw works from the tint and not from mAlpha, so both have to be set for the change to show and
// to be stored.
void Sprite::SetAlpha(float alpha) {
    mAlpha = alpha;
    mTint.a = alpha;
}

void Sprite::SetSpriteSource(const SpriteSource* sheet) { mSpriteSource = const_cast<SpriteSource*>(sheet); }

void Sprite::SetMeshShader(Shader* shader) {
    if (mMesh != nullptr)
        mMesh->SetShader(shader);
}

// With v.x = 40 the characters are 20 apart, so 4 of them are 80 wide and the result is 40.
// FirstGlyph shifts a text left by the same amount.
float Sprite::GetDrawOffset(const vector2D& v, int n) const { return v.x * 0.25f * static_cast<float>(n); }

int Sprite::CalculateFrameIndex(int a, int b, int c) const {
    // A sheet without columns has no cells: the first.
    if (c <= 0)
        return 0;
    // Keeps the column and mirrors the row. With 3 rows and 4 columns, cell 1 is column 1 of row
    // 0, which gives 1 + 4 * (3 - 0 - 1) = 9. The result is negative once a reaches b * c.
    return (a % c) + c * (b - a / c - 1);
}

int Sprite::TextFrame(char c) {
    // Plain char may be signed, so bytes above 127 could turn negative; the cast keeps them at 128
    // or more, where they fall to frame 0. 'A' is 65 and gives frame 33.
    const auto code = static_cast<unsigned char>(c);
    return code >= 32 && code < 128 ? code - 32 : 0;
}

// Builds the record for one quad from the sprite's present state; only the matrix, frame and tint
// differ between calls, so the characters of a text share sheet, mesh, order and outline.
void Sprite::Queue(const glm::mat4& model, int frame, const glm::vec4& tint) const {
    auto* gfx = QWEngine::Instance().Get<QWGfx>();
    if (gfx == nullptr)
        return;
    RenderData data;
    data.spriteSource = mSpriteSource;
    data.mesh = mMesh;
    data.model = model;
    data.frame = frame;
    data.tint = tint;
    data.drawOrder = mDrawOrder;
    data.transparent = mTransparent;
    data.uiLayer = mUILayer;
    data.depthOffset = mDrawDepthOffset;
    // Draw has already multiplied the tile light into the tint.
    data.lit = false;
    data.isUI = mIsUI;
    // The outline list goes straight into the queue's kept storage.
    gfx->AddRenderCall(data, mOutline);
}

// Draw and ShownBox both start with this test, so a new reason to hide a sprite belongs here.
bool Sprite::Shown() const { return mActive && !mHide && !(mHiddenWhileFrozen && Time::IsFrozen()); }

void Sprite::Draw() const {
    if (!Shown())
        return;
    // Has to run before the shadow is queued below, which reads the sheet and mesh fetched here.
    checkUpdate();
    ECS* ecs = ParentECS();
    auto* transforms = ecs != nullptr ? ecs->FindComponentManager<Transform>() : nullptr;
    Transform* transform = transforms != nullptr ? transforms->Find(ID()) : nullptr;
    if (transform == nullptr)
        return;
    const glm::mat4 model = transform->Matrix2D();
    // Tile lights tint lit sprites.
    glm::vec4 tint = mTint;
    auto* lights = QWEngine::Instance().Get<QWTileLightManager>();
    auto* graphics = QWEngine::Instance().Get<QWGfx>();
    // Each colour channel is scaled by its light plus the light's alpha: a light of 0.5, 0.2, 0.2,
    // 0.3 scales red by 0.8 and green and blue by 0.5. The tint's alpha is left alone, and so is
    // mTint, since only the local copy changes.
    if (lights != nullptr && graphics != nullptr && graphics->GetRunLighting() && mHasLighting) {
        const glm::vec4 light = lights->CalculateAccumulatedLight(transform->Translation());
        tint.r *= light.r + light.a;
        tint.g *= light.g + light.a;
        tint.b *= light.b + light.a;
    }
    if (mDimmed) {
        // The shader mixes towards the tint by its alpha; darkening after that is one more mix,
        // towards black, folded into the tint.
        constexpr float kDim = 0.6f;
        // With a tint alpha of 0.5, mixed is 1 - 0.5 * 0.4 = 0.8 and the colour is scaled by 0.5 *
        // 0.4 / 0.8 = 0.25. The shader then gives 0.2 of the sheet and 0.2 of the tint, which is
        // the plain half-and-half mix times 0.4. For alphas from 0 to 1, mixed is at least 0.6, so
        // the division is sound.
        const float mixed = 1.0f - (1.0f - tint.a) * (1.0f - kDim);
        tint = glm::vec4(glm::vec3(tint) * (tint.a * (1.0f - kDim) / mixed), mixed);
    }

    // Only a sprite without text shows mFrameIndex and can cast a shadow; this branch returns
    // before the glyph loop.
    if (mText.empty()) {
        Queue(model, static_cast<int>(mFrameIndex), tint);
        if (!mShadow)
            return;
        auto* gfx = QWEngine::Instance().Get<QWGfx>();
        if (gfx == nullptr)
            return;
        // Works on a copy, so the entity itself is neither moved nor scaled. The ECS pointer needs
        // no test below, because a transform was found through it.
        Transform shadow(*transform);
        shadow.Translation() = shadow.Translation() + vector2D(mShadowOffset.x, mShadowOffset.y);
        // Only bodies with physics breathe; anything else keeps its shadow still.
        const bool pulses = ecs->GetComponent("Physics", ID()) != nullptr;
        // One full cycle takes 2 units of run time, with s between -1 and 1. A shadow scale of 20
        // therefore swings between 15 and 25.
        const float s = pulses ? std::sin(glm::pi<float>() * Time::RunTime()) : 0.0f;
        shadow.Scale() = vector2D(mShadowScale.x + 5.0f * s, mShadowScale.y + 5.0f * s);
        RenderData data;
        data.spriteSource = mShadowSource;
        data.mesh = mShadowMesh;
        data.model = shadow.Matrix2D();
        data.frame = 0;
        data.tint = glm::vec4(1.0f, 1.0f, 1.0f, 0.2f);
        data.drawOrder = DrawOrderFront;
        data.transparent = true;
        data.uiLayer = mUILayer;
        data.depthOffset = mDrawDepthOffset;
        data.isUI = mIsUI;
        // The sprite's outline is not passed on, so the shadow has none.
        gfx->AddRenderCall(data);
        return;
    }

    const glm::mat4 step = TextStep(*transform);
    glm::mat4 place = FirstGlyph(*transform, model);
    // Stops at the first NUL although the string may be longer; ShownBox cuts the text at the same
    // place.
    for (char c : mText) {
        if (c == '\0')
            break;
        Queue(place, TextFrame(c), tint);
        place = step * place;
    }
}

// Characters w / 2 apart along world x, the run starting n * w / 4 left of the entity.
glm::mat4 Sprite::TextStep(const Transform& at) {
    // Callers multiply this from the left, so the shift is made in world space and is not turned
    // or scaled by the entity's matrix.
    return glm::translate(glm::mat4(1.0f), glm::vec3(at.GetScale().x * 0.5f, 0.0f, 0.0f));
}

glm::mat4 Sprite::FirstGlyph(const Transform& at, const glm::mat4& model) const {
    // Counts the whole string, including anything after a NUL. For 4 characters and a width of 40,
    // the quads are centred at -40, -20, 0 and 20 from the entity.
    const float n = static_cast<float>(mText.size());
    return glm::translate(glm::mat4(1.0f), glm::vec3(-n * at.GetScale().x * 0.25f, 0.0f, 0.0f)) * model;
}

bool Sprite::ShownBox(Transform& at, glm::vec2& low, glm::vec2& high) const {
    if (!Shown())
        return false;
    const glm::mat4 model = at.Matrix2D();
    glm::mat4 first = model, last = model;
    if (!mText.empty()) {
        // find gives npos, the largest size_t, when there is no NUL, so the minimum is then the
        // full length.
        const size_t drawn = std::min(mText.find('\0'), mText.size());
        if (drawn == 0)
            return false;
        first = FirstGlyph(at, model);
        last = first;
        // Steps through the glyphs as Draw does, to end on the last one drawn. The glyphs differ
        // only by a shift along x, so the first and last quads bound the whole run.
        const glm::mat4 step = TextStep(at);
        for (size_t i = 1; i < drawn; ++i)
            last = step * last;
    }
    // Without a mesh, a quad one unit wide and high is assumed.
    const glm::vec2 half = mMesh != nullptr ? mMesh->GetHalfExtents() : glm::vec2(0.5f);
    bool any = false;
    for (const glm::mat4* quad : {&first, &last})
        for (const glm::vec2 corner : {-half, half, glm::vec2(-half.x, half.y), glm::vec2(half.x, -half.y)}) {
            // All four corners are needed because a rotated quad may have its extremes at any of
            // them. The first point sets both bounds, so the values the caller passed in are never
            // read.
            const glm::vec2 p(*quad * glm::vec4(corner, 0.0f, 1.0f));
            low = any ? glm::min(low, p) : p;
            high = any ? glm::max(high, p) : p;
            any = true;
        }
    return true;
}

void Sprite::Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer) {
    writer.StartObject();
    writer.Key("type");
    writer.String("Sprite");
    WriteFloat(writer, "Alpha", mAlpha);
    // Stores the start frame, not the frame shown now, so saving in the middle of an animation
    // does not change where the sprite begins.
    WriteInt(writer, "Frame Index", static_cast<int>(mStartFrame));
    // A sprite-source file that did not read (missing or broken) keeps its name, so the sprite finds
    // its entries again once the file is mended.
    if (!mSpriteSourceFile.empty()) {
        writer.Key("SpriteSources");
        writer.String(mSpriteSourceFile.c_str());
    }
    // A loaded table already describes the sheets, so no texture is written beside it. With an
    // empty table, the texture is left out only if a sprite-source file is named and there is
    // neither a sheet nor a texture name to store.
    if (mEntries.empty() && (mSpriteSourceFile.empty() || mSpriteSource != nullptr || !mTextureName.empty())) {
        std::string texture = mTextureName;
        int cols = mCols;
        int rows = mRows;
        // The sheet held now wins over the values last read, as it may have been set since. Its
        // name is the file name without folder or extension: a path ending in "ui/heart.png" gives
        // "heart".
        if (mSpriteSource != nullptr) {
            const Texture* sheetTexture = mSpriteSource->GetTexture();
            texture =
                sheetTexture != nullptr ? std::filesystem::path(sheetTexture->GetPath()).stem().string() : "uygfuhbdsv";
            cols = mSpriteSource->GetCols();
            rows = mSpriteSource->GetRows();
        }
        writer.Key("Texture");
        writer.String(texture.c_str());
        WriteInt(writer, "Cols", cols);
        WriteInt(writer, "Rows", rows);
        WriteBool(writer, "Transparent", mTransparent);
    }
    WriteInt(writer, "DrawOrder", mDrawOrder);
    WriteInt(writer, "UILayer", mUILayer);
    WriteFloat(writer, "TintColorR", mTint.r);
    WriteFloat(writer, "TintColorG", mTint.g);
    WriteFloat(writer, "TintColorB", mTint.b);
    WriteFloat(writer, "TintColorA", mTint.a);
    WriteFloat(writer, "DrawDepthOffset", mDrawDepthOffset);
    WriteBool(writer, "Hide", mHide);
    WriteBool(writer, "Light", mHasLighting);
    WriteBool(writer, "IsUI", mIsUI);
    WriteBool(writer, "Shadow", mShadow);
    WriteFloat(writer, "ShadowOffsetX", mShadowOffset.x);
    WriteFloat(writer, "ShadowOffsetY", mShadowOffset.y);
    WriteFloat(writer, "ShadowScaleX", mShadowScale.x);
    WriteFloat(writer, "ShadowScaleY", mShadowScale.y);
    if (!mText.empty()) {
        writer.Key("Text");
        // Passing a C string ends the stored text at the first NUL, which is also where Draw
        // stops.
        writer.String(mText.c_str());
    }
    writer.EndObject();
}

bool Sprite::operator==(const Sprite& other) const {
    // A sprite-source file's sheets say themselves whether they are transparent, as the animator
    // switches between them.
    const bool sameTransparency = !mEntries.empty() || mTransparent == other.mTransparent;
    // Compares the stored start frame rather than the frame shown now, so a running animation does
    // not make two sprites differ.
    return mCols == other.mCols && mRows == other.mRows && mTextureName == other.mTextureName &&
           mAlpha == other.mAlpha && mStartFrame == other.mStartFrame && mText == other.mText && mTint == other.mTint &&
           sameTransparency && mDrawOrder == other.mDrawOrder && mHide == other.mHide && mIsUI == other.mIsUI &&
           mHasLighting == other.mHasLighting && mUILayer == other.mUILayer;
}
