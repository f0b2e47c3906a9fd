/*
 * Runs a light from its stored settings to what it shows each frame. Read fills the configured
 * radius mRadius and the shown one mCurrentRadius, Init settles the two, and Update then takes the
 * first mode that applies: point light, polymap animation or debug tiles. Animate moves only the
 * shown radius, with the configured one as its target. DrawTiles turns the shown radius into world
 * units, and LitCells flood-fills the grid to find the cells to tint.
 */
#include "world/LightSource.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "core/JsonHelper.h"
#include "core/SaveFile.h"
#include "core/QWEngine.h"
#include "core/Trace.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "graphics/PointLightBuffer.h"
#include "world/QWNavigationMesh.h"

namespace {

// World units between two samples of the grid, and also what one unit of radius is worth in tile
// mode: a radius of 1.25 reaches 40 units.
constexpr int kLattice = 32;
// The debug-tile window never reaches further than this from the light (a radius typed too large in
// content would otherwise sample hundreds of millions of cells, or overflow the int).
constexpr int kMaxTileReach = 256 * kLattice;

} // namespace

// The member initialisers run before the assignment, so the fields it skips hold their start
// values in a new copy.
LightSource::LightSource(const LightSource& other) : Component(other) { *this = other; }

// Does not touch mRadius, mPointLight or mImplode: an existing target keeps its own.
LightSource& LightSource::operator=(const LightSource& other) {
    Component::operator=(other);
    mIsOn = other.mIsOn;
    mHasOffset = other.mHasOffset;
    mCurrentRadius = other.mCurrentRadius;
    mIntensity = other.mIntensity;
    mExplode = other.mExplode;
    mSiren = other.mSiren;
    mSirenTime = other.mSirenTime;
    mColor = other.mColor;
    return *this;
}

// A missing key keeps the present value, but a flag that is present with anything other than a
// literal true, such as 1, becomes false.
void LightSource::Read(rapidjson::Value& object) {
    auto literalTrue = [&](const char* key, bool& flag) {
        if (const rapidjson::Value* value = JsonHelper::Find(object, key))
            flag = value->IsTrue();
    };
    literalTrue("isOn", mIsOn);
    literalTrue("hasOffset", mHasOffset);
    literalTrue("explode", mExplode);
    // Only the elements present are read.
    if (const rapidjson::Value* color = JsonHelper::GetArray(object, "color")) {
        const rapidjson::SizeType count = std::min<rapidjson::SizeType>(color->Size(), 4);
        for (rapidjson::SizeType i = 0; i < count; ++i)
            mColor[static_cast<int>(i)] = JsonHelper::AsFloat((*color)[i], mColor[static_cast<int>(i)]);
    }
    mCurrentRadius = JsonHelper::GetFloat(object, "radius", mCurrentRadius);
    // Set along with the shown radius, so Animate has its target even after Init zeroes the shown
    // one.
    mRadius = mCurrentRadius;
    mIntensity = JsonHelper::GetInt(object, "intensity", mIntensity);
    literalTrue("siren", mSiren);
}

// Saves the configured radius rather than the shown one, so saving in the middle of a growth or a
// siren pulse does not change the light's size.
void LightSource::Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer) {
    writer.StartObject();
    writer.Key("type");
    writer.String("LightSource");
    writer.Key("isOn");
    writer.Bool(mIsOn);
    writer.Key("hasOffset");
    writer.Bool(mHasOffset);
    writer.Key("explode");
    writer.Bool(mExplode);
    writer.Key("color");
    writer.StartArray();
    for (int i = 0; i < 4; ++i)
        SaveFile::Double(writer, mColor[i], "LightSource.color");
    writer.EndArray();
    writer.Key("radius");
    SaveFile::Double(writer, mRadius, "LightSource.radius");
    writer.Key("intensity");
    writer.Int(mIntensity);
    writer.Key("siren");
    writer.Bool(mSiren);
    writer.EndObject();
}

void LightSource::Init() {
    // Content may leave the Transform out: such a light never shines.
    if (!HasComponent<Transform>())
        Trace::log("LightSource on entity " + std::to_string(ID()) + " has no Transform: the light is skipped");
    // Zero means that no radius was configured, as in a fresh copy. This has to come before the
    // explode step below, which would otherwise wipe the only radius the copy has.
    if (mRadius == 0.0f)
        mRadius = mCurrentRadius;
    if (mExplode)
        mCurrentRadius = 0.0f;
}

void LightSource::Update(float dt) {
    // Point-light mode comes first and needs no navigation mesh; it submits the shown radius as it
    // stands, without animating it or testing mIsOn.
    if (mPointLight) {
        if (!HasComponent<Transform>())
            return;
        const vector2D& position = GetComponent<Transform>().Translation();
        PointLightBuffer::Instance().AddLight(glm::vec3(position.x, position.y, 1.0f), glm::vec3(mColor),
                                              mCurrentRadius);
        return;
    }
    auto* navigation = QWEngine::Instance().Get<QWNavigationMesh>();
    if (navigation == nullptr)
        return;
    if (navigation->GetPolymap() != nullptr) {
        if (!HasComponent<Transform>() || !mIsOn)
            return;
        Animate(dt);
        return;
    }
    DrawTiles();
}

// Growing and shrinking move by five times the full radius a second, so either takes 0.2 seconds
// whatever the size: a radius of 10 changes by 0.8 in a 0.016 second frame. A growth still under
// way goes before an implode, and both go before the siren.
void LightSource::Animate(float dt) {
    if (mExplode && mCurrentRadius < mRadius) {
        mCurrentRadius += mRadius * 5.0f * dt;
        if (mCurrentRadius > mRadius) {
            mCurrentRadius = mRadius;
            mExplode = false;
        }
    } else if (mImplode && mCurrentRadius > 0.0f) {
        mCurrentRadius -= mRadius * 5.0f * dt;
        if (mCurrentRadius < 0.0f) {
            mCurrentRadius = 0.0f;
            mImplode = false;
            // With the light off, Update no longer calls Animate, whose last branch would bring
            // back the full radius.
            mIsOn = false;
        }
    } else if (mSiren) {
        mSirenTime += dt;
        // Swings between one and two times the configured radius, starting at 1.5: a radius of 4
        // moves between 4 and 8, once in about 6.28 seconds.
        mCurrentRadius = mRadius + 0.5f * mRadius * std::sin(mSirenTime) + 0.5f * mRadius;
    } else {
        mCurrentRadius = mRadius;
    }
}

void LightSource::DrawTiles() {
    auto* navigation = QWEngine::Instance().Get<QWNavigationMesh>();
    if (navigation == nullptr || !HasComponent<Transform>())
        return;
    Transform& transform = GetComponent<Transform>();
    const glm::vec2 point(transform.Translation().x + 0.25f * transform.Scale().x, transform.Translation().y);
    const float wanted = mCurrentRadius * kLattice;
    // Written as a negated comparison so that a radius that is not a number also returns here,
    // before the conversion to int.
    if (!(wanted >= 1.0f))
        return;
    // The fade keeps the wanted radius while the window below is cut to kMaxTileReach, so a huge
    // light fades by its own size.
    const float falloff = std::min(wanted, static_cast<float>(std::numeric_limits<int>::max()));
    const int reach = static_cast<int>(std::min(falloff, static_cast<float>(kMaxTileReach)));
    const NavigationGrid& grid = navigation->Grid();
    const glm::vec2 centre = grid.CellCentre(grid.CellFromPosition(point, glm::vec2(kLattice)));
    for (const NavNode& node : LitCells(grid, point, reach)) {
        const float d = glm::distance(grid.CellCentre(node), centre);
        // Falls in a straight line from 0.7 at the light's cell: with a falloff of 320, a cell 160
        // units away gets 0.5 - 0.3 = 0.2.
        float alpha = (falloff - d) / falloff - 0.3f;
        if (alpha == 0.0f)
            alpha = 0.1f;
        mColor.a = alpha;
        navigation->DrawDebugTile(node, glm::vec2(kLattice), mColor);
    }
}

std::vector<NavNode> LightSource::LitCells(const NavigationGrid& grid, glm::vec2 point, int reach) {
    std::vector<NavNode> lit;
    if (reach <= 0 || grid.CellWidth() <= 0.0f || grid.CellHeight() <= 0.0f)
        return lit;
    // Repeated here because callers may pass any reach; it holds the window to about 513 samples a
    // side.
    reach = std::min(reach, kMaxTileReach);
    const glm::vec2 centre = grid.CellCentre(grid.CellFromPosition(point, glm::vec2(kLattice)));
    const float left = centre.x - static_cast<float>(reach);
    const float right = centre.x + static_cast<float>(reach);
    const float top = centre.y + static_cast<float>(reach);
    const float bottom = centre.y - static_cast<float>(reach);

    // The window sampled into columns of cells; cells the grid lacks are open air. The fill starts
    // from the sample nearest the light's cell centre (the lattice rarely meets it exactly).
    std::vector<std::vector<NavNode>> samples;
    int startI = 0;
    int startJ = 0;
    float nearest = std::numeric_limits<float>::infinity();
    for (int sx = static_cast<int>(left); static_cast<float>(sx) <= right; sx += kLattice) {
        std::vector<NavNode>& column = samples.emplace_back();
        for (int sy = static_cast<int>(top); static_cast<float>(sy) >= bottom; sy -= kLattice) {
            const glm::vec2 at(static_cast<float>(sx), static_cast<float>(sy));
            const NavNode cell = grid.CellFromPosition(at, glm::vec2(kLattice));
            column.push_back(grid.HasNode(cell) ? grid.GetNode(cell) : cell);
            const glm::vec2 offset = at - centre;
            const float distance = glm::dot(offset, offset);
            if (distance < nearest) {
                nearest = distance;
                startI = static_cast<int>(samples.size()) - 1;
                startJ = static_cast<int>(column.size()) - 1;
            }
        }
    }
    if (samples.empty() || samples.front().empty())
        return lit;

    const int columns = static_cast<int>(samples.size());
    const int rows = static_cast<int>(samples.front().size());
    // Whole lattice steps, rounded down: a reach of 100 gives 3, so the sample at offset (2, 2) is
    // lit (8 <= 9) and the one at (3, 1) is not (10 > 9).
    const long long steps = reach / kLattice;
    std::vector<char> visited(static_cast<size_t>(columns) * static_cast<size_t>(rows), 0);
    std::unordered_map<NavNode, char, NavNodeHash> drawn;
    // An explicit stack makes the fill depth-first without recursion, whose depth could grow with
    // the window.
    std::vector<std::pair<int, int>> pending{{startI, startJ}};
    while (!pending.empty()) {
        const auto [i, j] = pending.back();
        pending.pop_back();
        if (i < 0 || i >= columns || j < 0 || j >= rows || j >= static_cast<int>(samples[i].size()))
            continue;
        char& seen = visited[static_cast<size_t>(i) * static_cast<size_t>(rows) + static_cast<size_t>(j)];
        if (seen)
            continue;
        seen = 1;
        const NavNode& node = samples[i][j];
        const long long di = i - startI;
        const long long dj = j - startJ;
        // An obstacle is neither lit nor spread from, so cells behind it are lit only if the fill
        // finds a way round within the circle.
        if (node.obstacle || di * di + dj * dj > steps * steps)
            continue;
        // Several samples can fall in one cell; it is listed once, yet the fill still spreads from
        // each of them.
        if (drawn.emplace(node, 1).second)
            lit.push_back(node);
        // Pushed in reverse so (i + 1, j) is taken first.
        pending.push_back({i, j - 1});
        pending.push_back({i, j + 1});
        pending.push_back({i - 1, j});
        pending.push_back({i + 1, j});
    }
    return lit;
}

bool InRange(vector2D a, vector2D b, float r) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy <= r * r;
}

// Not clamped: at a distance of 5, r = 8 gives 3 and r = 2 gives -3, so the sign tells inside from
// outside.
float Falloff(vector2D a, vector2D b, float r) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return r - std::sqrt(dx * dx + dy * dy);
}
