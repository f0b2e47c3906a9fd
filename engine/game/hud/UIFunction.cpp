#include "game/hud/UIFunction.h"

#include <string>
#include <string_view>

#include "core/QWControllerInput.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/QWCutsceneManager.h"
#include "game/player/BehaviourPlayer.h"
#include "game/pools/HealthPool.h"
#include "game/pools/ManaPool.h"
#include "game/pools/ShieldPool.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "graphics/Sprite.h"
#include "ui/TextManager.h"
#include "ui/UIDisplay.h"

std::unordered_map<std::string, UIFunction::Func> UIFunction::mUpdateFuncs;
std::unordered_map<std::string, UIFunction::Func> UIFunction::mPositionFuncs;

UIFunction& UIFunction::Instance() {
    static UIFunction instance;
    return instance;
}

namespace {

using Elements = BehaviourUnit::Elements;

// The entities one callback works on: the display's own (in its UI layer) and the game entity it
// shows (in the main-game layer).
struct Hud {
    UIDisplay& display;
    ECS& hudStore;
    ECS& gameStore;
    unsigned game;
    const char* function;

    // The HUD entity's T; null, with one line for the display's lifetime, when it has none.
    template <class T>
    T* Own() {
        return Need<T>(hudStore, display.ID(), "the HUD entity");
    }
    // The game entity's T, likewise.
    template <class T>
    T* Game() {
        return Need<T>(gameStore, game, "the game entity");
    }

private:
    template <class T>
    T* Need(ECS& store, unsigned id, const char* who) {
        auto* manager = store.FindComponentManager<T>();
        T* found = manager != nullptr ? manager->Find(id) : nullptr;
        if (found == nullptr)
            display.ReportOnce(std::string("UIDisplay of entity ") + std::to_string(display.ID()) + " (\"" + function +
                               "\"): " + who + " has no " + std::string(T::TypeName()) +
                               "; the display is not updated");
        return found;
    }
};

// Runs `body` with the display and the named game entity; nothing without a main-game layer, the
// entity, or when the component is not a display in a store.
template <class Body>
void WithHud(Component& component, const char* gameName, const char* function, Body body) {
    auto* display = dynamic_cast<UIDisplay*>(&component);
    ECS* hudStore = display != nullptr ? display->ParentECS() : nullptr;
    if (hudStore == nullptr)
        return;
    ECS* gameStore = nullptr;
    const unsigned game = display->GameEntity(gameName, gameStore);
    if (game == 0 || gameStore == nullptr)
        return;
    Hud hud{*display, *hudStore, *gameStore, game, function};
    body(hud);
}

// The hero's displays are dimmed while a cut-scene holds his controls, so the player sees why his
// keys do nothing.
void DimWhileHeld(Hud& hud) {
    auto* sprites = hud.hudStore.FindComponentManager<Sprite>();
    Sprite* sprite = sprites != nullptr ? sprites->Find(hud.display.ID()) : nullptr;
    if (sprite == nullptr)
        return;
    auto* cutscenes = QWEngine::Instance().Get<QWCutsceneManager>();
    sprite->SetDimmed(cutscenes != nullptr && cutscenes->CutsceneActive());
}

// Clamps the pool into 0..max, keeps the value and gives it.
float Clamped(Pool& pool) { return pool.PoolCurr(); }

// Share of the maximum; a pool without room counts as empty.
float Fill(float current, float max) { return max > 0.0f ? current / max : 0.0f; }

// Scales the bar to the pool's fill and keeps its left edge where Update put the full bar's.
void BarRule(UIDisplay& display, Transform& transform, float current, float max) {
    const float original = display.OriginalScale().x;
    const float fill = Fill(current, max);
    transform.Scale().x = fill * original;
    transform.Translation().x -= 0.5f * (1.0f - fill) * original;
}

template <class PoolT>
void PoolBar(Component& component, const char* gameName, const char* function, bool hero = false) {
    WithHud(component, gameName, function, [hero](Hud& hud) {
        if (hero)
            DimWhileHeld(hud);
        Transform* transform = hud.Own<Transform>();
        PoolT* pool = hud.Game<PoolT>();
        if (transform == nullptr || pool == nullptr)
            return;
        const float current = Clamped(*pool);
        BarRule(hud.display, *transform, current, pool->PoolMax());
    });
}

void UpdateBossHealthBar(Component& component) { PoolBar<HealthPool>(component, "Boss", "UpdateBossHealthBar"); }

void UpdateBossShieldBar(Component& component) { PoolBar<ShieldPool>(component, "Boss", "UpdateBossShieldBar"); }

void UpdatePlayerManaBar(Component& component) { PoolBar<ManaPool>(component, "Player", "UpdatePlayerManaBar", true); }

void UpdatePlayerHealthBar(Component& component) {
    WithHud(component, "Player", "UpdatePlayerHealthBar", [](Hud& hud) {
        DimWhileHeld(hud);
        Animator* animator = hud.Own<Animator>();
        Transform* transform = hud.Own<Transform>();
        HealthPool* health = hud.Game<HealthPool>();
        if (animator == nullptr || transform == nullptr || health == nullptr)
            return;
        if (!animator->IsCurrentAnim("Health"))
            animator->Play("Health", true, "");
        const float current = Clamped(*health);
        BarRule(hud.display, *transform, current, health->PoolMax());
    });
}

void UpdateBossHealthFrame(Component& component) {
    WithHud(component, "Boss", "UpdateBossHealthFrame", [](Hud& hud) {
        Sprite* sprite = hud.Own<Sprite>();
        HealthPool* health = hud.Game<HealthPool>();
        if (sprite == nullptr || health == nullptr)
            return;
        if (Clamped(*health) <= 0.0f)
            sprite->FrameIndex() = 2;
    });
}

void UpdateBossShieldFrame(Component& component) {
    WithHud(component, "Boss", "UpdateBossShieldFrame", [](Hud& hud) {
        Sprite* sprite = hud.Own<Sprite>();
        ShieldPool* shield = hud.Game<ShieldPool>();
        if (sprite == nullptr || shield == nullptr)
            return;
        sprite->Hide() = Clamped(*shield) <= 0.0f;
    });
}

void UpdatePlayerHealthFrame(Component& component) {
    WithHud(component, "Player", "UpdatePlayerHealthFrame", [](Hud& hud) {
        DimWhileHeld(hud);
        Animator* animator = hud.Own<Animator>();
        HealthPool* health = hud.Game<HealthPool>();
        if (animator == nullptr || health == nullptr)
            return;
        const float current = Clamped(*health);
        const float max = health->PoolMax();
        if (max > 0.0f && current > 0.6666667f * max)
            animator->Play("Full", true, "");
        else if (max > 0.0f && current > 0.33333334f * max)
            animator->Play("2/3", false, "");
        else if (max > 0.0f && current > 0.0f)
            animator->Play("1/3", false, "");
        else
            animator->Play("Empty", false, "");
    });
}

bool Unlocked(const BehaviourPlayer& player, Elements element) {
    auto found = player.mUnlockedElements.find(element);
    return found != player.mUnlockedElements.end() && found->second;
}

struct Slot {
    Elements element;
    const char* key;
    const char* padKey;
};

// The five slots in drawing order and the keys that select them.
constexpr Slot kSlots[] = {
    {BehaviourUnit::Powerless, nullptr, nullptr}, {BehaviourUnit::Fire, "Q", "X"},    {BehaviourUnit::Earth, "W", "Y"},
    {BehaviourUnit::Lightning, "E", "B"},         {BehaviourUnit::Flare, "R", "L+R"},
};

// A slot's key label stands in the middle of its slot, half as tall as the slot; a label of more than
// one key (the pad's Flare) a little smaller, to fit across it.
constexpr float kLabelShare = 0.5f;
constexpr float kLongLabelShare = 0.375f;

// The text offset that puts a one-line label's ink in the middle of its entity, for glyph quads of
// `scale`. Counted in quad widths from the text's origin, the first quad is centred a quarter of the
// label's length to the left; the ink starts a quarter into the first quad and ends where the last
// glyph's advance, less two thirds, says. Capitals fill the rows 2 to 23 of their 32-row
// cell, so their middle lies 3.5 rows above the quad's, and a one-line text is drawn two offsets
// below its origin.
glm::vec2 CentredLabelOffset(const TextManager& text, std::string_view label, float scale) {
    float advance = 0.0f;
    for (char c : label)
        advance += text.Advance(c);
    const float first = -0.25f * static_cast<float>(label.size());
    const float inkMiddle = first + (advance - 2.0f / 3.0f - 0.25f) / 2.0f;
    return glm::vec2(-inkMiddle * scale, -(3.5f / 32.0f) * scale / 2.0f);
}

// What a locked element's key says, by element.
const char* LockedNote(Elements element) {
    switch (element) {
    case BehaviourUnit::Fire:
        return "NO FIRE RUNE TAKEN YET";
    case BehaviourUnit::Earth:
        return "NO EARTH RUNE TAKEN YET";
    case BehaviourUnit::Lightning:
        return "NO LIGHTNING RUNE TAKEN YET";
    case BehaviourUnit::Flare:
        return "NO FLARE RUNE TAKEN YET";
    default:
        return nullptr;
    }
}

// Just above the hotbar, from its left edge: the note that a locked element's key was pressed.
void ShowLockedNote(const BehaviourPlayer& player, UIDisplay& display, Transform& at, TextManager& text,
                    const vector2D& slot) {
    const char* note = LockedNote(player.LockedElementNoted());
    if (note == nullptr)
        return;
    constexpr float kNoteScale = 6.0f;
    const float length = static_cast<float>(std::string_view(note).size());
    // The first glyph's quad starts at the first slot's left edge; a one-line text stands two offsets
    // above its entity.
    const float x = 0.25f * kNoteScale * length - slot.x / 2.0f + kNoteScale / 2.0f;
    const float y = (slot.y * 1.5f / 2.0f + kNoteScale) / 2.0f;
    text.Scale(glm::vec2(kNoteScale, kNoteScale));
    text.Offset(glm::vec2(x, y));
    text.UpdateText(note);
    text.Draw();
    glm::vec2 low, high;
    if (text.ShownBox(at, low, high))
        display.AlsoShown(low, high);
    text.UpdateText("");
}

void UpdateElementUI(Component& component) {
    WithHud(component, "Player", "UpdateElementUI", [](Hud& hud) {
        DimWhileHeld(hud);
        Sprite* sprite = hud.Own<Sprite>();
        Transform* transform = hud.Own<Transform>();
        TextManager* text = hud.Own<TextManager>();
        BehaviourPlayer* player = hud.Game<BehaviourPlayer>();
        if (sprite == nullptr || transform == nullptr || text == nullptr || player == nullptr)
            return;
        const vector2D original = hud.display.OriginalScale();
        const bool pad = QWControllerInput::GamepadConnected();
        // The next slot drawn after the larger, selected one makes room for it, also when locked slots
        // between them are skipped.
        bool followsSelected = false;
        const vector2D first = transform->Translation();
        vector2D firstScale = original;
        unsigned firstFrame = 0;
        for (int i = 0; i < 5; ++i) {
            const Slot& slot = kSlots[i];
            if (slot.key != nullptr && !Unlocked(*player, slot.element))
                continue;
            const bool selected = slot.element == player->mElement;
            sprite->FrameIndex() = selected ? 1 : 0;
            transform->Scale() = selected ? vector2D(original.x * 1.5f, original.y * 1.5f) : original;
            if (slot.key != nullptr) {
                const std::string_view label = pad ? slot.padKey : slot.key;
                const float scale = (label.size() > 1 ? kLongLabelShare : kLabelShare) * transform->Scale().y;
                text->UpdateText(label);
                text->Scale(glm::vec2(scale, scale));
                text->Offset(CentredLabelOffset(*text, label, scale));
            }
            if (i > 0) {
                const float width = transform->Scale().x;
                transform->Translation().x += followsSelected ? 1.5f * width : width;
            }
            followsSelected = selected;
            sprite->Draw();
            glm::vec2 low, high;
            if (sprite->ShownBox(*transform, low, high))
                hud.display.AlsoShown(low, high);
            text->Draw();
            text->UpdateText("");
            if (i == 0) {
                firstScale = transform->Scale();
                firstFrame = sprite->FrameIndex();
            }
        }
        // The layer draws the entity's sprite once more, over what was drawn here: left on the first
        // slot, which has no label, it covers no key.
        transform->Translation() = first;
        transform->Scale() = firstScale;
        sprite->FrameIndex() = firstFrame;
        ShowLockedNote(*player, hud.display, *transform, *text, original);
    });
}

// How far an element icon moves (columns: the current element) when it is not the current one.
constexpr float kIconShift[5][5] = {
    {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},   {5.0f, 0.0f, 0.0f, 0.0f, 0.0f},    {5.0f, 10.0f, 0.0f, 10.0f, 0.0f},
    {0.0f, 5.0f, -5.0f, 0.0f, -5.0f}, {5.0f, 10.0f, 10.0f, 10.0f, 0.0f},
};

void UpdateElementUIAnim(Component& component) {
    WithHud(component, "Player", "UpdateElementUIAnim", [](Hud& hud) {
        DimWhileHeld(hud);
        Sprite* sprite = hud.Own<Sprite>();
        Transform* transform = hud.Own<Transform>();
        Animation* animation = hud.Own<Animation>();
        BehaviourPlayer* player = hud.Game<BehaviourPlayer>();
        if (sprite == nullptr || transform == nullptr || animation == nullptr || player == nullptr)
            return;
        const int icon = hud.display.NameDigit();
        if (icon > 4 || (icon >= 1 && !Unlocked(*player, static_cast<Elements>(icon)))) {
            sprite->Hide() = true;
            return;
        }
        sprite->Hide() = false;
        const vector2D original = hud.display.OriginalScale();
        const int current = player->mElement;
        if (icon == current) {
            animation->Start();
            transform->Scale() = vector2D(original.x * 1.5f, original.y * 1.5f);
            if (icon == 1 || icon == 2 || icon == 4)
                transform->Translation().x += 5.0f;
            return;
        }
        if (current >= 0 && current <= 4)
            transform->Translation().x += kIconShift[icon][current];
        animation->Pause();
        sprite->FrameIndex() = 0;
        transform->Scale() = original;
    });
}

UIFunction::Func Lookup(const std::unordered_map<std::string, UIFunction::Func>& table, const std::string& name) {
    auto it = table.find(name);
    return it == table.end() ? UIFunction::Func() : it->second;
}

} // namespace

void UIFunction::Init() {
    AddUpdateFunc("UpdateBossHealthBar", &UpdateBossHealthBar);
    AddUpdateFunc("UpdatePlayerHealthBar", &UpdatePlayerHealthBar);
    AddUpdateFunc("UpdatePlayerManaBar", &UpdatePlayerManaBar);
    AddUpdateFunc("UpdatePlayerHealthFrame", &UpdatePlayerHealthFrame);
    AddUpdateFunc("UpdateBossShieldBar", &UpdateBossShieldBar);
    AddUpdateFunc("UpdateBossShieldFrame", &UpdateBossShieldFrame);
    AddUpdateFunc("UpdateBossHealthFrame", &UpdateBossHealthFrame);
    AddUpdateFunc("UpdateElementUI", &UpdateElementUI);
    AddUpdateFunc("UpdateElementUIAnim", &UpdateElementUIAnim);
}

UIFunction::Func UIFunction::GetUpdateFunc(const std::string& name) { return Lookup(mUpdateFuncs, name); }

UIFunction::Func UIFunction::GetPositionFunc(const std::string& name) { return Lookup(mPositionFuncs, name); }

void UIFunction::AddUpdateFunc(const char* name, const Func& fn) { mUpdateFuncs.emplace(name, fn); }

void UIFunction::AddPositionFunc(const char* name, const Func& fn) { mPositionFuncs.emplace(name, fn); }
