// Frames of the second level and of the boss's hall, read back from a 1920 x 1080 window of the whole
// game on the shipped content: the lamps of the path show every platform, ledge, wall and spike pit on
// the way, and the boss fight's camera keeps the hero and the boss in view and clear of the HUD.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "../../launcher/Modules.h"
#include "GameWindow.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/QWCutsceneManager.h"
#include "game/boss/BehaviourBoss.h"
#include "game/boss/BehaviourFireVolley.h"
#include "game/boss/BehaviourVoidBlast.h"
#include "game/boss/BossFightButtons.h"
#include "game/pools/HealthPool.h"
#include "graphics/Animator.h"
#include "graphics/Camera.h"
#include "graphics/QWCameraController.h"
#include "graphics/QWGfx.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSource.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "ui/TextManager.h"
#include "ui/UIDisplay.h"
#include "world/Physics.h"

namespace {

constexpr int kShownWidth = 1920, kShownHeight = 1080;
// The least mean colour (0 to 255) of a cell drawn visibly, as Level One's lit path shows it.
constexpr double kVisible = 12.0;

// A cell of a map (64 units a side) by its centre, world units.
struct Place {
    const char* what;
    glm::vec2 centre;
};

// A stretch of the path: the hero is put down at `hero` and the camera given a second to settle.
struct Stop {
    glm::vec2 hero;
};

class ShippedGame : public qwtest::GameWindow {
public:
    ShippedGame(const char* package, const char* fieldName)
        : GameWindow(package, kShownWidth, kShownHeight), field(fieldName) {}

    ECS* Field() {
        Scene* scene = engine.Get<QWSceneManager>()->GetScene(field);
        return scene != nullptr ? scene->GetECS() : nullptr;
    }
    unsigned Named(const char* name) {
        ECS* ecs = Field();
        return ecs != nullptr ? ecs->EManager().GetIDByName(name) : 0u;
    }
    // Puts the hero down at `at`, at rest, and runs `frames` frames.
    void PutHero(glm::vec2 at, int frames) {
        ECS* ecs = Field();
        const unsigned hero = Named("Player");
        ASSERT_NE(hero, 0u);
        ecs->GetComponent<Transform>(hero).Translation() = vector2D(at.x, at.y);
        ecs->GetComponent<Physics>(hero).OldTranslation() = vector2D(at.x, at.y);
        ecs->GetComponent<Physics>(hero).Velocity() = vector2D();
        for (int i = 0; i < frames; ++i)
            Frame();
    }
    glm::mat4 View() {
        Camera* camera = engine.Get<QWCameraController>()->GetMainCamera();
        return camera != nullptr ? camera->GetViewTransform() : glm::mat4(0.0f);
    }

    const char* field;
};

// Walks the path stop by stop; every place must show in the window at some stop and be visibly drawn
// wherever it shows.
void ExpectThePathLit(ShippedGame& game, const std::vector<Stop>& stops, const std::vector<Place>& places) {
    std::vector<int> seen(places.size(), 0);
    for (const Stop& stop : stops) {
        game.PutHero(stop.hero, 60);
        const std::vector<unsigned char> frame = game.Pixels();
        const glm::mat4 view = game.View();
        for (size_t i = 0; i < places.size(); ++i) {
            const glm::vec4 middle = view * glm::vec4(places[i].centre, 0.0f, 1.0f);
            if (std::abs(middle.x) > kShownWidth / 2 - 32 || std::abs(middle.y) > kShownHeight / 2 - 32)
                continue;
            ++seen[i];
            const double shown = qwtest::CellBrightness(frame, kShownWidth, kShownHeight, view, places[i].centre);
            EXPECT_GE(shown, kVisible) << places[i].what << " is drawn (nearly) black with the hero at " << stop.hero.x
                                       << ", " << stop.hero.y;
        }
    }
    for (size_t i = 0; i < places.size(); ++i)
        EXPECT_GT(seen[i], 0) << places[i].what << " never showed on the way";
}

// Level Two: 80 x 20 cells, a cell's centre at x = -2528 + 64 column, y = 608 - 64 row.
glm::vec2 LevelTwoCell(int column, int row) { return {-2528.0f + 64.0f * column, 608.0f - 64.0f * row}; }

TEST(LaterLevelsFrame, LevelTwosPlatformsLedgesWallsAndSpikesShowAlongThePath) {
    ShippedGame game("Level Two", "Level Two Field");
    ASSERT_TRUE(game.ready) << "no Level Two frame at 1920 x 1080";
    std::vector<Place> places = {
        {"the left wall", LevelTwoCell(1, 12)},
        {"the floor under the spawn", LevelTwoCell(5, 14)},
        {"the floor's edge at the first pit", LevelTwoCell(19, 14)},
        {"the floor beyond the first pit", LevelTwoCell(26, 14)},
        {"the ledge beyond the first pit", LevelTwoCell(27, 12)},
        {"the first archer's ledge", LevelTwoCell(33, 10)},
        {"the floor's edge at the second pit", LevelTwoCell(49, 14)},
        {"the step past the second pit", LevelTwoCell(58, 12)},
        {"the floor beyond the second pit", LevelTwoCell(57, 14)},
        {"the second archer's ledge", LevelTwoCell(60, 11)},
        {"the floor before the exit door", LevelTwoCell(74, 14)},
        {"the right wall", LevelTwoCell(78, 12)},
    };
    for (int column = 20; column <= 24; ++column)
        places.push_back({"a spike of the first pit", LevelTwoCell(column, 17)});
    for (int column = 50; column <= 54; ++column)
        places.push_back({"a spike of the second pit", LevelTwoCell(column, 17)});
    const std::vector<Stop> stops = {{{-2240.0f, -190.0f}}, {{-1600.0f, -190.0f}}, {{-600.0f, -190.0f}},
                                     {{400.0f, -190.0f}},   {{1200.0f, -190.0f}},  {{2000.0f, -190.0f}}};
    ExpectThePathLit(game, stops, places);
}

// The Throne Room: 48 x 20 cells, a cell's centre at x = -1504 + 64 column, y = 608 - 64 row.
glm::vec2 HallCell(int column, int row) { return {-1504.0f + 64.0f * column, 608.0f - 64.0f * row}; }

// The hall's floor, ledges and walls, the same in the boss's hall and in the hall after the fight.
std::vector<Place> HallPlaces() {
    return {
        {"the left wall", HallCell(1, 12)},    {"the floor at the entrance", HallCell(6, 14)},
        {"the left ledge", HallCell(9, 10)},   {"the floor left of the middle", HallCell(17, 14)},
        {"the middle ledge", HallCell(22, 7)}, {"the floor right of the middle", HallCell(30, 14)},
        {"the right ledge", HallCell(39, 10)}, {"the floor at the far end", HallCell(43, 14)},
        {"the right wall", HallCell(46, 12)},
    };
}
const std::vector<Stop> kHallStops = {
    {{-1300.0f, -190.0f}}, {{-1050.0f, -190.0f}}, {{-300.0f, -190.0f}}, {{1200.0f, -190.0f}}};

TEST(LaterLevelsFrame, TheThroneRoomsFloorLedgesAndWallsShowAlongThePath) {
    ShippedGame game("Throne Room", "Throne Room Field");
    ASSERT_TRUE(game.ready) << "no Throne Room frame at 1920 x 1080";
    ExpectThePathLit(game, kHallStops, HallPlaces());
}

// The hall's ceiling and left wall, which the fight's camera shows as it pulls back to frame both
// fighters: at the entrance, in the boss's cut-scene trigger and once the fight runs.
TEST(LaterLevelsFrame, TheThroneRoomsCeilingAndLeftWallShowAsTheFightsCameraPullsBack) {
    ShippedGame game("Throne Room", "Throne Room Field");
    ASSERT_TRUE(game.ready) << "no Throne Room frame at 1920 x 1080";
    std::vector<Place> places;
    for (int column = 2; column <= 32; column += 6)
        places.push_back({"the ceiling", HallCell(column, 1)});
    for (int row = 3; row <= 11; row += 2)
        places.push_back({"the left wall", HallCell(1, row)});
    const std::vector<Stop> stops = {{{-1300.0f, -190.0f}}, {{-700.0f, -190.0f}}, {{-300.0f, -190.0f}}};
    ExpectThePathLit(game, stops, places);
}

// The hall where the ending plays is lit as the boss's hall is.
TEST(LaterLevelsFrame, TheHallAfterTheFightShowsItsFloorLedgesAndWalls) {
    ShippedGame game("TakeOverCredits", "TakeOverCredits Field");
    ASSERT_TRUE(game.ready) << "no frame of the hall after the fight at 1920 x 1080";
    ExpectThePathLit(game, kHallStops, HallPlaces());
}

// A box on the screen, pixels from the window's top-left.
struct Box {
    float left, top, right, bottom;
    bool Overlaps(const Box& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

// The box that a transform's quad covers, seen through `view` (world to pixels from the centre).
Box ScreenBox(const glm::mat4& view, const vector2D& at, const vector2D& scale) {
    const glm::vec4 a = view * glm::vec4(at.x - std::abs(scale.x) / 2, at.y - std::abs(scale.y) / 2, 0.0f, 1.0f);
    const glm::vec4 b = view * glm::vec4(at.x + std::abs(scale.x) / 2, at.y + std::abs(scale.y) / 2, 0.0f, 1.0f);
    return {kShownWidth / 2 + std::min(a.x, b.x), kShownHeight / 2 - std::max(a.y, b.y),
            kShownWidth / 2 + std::max(a.x, b.x), kShownHeight / 2 - std::min(a.y, b.y)};
}

// The HUD's shown pieces: the UI layers' entities pinned to the camera, drawn at the UI zoom of 0.3
// around the game camera's position.
std::vector<Box> HudBoxes(ShippedGame& game, const vector2D& cameraAt) {
    std::vector<Box> boxes;
    for (const char* layer : {"InGame UI", "Throne Room UI", "Level One UI", "Level Two UI"}) {
        Scene* scene = game.engine.Get<QWSceneManager>()->GetScene(layer);
        if (scene == nullptr)
            continue;
        ECS& ui = *scene->GetECS();
        auto* displays = ui.FindComponentManager<UIDisplay>();
        if (displays == nullptr)
            continue;
        std::vector<unsigned> ids;
        displays->CollectIds(ids);
        for (unsigned id : ids) {
            if (!ui.HasComponent<Sprite>(id) || ui.GetComponent<Sprite>(id).Hide() ||
                !ui.GetComponent<Sprite>(id).Text().empty())
                continue;
            Transform& piece = ui.GetComponent<Transform>(id);
            const glm::mat4 uiView = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f / 0.3f, 1.0f / 0.3f, 1.0f)) *
                                     glm::translate(glm::mat4(1.0f), glm::vec3(-cameraAt.x, -cameraAt.y, 0.0f));
            boxes.push_back(ScreenBox(uiView, piece.Translation(), piece.Scale()));
        }
    }
    return boxes;
}

// The hero's and the boss's boxes lie inside the window and off every HUD piece; what is wrong, or "".
std::string FightFraming(ShippedGame& game) {
    ECS* ecs = game.Field();
    const unsigned hero = game.Named("Player"), boss = game.Named("Boss");
    if (ecs == nullptr || hero == 0 || boss == 0)
        return "no hero or no boss";
    Camera* camera = game.engine.Get<QWCameraController>()->GetMainCamera();
    if (camera == nullptr)
        return "no camera";
    const glm::vec3 cameraAt = camera->GetTranslationVec3();
    const std::vector<Box> hud = HudBoxes(game, vector2D(cameraAt.x, cameraAt.y));
    if (hud.empty())
        return "no HUD";
    std::string wrong;
    const glm::mat4 view = game.View();
    for (unsigned id : {hero, boss}) {
        Transform& body = ecs->GetComponent<Transform>(id);
        const Box box = ScreenBox(view, body.Translation(), body.Scale());
        const std::string who = id == hero ? "the hero" : "the boss";
        if (box.left < 0 || box.top < 0 || box.right > kShownWidth || box.bottom > kShownHeight)
            wrong += who + " leaves the window (" + std::to_string(int(box.left)) + ", " +
                     std::to_string(int(box.top)) + ")-(" + std::to_string(int(box.right)) + ", " +
                     std::to_string(int(box.bottom)) + "); ";
        for (const Box& piece : hud)
            if (box.Overlaps(piece))
                wrong += who + " is behind the HUD piece at (" + std::to_string(int(piece.left)) + ", " +
                         std::to_string(int(piece.top)) + "); ";
    }
    return wrong;
}

// The fight from the start, with the hero far from the boss, close to it and beyond it, and again after
// TRY AGAIN: both fighters stay in view, clear of the HUD, and the camera never zooms in closer than the
// level's own view.
TEST(LaterLevelsFrame, TheBossFightKeepsTheHeroAndTheBossInViewAndClearOfTheHud) {
    ShippedGame game("Throne Room", "Throne Room Field");
    ASSERT_TRUE(game.ready) << "no Throne Room frame at 1920 x 1080";
    auto zoom = [&] { return game.engine.Get<QWCameraController>()->GetMainCamera()->GetZoomMat2()[0][0]; };
    EXPECT_EQ(FightFraming(game), "") << "at the start";
    EXPECT_GE(zoom(), 1.0f) << "at the start";

    ECS* ecs = game.Field();
    const unsigned boss = game.Named("Boss");
    ASSERT_NE(boss, 0u);
    const float bossX = ecs->GetComponent<Transform>(boss).Translation().x;
    for (float hero : {-1300.0f, bossX - 250.0f, bossX + 300.0f, -600.0f}) {
        game.PutHero({hero, -190.0f}, 90);
        EXPECT_EQ(FightFraming(game), "") << "with the hero put down at " << hero;
        EXPECT_GE(zoom(), 1.0f) << "with the hero put down at " << hero;
    }

    // TRY AGAIN loads the hall again; the hero starts over at the entrance.
    Sprite anyButton(0);
    buttonfn::RestartBossFight(nullptr, anyButton);
    QWSceneManager* scenes = game.engine.Get<QWSceneManager>();
    for (int i = 0; i < 900 && scenes->SwitchPending(); ++i)
        game.Frame();
    ASSERT_FALSE(scenes->SwitchPending());
    for (int frames : {1, 60}) {
        for (int i = 0; i < frames; ++i)
            game.Frame();
        EXPECT_EQ(FightFraming(game), "") << "after TRY AGAIN";
        EXPECT_GE(zoom(), 1.0f) << "after TRY AGAIN";
    }
}

// The spells of one kind that fly at the hero (those not bursting yet) lie inside the window; `seen`
// counts them. What is wrong, or "".
template <class Spell>
std::string SpellsOutOfView(ShippedGame& game, const char* kind, int& seen) {
    ECS* ecs = game.Field();
    auto* spells = ecs != nullptr ? ecs->FindComponentManager<Spell>() : nullptr;
    if (spells == nullptr)
        return "";
    std::vector<unsigned> ids;
    spells->CollectIds(ids);
    const glm::mat4 view = game.View();
    std::string wrong;
    for (unsigned id : ids) {
        if (ecs->EntityIsDestroyed(id) || !ecs->HasComponent<Animator>(id) ||
            ecs->GetComponent<Animator>(id).IsCurrentAnim("Death"))
            continue;
        ++seen;
        Transform& body = ecs->GetComponent<Transform>(id);
        const Box box = ScreenBox(view, body.Translation(), body.Scale());
        if (box.left < 0 || box.top < 0 || box.right > kShownWidth || box.bottom > kShownHeight)
            wrong += std::string(kind) + " at " + std::to_string(int(body.Translation().x)) + ", " +
                     std::to_string(int(body.Translation().y)) + " leaves the window (" +
                     std::to_string(int(box.left)) + ", " + std::to_string(int(box.top)) + ")-(" +
                     std::to_string(int(box.right)) + ", " + std::to_string(int(box.bottom)) + "); ";
    }
    return wrong;
}

// The hero steps into the hall's cut-scene trigger, the boss speaks, and the fight runs on with the hero
// standing at the entrance and then beyond the boss, kept alive, the boss drawing only the two spells
// that fly at the hero: every fire volley and void blast stays in view all the way, and so do both
// fighters.
TEST(LaterLevelsFrame, TheBossFightKeepsTheSpellsAimedAtTheHeroInView) {
    ShippedGame game("Throne Room", "Throne Room Field");
    ASSERT_TRUE(game.ready) << "no Throne Room frame at 1920 x 1080";
    ECS* ecs = game.Field();
    const unsigned hero = game.Named("Player"), boss = game.Named("Boss");
    ASSERT_NE(hero, 0u);
    ASSERT_NE(boss, 0u);
    ASSERT_TRUE(ecs->HasComponent<BehaviourBoss>(boss));
    QWCutsceneManager* cutscenes = game.engine.Get<QWCutsceneManager>();
    ASSERT_NE(cutscenes, nullptr);
    game.PutHero({-700.0f, -190.0f}, 30);
    ASSERT_EQ(cutscenes->CurrentCutsceneName(), "BossIntroduction");
    for (int i = 0; i < 30 * 60 && cutscenes->CutsceneActive(); ++i)
        game.Frame();
    ASSERT_FALSE(cutscenes->CutsceneActive());

    const float bossX = ecs->GetComponent<Transform>(boss).Translation().x;
    int volleys = 0, blasts = 0;
    for (float at : {-1300.0f, bossX + 300.0f}) {
        game.PutHero({at, -190.0f}, 0);
        std::string first;
        int wrongFrames = 0;
        for (int frame = 0; frame < 20 * 60; ++frame) {
            using Spell = BehaviourBoss::SPELL;
            RandomBalancedBin<Spell>& spells = ecs->GetComponent<BehaviourBoss>(boss).SpellBin();
            spells.SetItem(Spell::Earth, 0);
            spells.SetItem(Spell::Lightning, 0);
            spells.SetItem(Spell::Fire, 50);
            spells.SetItem(Spell::Powerless, 50);
            game.Frame();
            HealthPool& health = ecs->GetComponent<HealthPool>(hero);
            health.PoolCurr() = health.PoolStart();
            const std::string wrong = SpellsOutOfView<BehaviourFireVolley>(game, "a fire volley", volleys) +
                                      SpellsOutOfView<BehaviourVoidBlast>(game, "a void blast", blasts) +
                                      FightFraming(game);
            if (wrong.empty())
                continue;
            if (first.empty())
                first = "frame " + std::to_string(frame) + ": " + wrong;
            ++wrongFrames;
        }
        EXPECT_EQ(wrongFrames, 0) << "with the hero put down at " << at << ", first " << first;
    }
    EXPECT_GT(volleys, 0) << "the boss sent no fire volley";
    EXPECT_GT(blasts, 0) << "the boss sent no void blast";
}

// Where a quad of `model` (unit square, centred) shows, seen through `view`.
Box QuadBox(const glm::mat4& view, const glm::mat4& model) {
    const glm::vec4 a = view * (model * glm::vec4(-0.5f, 0.5f, 0.0f, 1.0f));
    const glm::vec4 b = view * (model * glm::vec4(0.5f, -0.5f, 0.0f, 1.0f));
    return {kShownWidth / 2 + std::min(a.x, b.x), kShownHeight / 2 - std::max(a.y, b.y),
            kShownWidth / 2 + std::max(a.x, b.x), kShownHeight / 2 - std::min(a.y, b.y)};
}

// A glyph's box lies inside the window and off every HUD piece; what is wrong, or "".
std::string GlyphFraming(const Box& box, const std::vector<Box>& hud) {
    std::string wrong;
    if (box.left < 0 || box.top < 0 || box.right > kShownWidth || box.bottom > kShownHeight)
        wrong += "a glyph leaves the window at (" + std::to_string(int(box.left)) + ", " +
                 std::to_string(int(box.top)) + "); ";
    for (const Box& piece : hud)
        if (box.Overlaps(piece))
            wrong += "a glyph at (" + std::to_string(int(box.left)) + ", " + std::to_string(int(box.top)) +
                     ") is over the HUD piece at (" + std::to_string(int(piece.left)) + ", " +
                     std::to_string(int(piece.top)) + ") to (" + std::to_string(int(piece.right)) + ", " +
                     std::to_string(int(piece.bottom)) + "); ";
    return wrong;
}

// The level's name card ("Caption" of the layer `cards`), as the last frame drew it: each of its glyphs
// lies inside the window and off every HUD piece. What is wrong, or "".
std::string NameCardFraming(ShippedGame& game, const char* cards = "Throne Room UI") {
    Scene* layer = game.engine.Get<QWSceneManager>()->GetScene(cards);
    const unsigned card = layer != nullptr ? layer->GetECS()->EManager().GetIDByName("Caption") : 0u;
    if (card == 0 || !layer->GetECS()->HasComponent<Sprite>(card))
        return std::string("no name card in ") + cards;
    Sprite& cardSprite = layer->GetECS()->GetComponent<Sprite>(card);
    const int cardLayer = cardSprite.GetUILayer();
    const int letters = static_cast<int>(cardSprite.Text().size());
    Camera* ui = game.engine.Get<QWCameraController>()->GetCamera("uiCam");
    Camera* camera = game.engine.Get<QWCameraController>()->GetMainCamera();
    if (ui == nullptr || camera == nullptr)
        return "no camera";
    const glm::mat4 view = ui->GetViewTransform();
    const glm::vec3 cameraAt = camera->GetTranslationVec3();
    const std::vector<Box> hud = HudBoxes(game, vector2D(cameraAt.x, cameraAt.y));
    int glyphs = 0;
    std::string wrong;
    for (const RenderQueue::Entry& entry : game.engine.Get<QWGfx>()->UIQueue()) {
        if (entry.second.spriteSource == nullptr || entry.second.spriteSource->GetName() != "Font_Sheet" ||
            entry.second.uiLayer != cardLayer)
            continue;
        ++glyphs;
        wrong += GlyphFraming(QuadBox(view, entry.second.model), hud);
    }
    return glyphs == letters
               ? wrong
               : "the name card shows " + std::to_string(glyphs) + " of " + std::to_string(letters) + " glyphs";
}

// The hall's name card ("THRONE ROOM") shows whole, clear of the HUD, when the hall opens with the
// hero at its entrance and when the hero steps into the boss's cut-scene.
TEST(LaterLevelsFrame, TheThroneRoomsNameCardShowsWholeWhenTheFightOpens) {
    ShippedGame game("Throne Room", "Throne Room Field");
    ASSERT_TRUE(game.ready) << "no Throne Room frame at 1920 x 1080";
    EXPECT_EQ(NameCardFraming(game), "") << "with the hero at the entrance";
    game.PutHero({-700.0f, -190.0f}, 60);
    EXPECT_EQ(NameCardFraming(game), "") << "with the hero in the cut-scene's trigger";
}

// A level's stops: its package, its main-game layer, the other layer a test reads and where the hero
// is put down.
struct LevelStops {
    const char* package;
    const char* field;
    const char* layer;
    std::vector<Stop> stops;
};

// Opens each case's level and puts the hero down at each of its stops for `frames` frames; `check` says
// what is wrong there, or "". All that is wrong, gathered while the window lives (it keeps what is
// printed) and reported after it closes.
template <class Check>
std::string AtEveryStop(const LevelStops* begin, const LevelStops* end, int frames, Check&& check) {
    std::string wrong;
    for (const LevelStops* c = begin; c != end; ++c) {
        ShippedGame game(c->package, c->field);
        if (!game.ready) {
            wrong += std::string("no ") + c->package + " frame at 1920 x 1080; ";
            continue;
        }
        for (const Stop& stop : c->stops) {
            game.PutHero(stop.hero, frames);
            const std::string found = check(game, *c);
            if (!found.empty())
                wrong += std::string(c->package) + " with the hero at " + std::to_string(int(stop.hero.x)) + ", " +
                         std::to_string(int(stop.hero.y)) + ": " + found + "\n";
        }
    }
    return wrong;
}
template <size_t N, class Check>
std::string AtEveryStop(const LevelStops (&cases)[N], int frames, Check&& check) {
    return AtEveryStop(cases, cases + N, frames, std::forward<Check>(check));
}

// Each level's name card stands clear of the HUD wherever the camera goes: along the level's floor, up
// on a ledge and at the far end.
TEST(LaterLevelsFrame, EveryLevelsNameCardStaysClearOfTheHudAsTheCameraMoves) {
    const LevelStops cases[] = {
        {"Level One",
         "Level One Field",
         "Level One UI",
         {{{-672.0f, -190.0f}}, {{-1248.0f, 60.0f}}, {{160.0f, -190.0f}}}},
        {"Level Two",
         "Level Two Field",
         "Level Two UI",
         {{{-2240.0f, -190.0f}},
          {{-600.0f, -190.0f}},
          {{LevelTwoCell(33, 9).x, LevelTwoCell(33, 9).y}},
          {{2000.0f, -190.0f}}}},
        {"Throne Room", "Throne Room Field", "Throne Room UI", {{{-1300.0f, -190.0f}}, {{1200.0f, -190.0f}}}},
    };
    EXPECT_EQ(
        AtEveryStop(cases, 60, [](ShippedGame& game, const LevelStops& c) { return NameCardFraming(game, c.layer); }),
        "");
}

// Rows of the window's top `rows` that are mostly pure black (the clear colour, where no backdrop is
// drawn).
int BlackAtTheTop(const std::vector<unsigned char>& frame, int rows) {
    int black = 0;
    for (int y = 0; y < rows; ++y) {
        int pixels = 0;
        for (int x = 0; x < kShownWidth; ++x) {
            const size_t at = (static_cast<size_t>(y) * kShownWidth + x) * 4;
            pixels += frame[at] + frame[at + 1] + frame[at + 2] <= 3 ? 1 : 0;
        }
        black += pixels > kShownWidth / 2 ? 1 : 0;
    }
    return black;
}

// At the far end of Level Two the pine forest still spans the window from side to side, and in the
// boss's hall the sky reaches the window's top edge while the fight's camera pulls back.
TEST(LaterLevelsFrame, TheForestReachesLevelTwosEndAndTheSkyTheHallsTop) {
    const LevelStops cases[] = {
        {"Level Two",
         "Level Two Field",
         "Level Two Scenery",
         {{{2000.0f, -190.0f}}, {{LevelTwoCell(76, 13).x, LevelTwoCell(76, 13).y}}}},
        {"Throne Room", "Throne Room Field", "Throne Room Scenery", {{{-1300.0f, -190.0f}}}},
    };
    // Gathered while the window lives (it keeps what is printed) and reported after it closes.
    std::string wrong;
    for (const LevelStops& c : cases) {
        ShippedGame game(c.package, c.field);
        Scene* scenery = game.ready ? game.engine.Get<QWSceneManager>()->GetScene(c.layer) : nullptr;
        const unsigned forest = scenery != nullptr ? scenery->GetECS()->EManager().GetIDByName("BackdropNear") : 0u;
        if (forest == 0) {
            wrong += std::string("no ") + c.package + " frame with a forest at 1920 x 1080; ";
            continue;
        }
        for (const Stop& stop : c.stops) {
            game.PutHero(stop.hero, 60);
            const std::string where = std::string(c.package) + " with the hero at " + std::to_string(int(stop.hero.x)) +
                                      ", " + std::to_string(int(stop.hero.y));
            if (const int black = BlackAtTheTop(game.Pixels(), 8); black != 0)
                wrong += where + ": " + std::to_string(black) + " black rows at the top\n";
            Transform& trees = scenery->GetECS()->GetComponent<Transform>(forest);
            const Box box = ScreenBox(game.View(), trees.Translation(), trees.Scale());
            if (box.left > 0.0f || box.right < float(kShownWidth))
                wrong += where + ": the forest ends inside the window, at " + std::to_string(int(box.left)) + " to " +
                         std::to_string(int(box.right)) + "\n";
        }
    }
    EXPECT_EQ(wrong, "");
}

// Level One: 60 x 20 cells, a cell's centre at x = -1888 + 64 column, y = 608 - 64 row.
glm::vec2 LevelOneCell(int column, int row) { return {-1888.0f + 64.0f * column, 608.0f - 64.0f * row}; }

// With the hero on each level's highest ledge the camera rises as high as the game lets it; the window's
// top rows still show the level's sky, not black.
TEST(LaterLevelsFrame, TheRaisedCameraShowsNoBlackBandAboveTheLevel) {
    const LevelStops cases[] = {
        {"Level One", "Level One Field", "", {{{LevelOneCell(28, 5).x, LevelOneCell(28, 5).y}}}},
        {"Level Two", "Level Two Field", "", {{{LevelTwoCell(33, 9).x, LevelTwoCell(33, 9).y}}}},
    };
    EXPECT_EQ(AtEveryStop(cases, 90,
                          [](ShippedGame& game, const LevelStops&) {
                              const int black = BlackAtTheTop(game.Pixels(), kShownHeight / 3);
                              return black == 0 ? std::string()
                                                : std::to_string(black) + " black rows in the window's top third";
                          }),
              "");
}

} // namespace

namespace {

// The boss's speech, as the last frame drew it: its glyphs (the hall's world-space text within reach
// of the boss) lie inside the window and off every HUD piece. What is wrong, or "".
std::string SpeechFraming(ShippedGame& game, unsigned boss) {
    Camera* camera = game.engine.Get<QWCameraController>()->GetMainCamera();
    if (camera == nullptr)
        return "no camera";
    const glm::vec3 cameraAt = camera->GetTranslationVec3();
    const std::vector<Box> hud = HudBoxes(game, vector2D(cameraAt.x, cameraAt.y));
    const vector2D at = game.Field()->GetComponent<Transform>(boss).Translation();
    const glm::mat4 view = game.View();
    const QWGfx& gfx = *game.engine.Get<QWGfx>();
    int glyphs = 0;
    std::string wrong;
    for (const RenderQueue* queue : {&gfx.SceneQueue(), &gfx.TransparentQueue()})
        for (const RenderQueue::Entry& entry : *queue) {
            const RenderData& data = entry.second;
            const glm::vec4 centre = data.model * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
            if (data.spriteSource == nullptr || data.spriteSource->GetName() != "Font_Sheet" || data.isUI ||
                std::abs(centre.x - at.x) > 700.0f || std::abs(centre.y - at.y) > 700.0f)
                continue;
            ++glyphs;
            wrong += GlyphFraming(QuadBox(view, data.model), hud);
        }
    return glyphs != 0 ? wrong : "no glyph of the speech drawn";
}

// The hero falls near the boss hovering under the hall's ceiling, where its flight takes it: the boss's
// last line ("You should never have come here, boy.") shows whole in the window, clear of the boss's
// health and shield bars and of every other HUD piece, for as long as it stands.
TEST(LaterLevelsFrame, TheBossesLastLineStandsClearOfTheHud) {
    ShippedGame game("Throne Room", "Throne Room Field");
    ASSERT_TRUE(game.ready) << "no Throne Room frame at 1920 x 1080";
    ECS* ecs = game.Field();
    const unsigned boss = game.Named("Boss"), hero = game.Named("Player");
    ASSERT_NE(boss, 0u);
    ASSERT_NE(hero, 0u);
    const vector2D high(500.0f, HallCell(0, 2).y - 60.0f);
    ecs->GetComponent<Transform>(boss).Translation() = high;
    ecs->GetComponent<Physics>(boss).OldTranslation() = high;
    ecs->GetComponent<Physics>(boss).Velocity() = vector2D();
    game.PutHero({high.x - 250.0f, -190.0f}, 1);
    ecs->GetComponent<HealthPool>(hero).PoolCurr() = 0.0f;

    const TextManager& speech = ecs->GetComponent<TextManager>(boss);
    int shown = 0;
    std::string wrong;
    for (int i = 0; i < 60 * 20; ++i) {
        game.Frame();
        if (speech.Text().find("never have come") == std::string_view::npos) {
            if (shown > 0)
                break;
            continue;
        }
        // The camera is given a tenth of a second to take the line in.
        if (++shown > 6 && wrong.empty()) {
            wrong = SpeechFraming(game, boss);
            if (!wrong.empty())
                wrong = "after " + std::to_string(shown) + " frames, the boss at y " +
                        std::to_string(ecs->GetComponent<Transform>(boss).Translation().y) + ": " + wrong;
        }
    }
    ASSERT_GT(shown, 30) << "the boss's last line was not said";
    EXPECT_EQ(wrong, "");
}

} // namespace

namespace {

// The lowest window row showing the entity's sprite, drawn in pure magenta for the frame; -1 when none.
int LowestRowOf(ShippedGame& game, unsigned id) {
    Sprite& sprite = game.Field()->GetComponent<Sprite>(id);
    const glm::vec4 tint = sprite.GetTint();
    sprite.SetTint({1.0f, 0.0f, 1.0f, 1.0f});
    game.Frame();
    sprite.SetTint(tint);
    const std::vector<unsigned char> frame = game.Pixels();
    for (int y = kShownHeight - 1; y >= 0; --y)
        for (int x = 0; x < kShownWidth; ++x) {
            const unsigned char* p = &frame[(static_cast<size_t>(y) * kShownWidth + x) * 4];
            if (p[0] > 40 && p[2] > 40 && p[1] * 4 < std::min(p[0], p[2]))
                return y;
        }
    return -1;
}

// The boss set down on the hall's floor rests its feet on the floor's top, not below it.
TEST(LaterLevelsFrame, TheBossStandsOnTheHallsFloor) {
    ShippedGame game("Throne Room", "Throne Room Field");
    ASSERT_TRUE(game.ready) << "no Throne Room frame at 1920 x 1080";
    const unsigned boss = game.Named("Boss");
    ASSERT_NE(boss, 0u);
    ECS* ecs = game.Field();
    ecs->GetComponent<Transform>(boss).Translation().y = -120.0f;
    ecs->GetComponent<Physics>(boss).OldTranslation().y = -120.0f;
    for (int i = 0; i < 60; ++i) {
        ecs->GetComponent<Physics>(boss).Velocity().y = -300.0f;
        game.Frame();
    }
    const float floorTop = HallCell(0, 14).y + 32.0f;
    const glm::vec4 floorOnScreen = game.View() * glm::vec4(0.0f, floorTop, 0.0f, 1.0f);
    const int floorRow = static_cast<int>(kShownHeight / 2 - floorOnScreen.y);
    const int feet = LowestRowOf(game, boss);
    ASSERT_GE(feet, 0) << "the boss is not drawn";
    EXPECT_NEAR(feet, floorRow, 4) << "the boss at y " << ecs->GetComponent<Transform>(boss).Translation().y;
}

} // namespace
