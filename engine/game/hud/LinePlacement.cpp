#include "game/hud/LinePlacement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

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
    return ClearOf(ecs, self, low, high, hud);
}

glm::vec2 Place(ECS& ecs, unsigned self, TextManager& text, const Transform& at, glm::vec2 rest) {
    const glm::vec2 current = text.Offset();
    glm::vec2 low, high;
    if (!text.ShownBox(at, low, high))
        return rest;
    Hud hud;
    HudInWorld(hud);
    if (ClearOf(ecs, self, low, high, hud))
        return current;
    // The box moves with the offset as the entity's transform carries it: measured once, one unit each way.
    text.Offset(current + glm::vec2(1.0f, 1.0f));
    glm::vec2 movedLow, movedHigh;
    text.ShownBox(at, movedLow, movedHigh);
    text.Offset(current);
    const glm::vec2 perUnit = movedLow - low;
    if (!(std::abs(perUnit.x) > 0.0f) || !(std::abs(perUnit.y) > 0.0f))
        return current;
    static const std::array<Shift, kCount> shifts = Shifts();
    for (const Shift& shift : shifts) {
        const glm::vec2 offset = rest + glm::vec2(shift.x * kStep, shift.y * kStep) / glm::abs(perUnit);
        const glm::vec2 move = (offset - current) * perUnit;
        if (ClearOf(ecs, self, low + move, high + move, hud))
            return offset;
    }
    return rest;
}

void Keep(ECS* ecs, unsigned self, TextManager& text, const Transform* at, glm::vec2 rest) {
    if (text.Shown().empty() || ecs == nullptr || at == nullptr)
        text.Offset(rest);
    else
        text.Offset(Place(*ecs, self, text, *at, rest));
}

} // namespace LinePlacement
