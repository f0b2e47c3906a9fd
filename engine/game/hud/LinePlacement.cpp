#include "game/hud/LinePlacement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include <glm/matrix.hpp>

#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "graphics/Camera.h"
#include "graphics/QWCameraController.h"
#include "graphics/QWGfx.h"
#include "graphics/QWRenderer.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "ui/TextManager.h"
#include "ui/UIDisplay.h"
#include "world/NavigationGrid.h"
#include "world/QWNavigationMesh.h"

namespace {

// A line may touch a cell by this much: glyph quads carry a little empty border.
constexpr float kTouch = 2.0f;
// Steps tried from the resting place, in world units.
constexpr float kStep = 64.0f;
constexpr int kAcross = 10; // steps to either side
constexpr int kUp = 5;      // steps up
constexpr int kDown = 2;    // steps down
constexpr int kCount = (2 * kAcross + 1) * (kUp + kDown + 1);

struct Shift {
    int x, y;
};

// Every shift, nearest first; a step up costs less than one aside or down, so a line rises over a
// ledge before it leaves the speaker.
std::array<Shift, kCount> Shifts() {
    std::array<Shift, kCount> shifts{};
    int n = 0;
    for (int y = -kDown; y <= kUp; ++y)
        for (int x = -kAcross; x <= kAcross; ++x)
            shifts[n++] = {x, y};
    const auto cost = [](const Shift& s) { return 2 * std::abs(s.x) + (s.y >= 0 ? s.y : 3 * -s.y); };
    std::stable_sort(shifts.begin(), shifts.end(), [&](const Shift& a, const Shift& b) { return cost(a) < cost(b); });
    return shifts;
}

bool Overlap(glm::vec2 lowA, glm::vec2 highA, glm::vec2 lowB, glm::vec2 highB) {
    return lowA.x < highB.x && lowB.x < highA.x && lowA.y < highB.y && lowB.y < highA.y;
}

// The HUD's pieces where the window shows them over the world; the shipped HUD has fourteen.
constexpr int kMostHudPieces = 32;
struct Hud {
    std::array<glm::vec2, kMostHudPieces> low, high;
    int count = 0;
};

// Each display of the active layers as the UI camera shows it (the HUD zoom around the main camera's
// place), taken into the world through the main camera; none while the HUD is hidden.
void HudInWorld(Hud& hud) {
    hud.count = 0;
    IEngine& engine = QWEngine::Instance();
    auto* gfx = engine.Get<QWGfx>();
    auto* cameras = engine.Get<QWCameraController>();
    auto* scenes = engine.Get<QWSceneManager>();
    Camera* camera = cameras != nullptr ? cameras->GetMainCamera() : nullptr;
    if (camera == nullptr || scenes == nullptr || (gfx != nullptr && gfx->UIHidden()))
        return;
    const glm::vec3 at3 = camera->GetTranslationVec3();
    const glm::vec2 at(at3.x, at3.y);
    const glm::mat2 zoom = camera->GetZoomMat2();
    const glm::vec2 scale = glm::vec2(zoom[0][0], zoom[1][1]) / QWRenderer::kHudZoom;
    for (Scene* layer : scenes->GetSceneList()) {
        if (layer == nullptr || !layer->mActive || layer->GetECS() == nullptr)
            continue;
        ECS& ui = *layer->GetECS();
        auto* displays = ui.FindComponentManager<UIDisplay>();
        if (displays == nullptr)
            continue;
        displays->ForEachId([&](unsigned id) {
            UIDisplay* display = displays->Find(id);
            glm::vec2 low, high;
            if (hud.count == kMostHudPieces || display == nullptr || ui.EntityIsDestroyed(id) ||
                !display->ShownBox(low, high))
                return;
            const glm::vec2 a = at + low * scale, b = at + high * scale;
            hud.low[hud.count] = glm::min(a, b);
            hud.high[hud.count] = glm::max(a, b);
            ++hud.count;
        });
    }
}

// What the main camera shows of the world (`whole`), and that less a margin at each edge (`inner`);
// unknown without a camera or a window.
struct View {
    glm::vec2 innerLow{0.0f}, innerHigh{0.0f}, wholeLow{0.0f}, wholeHigh{0.0f};
    bool known = false;
};

// The margin left at each edge, as a share of the window's height.
constexpr float kEdgeShare = 1.0f / 64.0f;

// The world box that the window's pixels within `half` of its centre show through `toWorld`.
void WorldBox(const glm::mat4& toWorld, glm::vec2 half, glm::vec2& low, glm::vec2& high) {
    for (int corner = 0; corner < 4; ++corner) {
        const glm::vec2 pixel((corner & 1) != 0 ? half.x : -half.x, (corner & 2) != 0 ? half.y : -half.y);
        const glm::vec2 p(toWorld * glm::vec4(pixel, 0.0f, 1.0f));
        low = corner == 0 ? p : glm::min(low, p);
        high = corner == 0 ? p : glm::max(high, p);
    }
}

void ViewInWorld(View& view) {
    view.known = false;
    auto* cameras = QWEngine::Instance().Get<QWCameraController>();
    Camera* camera = cameras != nullptr ? cameras->GetMainCamera() : nullptr;
    const vector2D size = Camera::WindowSize();
    if (camera == nullptr || !(size.x > 0.0f) || !(size.y > 0.0f))
        return;
    // The window's pixels from its centre, taken back into the world through the camera's view.
    const glm::mat4 toWorld = glm::inverse(camera->GetViewTransform());
    const glm::vec2 half = glm::vec2(size.x, size.y) / 2.0f;
    WorldBox(toWorld, half, view.wholeLow, view.wholeHigh);
    WorldBox(toWorld, glm::max(half - size.y * kEdgeShare, glm::vec2(0.0f)), view.innerLow, view.innerHigh);
    for (const glm::vec2 p : {view.wholeLow, view.wholeHigh, view.innerLow, view.innerHigh})
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return;
    view.known = true;
}

// The least move that brings low..high inside the view, within its margins where it fits there and
// `margins` holds: none when it stands inside already; on an axis where the box is larger than the
// whole view, the least that makes it cover the view there, or none unless `cover`.
glm::vec2 IntoView(const View& view, glm::vec2 low, glm::vec2 high, bool margins = true, bool cover = true) {
    glm::vec2 move(0.0f);
    if (!view.known)
        return move;
    for (int axis = 0; axis < 2; ++axis) {
        const bool inner = margins && high[axis] - low[axis] <= view.innerHigh[axis] - view.innerLow[axis];
        const float from = inner ? view.innerLow[axis] : view.wholeLow[axis];
        const float to = inner ? view.innerHigh[axis] : view.wholeHigh[axis];
        if (high[axis] - low[axis] > to - from) {
            if (!cover)
                continue;
            if (low[axis] > from)
                move[axis] = from - low[axis];
            else if (high[axis] < to)
                move[axis] = to - high[axis];
        } else if (low[axis] < from) {
            move[axis] = from - low[axis];
        } else if (high[axis] > to) {
            move[axis] = to - high[axis];
        }
    }
    return move;
}

bool OnHud(const Hud& hud, glm::vec2 low, glm::vec2 high) {
    for (int i = 0; i < hud.count; ++i)
        if (Overlap(low, high, hud.low[i], hud.high[i]))
            return true;
    return false;
}

bool OnSolidCell(glm::vec2 low, glm::vec2 high) {
    QWNavigationMesh* navigation = QWEngine::Instance().Get<QWNavigationMesh>();
    if (navigation == nullptr)
        return false;
    const NavigationGrid& grid = navigation->Grid();
    const float w = grid.CellWidth(), h = grid.CellHeight();
    if (!(w > 0.0f) || !(h > 0.0f) || !std::isfinite(low.x) || !std::isfinite(high.y))
        return false;
    low += glm::vec2(kTouch);
    high -= glm::vec2(kTouch);
    const glm::vec2 origin = grid.CellCentre(NavNode(0, 0));
    // Columns grow to the right, rows downwards, from the cell (0, 0).
    const int x0 = static_cast<int>(std::floor((low.x - origin.x) / w + 0.5f));
    const int x1 = static_cast<int>(std::floor((high.x - origin.x) / w + 0.5f));
    const int y0 = static_cast<int>(std::floor((origin.y - high.y) / h + 0.5f));
    const int y1 = static_cast<int>(std::floor((origin.y - low.y) / h + 0.5f));
    if (x1 - x0 > 200 || y1 - y0 > 200)
        return false;
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            if (const NavNode* cell = grid.Find(x, y); cell != nullptr && cell->obstacle && !cell->deadly)
                return true;
    return false;
}

// The glyphs drawn for low..high lie on no solid cell, no HUD piece and no other shown line.
bool ClearOf(ECS& ecs, unsigned self, glm::vec2 low, glm::vec2 high, const Hud& hud) {
    if (OnSolidCell(low, high) || OnHud(hud, low, high))
        return false;
    auto* texts = ecs.FindComponentManager<TextManager>();
    auto* transforms = ecs.FindComponentManager<Transform>();
    if (texts == nullptr || transforms == nullptr)
        return true;
    bool clear = true;
    texts->ForEachId([&](unsigned id) {
        if (!clear || id == self || ecs.EntityIsDestroyed(id))
            return;
        const TextManager* other = texts->Find(id);
        const Transform* at = transforms->Find(id);
        glm::vec2 otherLow, otherHigh;
        if (other != nullptr && at != nullptr && !other->Shown().empty() && other->ShownBox(*at, otherLow, otherHigh))
            clear = !Overlap(low, high, otherLow, otherHigh);
    });
    return clear;
}

} // namespace

namespace LinePlacement {

bool Clear(ECS& ecs, unsigned self, glm::vec2 low, glm::vec2 high) {
    Hud hud;
    HudInWorld(hud);
    View view;
    ViewInWorld(view);
    return IntoView(view, low, high) == glm::vec2(0.0f) && ClearOf(ecs, self, low, high, hud);
}

glm::vec2 Place(ECS& ecs, unsigned self, TextManager& text, const Transform& at, glm::vec2 rest) {
    const glm::vec2 current = text.Offset();
    glm::vec2 low, high;
    if (!text.ShownBox(at, low, high))
        return rest;
    Hud hud;
    HudInWorld(hud);
    View view;
    ViewInWorld(view);
    if (IntoView(view, low, high) == glm::vec2(0.0f) && ClearOf(ecs, self, low, high, hud))
        return current;
    // The box moves with the offset as the entity's transform carries it: measured once, one unit each way.
    text.Offset(current + glm::vec2(1.0f, 1.0f));
    glm::vec2 movedLow, movedHigh;
    text.ShownBox(at, movedLow, movedHigh);
    text.Offset(current);
    const glm::vec2 perUnit = movedLow - low;
    if (!(std::abs(perUnit.x) > 0.0f) || !(std::abs(perUnit.y) > 0.0f))
        return current;
    // Each place tried, around the resting one brought into view, is brought inside the view, within
    // its margins, else up to its edges; where none is clear, the line stays in view. A line larger
    // than the view cannot stand inside it: it covers the view where that is clear, else stands clear
    // inside the view on the other axis, where it is not seen whole anyway.
    const auto inView = [&](glm::vec2 offset, bool margins, bool cover) {
        const glm::vec2 move = (offset - current) * perUnit;
        return offset + IntoView(view, low + move, high + move, margins, cover) / perUnit;
    };
    const glm::vec2 size = high - low;
    const bool larger =
        view.known && (size.x > view.wholeHigh.x - view.wholeLow.x || size.y > view.wholeHigh.y - view.wholeLow.y);
    const glm::vec2 seen = inView(rest, true, true);
    static const std::array<Shift, kCount> shifts = Shifts();
    for (int pass = 0; pass < (larger ? 3 : 2); ++pass)
        for (const Shift& shift : shifts) {
            const glm::vec2 from = pass < 2 ? seen : rest;
            const glm::vec2 offset =
                inView(from + glm::vec2(shift.x * kStep, shift.y * kStep) / glm::abs(perUnit), pass == 0, pass < 2);
            const glm::vec2 move = (offset - current) * perUnit;
            if (ClearOf(ecs, self, low + move, high + move, hud))
                return offset;
        }
    return seen;
}

void Keep(ECS* ecs, unsigned self, TextManager& text, const Transform* at, glm::vec2 rest) {
    if (text.Shown().empty() || ecs == nullptr || at == nullptr)
        text.Offset(rest);
    else
        text.Offset(Place(*ecs, self, text, *at, rest));
}

} // namespace LinePlacement
