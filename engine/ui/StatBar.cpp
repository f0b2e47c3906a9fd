/*
 * Turns pool values into coloured rectangles and reads and writes their settings as JSON. Read
 * fills the bar list; Init fetches the sheet and mesh that Draw hands to the renderer, so it has
 * to run before drawing. For each bar, Draw gets the component type from PoolTypeOf, finds that
 * component on its own entity, asks it for current and maximum through StatBarValue, and queues a
 * rectangle sized by their ratio.
 */
#include "ui/StatBar.h"

#include <glm/gtc/type_ptr.hpp>

#include "core/Input.h"
#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/QWEngine.h"
#include "core/QWOptions.h"
#include "core/SaveFile.h"
#include "ecs/ComponentTypes.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "graphics/QWGfx.h"
#include "graphics/QWMeshManager.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/Sprite.h"
#include "ui/StatBarValue.h"
#include "ui/WriterFormat.h"

namespace {

// While the debug option is on, P takes 5 off every bar's pool.
constexpr int kDrainKey = 80;
constexpr float kDrainStep = 5.0f;

} // namespace

// A key that is absent keeps the default of StatViewBar. An element that is not an object still
// yields a default bar with no pool name, so the list keeps one entry per array element.
StatBar::StatViewBar StatBar::ReadBar(rapidjson::Value& object) {
    StatViewBar bar;
    if (!object.IsObject())
        return bar;
    if (JsonHelper::Has(object, "Offset"))
        bar.offset = readVector(GetMemberValue(object, "Offset"));
    if (JsonHelper::Has(object, "Scale"))
        bar.scale = readVector(GetMemberValue(object, "Scale"));
    if (JsonHelper::Has(object, "TintColor"))
        bar.tint = readVec4(GetMemberValue(object, "TintColor"));
    if (JsonHelper::Has(object, "IsRotated"))
        bar.isRotated = GetMemberValue(object, "IsRotated").IsTrue();
    bar.statPoolName = JsonHelper::GetString(object, "StatPoolName", bar.statPoolName);
    return bar;
}

// Only the settings count: the fetched pointers and the cached pool types play no part.
bool StatBar::operator==(const StatBar& other) const { return mBars == other.mBars; }

void StatBar::Read(rapidjson::Value& object) {
    mBars.clear();
    const rapidjson::Value* list = JsonHelper::GetArray(object, "StatBars");
    if (list == nullptr)
        return;
    // The cast drops only the const added by the returned pointer, because ReadBar takes a mutable
    // value; `object` itself came in as non-const.
    for (rapidjson::Value& element : const_cast<rapidjson::Value*>(list)->GetArray())
        mBars.push_back(ReadBar(element));
}

// Writes all five settings, defaults included. The key names must stay the same as those in
// ReadBar, or saved bars would come back with defaults.
void StatBar::WriteBar(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer, const StatViewBar& bar) {
    writer.StartObject();
    WriteFloats(writer, "Offset", glm::value_ptr(bar.offset), 2, "StatBar");
    WriteFloats(writer, "Scale", glm::value_ptr(bar.scale), 2, "StatBar");
    WriteFloats(writer, "TintColor", glm::value_ptr(bar.tint), 4, "StatBar");
    writer.Key("IsRotated");
    writer.Bool(bar.isRotated);
    writer.Key("StatPoolName");
    writer.String(bar.statPoolName.c_str(), static_cast<rapidjson::SizeType>(bar.statPoolName.size()));
    writer.EndObject();
}

void StatBar::Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer) const {
    writer.StartObject();
    writer.Key("type");
    writer.String("StatBar");
    writer.Key("StatBars");
    {
        // The bars on single lines, three decimals at most; the writer's own settings come back after.
        WriterFormat compact(writer, rapidjson::kFormatSingleLineArray, 3);
        writer.StartArray();
        for (const StatViewBar& bar : mBars)
            WriteBar(writer, bar);
        writer.EndArray();
    }
    writer.EndObject();
}

void StatBar::Init() {
    if (auto* sources = QWEngine::Instance().Get<QWSpriteSourceManager>())
        mSpriteSource = sources->GetSpriteSource("debugRect", 1, 1);
    if (auto* meshes = QWEngine::Instance().Get<QWMeshManager>())
        mMesh = meshes->GetMesh(1, 1);
}

// The pointer leads into the vector, so adding or deleting bars can invalidate it.
StatBar::StatViewBar* StatBar::GetStatbarData(std::string_view statPoolName) {
    for (StatViewBar& bar : mBars)
        if (bar.statPoolName == statPoolName)
            return &bar;
    return nullptr;
}

// The cache goes by position and is checked against the bar's name, so edits to the list correct
// themselves. If "HealthPool" at 0 is deleted and "ShieldPool" moves up, slot 0 no longer matches
// and is looked up again. `known` is needed because a fresh slot's empty name would match a bar
// without a pool name.
std::uint32_t StatBar::PoolTypeOf(std::size_t bar) const {
    if (mPoolTypes.size() < mBars.size())
        mPoolTypes.resize(mBars.size());
    PoolType& type = mPoolTypes[bar];
    if (!type.known || type.name != mBars[bar].statPoolName) {
        type.name = mBars[bar].statPoolName;
        type.index = ComponentTypes::Index(type.name);
        type.known = true;
    }
    return type.index;
}

void StatBar::Draw() const {
    ECS* ecs = ParentECS();
    if (ecs == nullptr)
        return;
    auto* transforms = ecs->FindComponentManager<Transform>();
    Transform* transform = transforms != nullptr ? transforms->Find(ID()) : nullptr;
    auto* gfx = QWEngine::Instance().Get<QWGfx>();
    if (transform == nullptr || gfx == nullptr)
        return;
    auto* sprites = ecs->FindComponentManager<Sprite>();
    const Sprite* sprite = sprites != nullptr ? sprites->Find(ID()) : nullptr;
    const auto* options = QWEngine::Instance().Get<QWOptions>();
    const bool drain = options != nullptr && options->debugOn && Input::KeyPressed(kDrainKey);

    for (std::size_t i = 0; i < mBars.size(); ++i) {
        const StatViewBar& bar = mBars[i];
        IComponentManager* manager = ecs->ManagerOfType(PoolTypeOf(i));
        Component* named = manager != nullptr ? manager->TryGet(ID()) : nullptr;
        // An entity without the named component simply gets no bar. This is not logged, unlike a
        // component of the wrong kind below.
        if (named == nullptr)
            continue;
        auto* pool = dynamic_cast<StatBarValue*>(named);
        if (pool == nullptr) {
            if (!mReportedNotPool)
                Log::Line() << "StatBar of entity " << ID() << ": \"" << bar.statPoolName
                            << "\" is not a pool; its bar is not drawn";
            mReportedNotPool = true;
            continue;
        }
        float& current = pool->BarCurrent(); // clamped into 0..max and kept
        if (drain) {
            current -= kDrainStep;
            // The second call clamps again after the subtraction: a pool at 3 drops to -2 and is
            // brought back to 0 before the fill is computed.
            pool->BarCurrent();
        }
        const float max = pool->BarMax();
        // A pool without room shows an empty bar.
        const float fill = max > 0.0f ? current / max : 0.0f;
        const float loss = 1.0f - fill;

        // A copy, so that resizing and shifting the rectangle leaves the entity's own transform
        // alone.
        Transform shape(*transform);
        shape.Translation() = transform->Translation() + vector2D(bar.offset.x, bar.offset.y);
        if (bar.isRotated) {
            // The bar is turned by swapping length and thickness between the axes, not by an
            // angle.
            shape.Scale() = vector2D(bar.scale.y, fill * bar.scale.x);
            shape.Translation().y -= 0.5f * loss * bar.scale.x;
        } else {
            shape.Scale() = vector2D(fill * bar.scale.x, bar.scale.y);
            // The mesh is placed by its centre, so the centre moves by half the lost length to
            // hold the left end still. With length 10 and fill 0.25 the width is 2.5 and the shift
            // 3.75: the left end lies at -3.75 - 1.25 = -5, just where the full bar's does.
            shape.Translation().x -= 0.5f * loss * bar.scale.x;
        }

        RenderData data;
        data.spriteSource = mSpriteSource;
        data.mesh = mMesh;
        data.model = shape.Matrix2D();
        data.frame = 0;
        data.tint = bar.tint;
        // A sprite is optional here; without one the RenderData defaults decide order and layer.
        if (sprite != nullptr) {
            data.drawOrder = sprite->GetDrawOrder();
            data.transparent = sprite->Transparent();
            data.uiLayer = sprite->GetUILayer();
            data.depthOffset = sprite->GetDrawDepthOffset();
        }
        data.lit = false;
        data.isUI = false;
        gfx->AddRenderCall(data);
    }
}
