// The views of sprites, their animation and animators.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <variant>

#include "core/Log.h"
#include "core/QWEngine.h"
#include "editor/ComponentFields.h"
#include "editor/ComponentViews.h"
#include "graphics/Animator.h"
#include "graphics/QWMeshManager.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSource.h"
#include "graphics/Texture.h"

namespace {

constexpr const char* kNone = "None";

using SpriteField = ComponentField<Sprite>;

const SpriteField kSpriteFields[] = {
    {"Alpha\t", "##alpha", "Change Entity Sprite Alpha",
     SpriteField::Drag{[](Sprite& s) { return s.Alpha(); }, [](Sprite& s, float v) { s.Alpha() = v; }}},
    // The frame the sprite starts on: what an animation shows meanwhile is not the sprite's to keep.
    // A frame index below 0 names no frame: it stays at 0.
    {"Frame Index\t", "##frameIndex", "Change Entity Sprite FrameIndex",
     SpriteField::Int{[](Sprite& s) { return static_cast<int>(s.StartFrame()); },
                      [](Sprite& s, int v) { s.SetStartFrame(static_cast<unsigned>(v)); }, 0}},
    {"UI Layer\t", "##UILayer", "Change Entity Sprite UILayer",
     SpriteField::Int{[](Sprite& s) { return s.GetUILayer(); }, [](Sprite& s, int v) { s.UILayer() = v; }}},
    {"DrawDepthOffset\t", "##DrawDepthOffset", "Change Entity Sprite DrawDepthOffset",
     SpriteField::Drag{[](Sprite& s) { return s.GetDrawDepthOffset(); },
                       [](Sprite& s, float v) { s.DrawDepthOffset() = v; }}},
    {"Hide\t", "##Hide", "Change Entity Sprite Hide",
     SpriteField::Check{[](Sprite& s) { return s.Hide(); }, [](Sprite& s, bool v) { s.Hide() = v; }}},
    {"IsUI\t", "##IsUI", "Change Entity Sprite isUi",
     SpriteField::Check{[](Sprite& s) { return s.GetIsUI(); }, [](Sprite& s, bool v) { s.SetIsUI(v); }}},
    {"HasLight\t", "##HasLight", "Change Entity Sprite HasLight",
     SpriteField::Check{[](Sprite& s) { return s.GetHasLighting(); }, [](Sprite& s, bool v) { s.SetHasLighting(v); }}},
    {"Transparent\t", "##transparent", "Change Entity Sprite Transparent",
     SpriteField::Check{[](Sprite& s) { return s.Transparent(); }, [](Sprite& s, bool v) { s.IsTransparent() = v; }}},
    {"Draw Order\t", "##drawOrder", "Change Entity Sprite DrawOrder",
     SpriteField::Slider{[](Sprite& s) { return static_cast<int>(s.GetDrawOrder()); },
                         [](Sprite& s, int v) { s.setDrawOrder(static_cast<DrawOrder>(v)); }, 0, 2}},
};

// After the tint.
const SpriteField kSpriteText{"Text\t", "##text", "Change Entity Sprite Text",
                              SpriteField::TextOnEnter{[](Sprite& s) { return s.Text(); },
                                                       [](Sprite& s, std::string v) { s.Text() = std::move(v); }}};

using Cycle = Animator::AnimationCycle;

// The setter of one field of the animator's cycle `name` of sheet `sheet`, found again when it runs.
template <class V>
auto CycleSetter(std::string sheet, std::string name, V Cycle::*field) {
    return [sheet = std::move(sheet), name = std::move(name), field](Animator& animator, V value) {
        if (Cycle* cycle = animator.FindCycle(sheet, name))
            cycle->*field = value;
        else
            Log::Line() << "Change Log: the animator of entity " << animator.ID() << " has no cycle \"" << name
                        << "\" of sheet \"" << sheet << "\" any more; the change is skipped";
    };
}

// One field of the chosen cycle, drawn by the kind of its member: a count (a drag from 0 to 999 on a
// copy, recorded and applied), a duration (a drag from 0 to 999) or a flag (a checkbox), the last two
// written in place and then recorded.
struct CycleField {
    const char* label;
    const char* id;
    const char* undo;
    std::variant<uint32_t Cycle::*, float Cycle::*, bool Cycle::*> member;
};

const CycleField kCycleFields[] = {
    {"Frame Count: ", "##fc", "Change Entity Animation Frame", &Cycle::frameCount},
    {"Frame Duration: ", "##fd", "Change Entity Frame Duration", &Cycle::duration},
    {"Is Looping: ", "##loop", "Change Entity Animation Looping", &Cycle::loop},
    {"PingPong: ", "##pp", "Change Entity Animation PingPong", &Cycle::pingPong},
    {"Reverse Playback: ", "##reverse", "Change Entity Animation Playback", &Cycle::reverse},
    {"Starting Frame: ", "##sf", "Change Entity Starting Frame", &Cycle::startingFrame},
};

// The cycle `name` of sheet `sheet` of the animator that `store` holds for `entity`.
struct ChosenCycle {
    ECS& store;
    unsigned entity;
    const std::string& sheet;
    const std::string& name;
    Cycle& cycle;

    template <class V>
    void Record(const CycleField& field, V Cycle::*member, V next, V previous, bool apply) const {
        ComponentViews::Record<Animator>(store, entity, Animator::TypeName(), field.undo,
                                         CycleSetter(sheet, name, member), next, previous, apply);
    }
};

void EditCycle(const ChosenCycle& chosen, const CycleField& field, uint32_t Cycle::*member) {
    const uint32_t current = chosen.cycle.*member;
    int copy = static_cast<int>(std::min<uint32_t>(current, 999u));
    const int shown = copy;
    ImGui::DragInt(field.id, &copy, 1.0f, 0, 999, "%d", ImGuiSliderFlags_AlwaysClamp);
    const auto next = static_cast<uint32_t>(std::clamp(copy, 0, 999));
    if (copy != shown && next != current)
        chosen.Record(field, member, next, current, true);
}

void EditCycle(const ChosenCycle& chosen, const CycleField& field, float Cycle::*member) {
    float& value = chosen.cycle.*member;
    const float before = value;
    ImGui::DragFloat(field.id, &value, 1.0f, 0.0f, 999.0f, "%.3f", ImGuiSliderFlags_AlwaysClamp);
    if (!ComponentViews::Same(value, before))
        chosen.Record(field, member, value, before, false);
}

void EditCycle(const ChosenCycle& chosen, const CycleField& field, bool Cycle::*member) {
    bool& value = chosen.cycle.*member;
    const bool before = value;
    ImGui::Checkbox(field.id, &value);
    if (value != before)
        chosen.Record(field, member, value, before, false);
}

// The sprite's sheet: its texture (a drop target for PNGs), rows and columns. Every sheet comes from
// the sprite-source manager, which owns it and its texture, so a sheet left behind is neither leaked
// nor freed while another sprite shows it. No undo entries.
void SpriteSheet(ComponentViews& views, Sprite& sprite) {
    // A sprite without a sheet shows as one of one row and column without a texture, and keeps having
    // none until it is given one here: looking at a sprite never changes it (nor its saved file).
    SpriteSource* sheet = sprite.GetSpriteSource();
    views.mTexture = sheet != nullptr ? sheet->GetTexture() : nullptr;
    if (views.mTexture != nullptr) {
        ComponentViews::Label("Texture\t");
        const auto name = static_cast<std::uintptr_t>(views.mTexture->GetName());
        ImGui::Image(reinterpret_cast<ImTextureID>(name), ImVec2(100.0f, 100.0f), ImVec2(0.0f, 1.0f),
                     ImVec2(1.0f, 0.0f), ImVec4(1.0f, 1.0f, 1.0f, 1.0f), ImVec4(0.0f, 0.0f, 0.0f, 0.0f));
    } else {
        ImGui::Button("Drop texture", ImVec2(100.0f, 100.0f));
    }
    // The texture's name (its file stem) as the manager knows it; empty for a sheet without one.
    std::string textureName = views.mTexture != nullptr && sheet != nullptr ? sheet->GetName() : std::string();
    bool dropped = false;
    std::string file;
    if (ComponentViews::FileDrop(".png", file, "The file type you submitted was not a .png\nPlease try again") &&
        ComponentViews::PlainFileName(file, "texture")) {
        textureName = std::filesystem::path(file).stem().string();
        dropped = true;
    }

    views.mRows = sheet != nullptr ? sheet->GetRows() : 1;
    views.mCols = sheet != nullptr ? sheet->GetCols() : 1;
    ComponentViews::Label("Rows\t");
    ImGui::InputInt("##rows", &views.mRows, 1, 100);
    ComponentViews::Label("Cols\t");
    ImGui::InputInt("##cols", &views.mCols, 1, 100);
    // A sheet has at least one row and one column.
    views.mRows = std::max(views.mRows, 1);
    views.mCols = std::max(views.mCols, 1);

    const int rows = sheet != nullptr ? sheet->GetRows() : 1;
    const int cols = sheet != nullptr ? sheet->GetCols() : 1;
    const bool reshaped = views.mRows != rows || views.mCols != cols;
    if (!dropped && !reshaped)
        return;
    auto* sources = QWEngine::Instance().Get<QWSpriteSourceManager>();
    auto* meshes = QWEngine::Instance().Get<QWMeshManager>();
    if (sources == nullptr || meshes == nullptr) {
        Log::Line() << "Sprite view: no sprite-source or mesh manager; the sheet of entity " << sprite.ID() << " stays";
        return;
    }
    SpriteSource* next = textureName.empty() ? sources->GetBlankSpriteSource(views.mCols, views.mRows)
                                             : sources->GetSpriteSource(textureName, views.mCols, views.mRows);
    // The manager said why it made none (a name that is not a plain file name).
    if (next == nullptr)
        return;
    sprite.SetSpriteSource(next);
    sprite.SetMesh(meshes->GetMesh(views.mCols, views.mRows));
    views.mTexture = next->GetTexture();
}

} // namespace

void ComponentViews::SpriteView(std::string_view, ECS* store, unsigned entity) {
    Sprite* sprite = Find<Sprite>(store, entity);
    if (sprite == nullptr)
        return;
    const std::string_view type = Sprite::TypeName();
    ItemWidth(100.0f);

    DrawFields(*store, entity, type, *sprite, kSpriteFields);

    // A tint set outside the view shows as it is; the first change in the view clamps all four values.
    const glm::vec4 tint = sprite->GetTint();
    for (int i = 0; i < 4; ++i)
        mTint[i] = tint[i];
    Label("Tint Color\t");
    ItemWidth(45.0f);
    const char* tintIds[4] = {"##rValue", "##gValue", "##bValue", "##aValue"};
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            ImGui::SameLine();
        ImGui::DragFloat(tintIds[i], &mTint[i], 0.01f, 0.0f, 1.0f, "%.3f", ImGuiSliderFlags_AlwaysClamp);
    }
    ItemWidth(100.0f);
    if (!Same(mTint[0], tint.r) || !Same(mTint[1], tint.g) || !Same(mTint[2], tint.b) || !Same(mTint[3], tint.a)) {
        for (float& value : mTint)
            value = std::clamp(value, 0.0f, 1.0f);
        Record<Sprite>(
            *store, entity, type, "Change Entity Sprite Tint Color", [](Sprite& s, glm::vec4 v) { s.SetTint(v); },
            glm::vec4(mTint[0], mTint[1], mTint[2], mTint[3]), tint, true);
    }

    DrawField(*store, entity, type, *sprite, kSpriteText);

    SpriteSheet(*this, *sprite);

    Label("Shadow");
    ImGui::Checkbox("##shadow", &sprite->Shadow());
    Label("Shadow Offset");
    ImGui::DragFloat("##shadowOffsetx", &sprite->ShadowOffset().x, 0.01f, 0.0f, 0.0f, "%.3f");
    ImGui::SameLine();
    ImGui::DragFloat("##shadowOffsety", &sprite->ShadowOffset().y, 0.01f, 0.0f, 0.0f, "%.3f");
    Label("Shadow Scale");
    ImGui::DragFloat("##shadowScalex", &sprite->ShadowScale().x, 0.01f, 0.0f, 0.0f, "%.3f");
    ImGui::SameLine();
    ImGui::DragFloat("##shadowScaley", &sprite->ShadowScale().y, 0.01f, 0.0f, 0.0f, "%.3f");
    ImGui::Separator();
}

void ComponentViews::AnimationView(std::string_view, ECS*, unsigned) { ItemWidth(100.0f); }

void ComponentViews::AnimatorView(std::string_view, ECS* store, unsigned entity) {
    Animator* animator = Find<Animator>(store, entity);
    if (animator == nullptr)
        return;
    ItemWidth(100.0f);

    const std::vector<std::string>& files = animator->Filenames();
    const std::string fileLabel =
        (files.empty() || files.back().empty() ? std::string("Drop Animations File") : files.back()) +
        "##animationsFile";
    ImGui::Button(fileLabel.c_str(), ImVec2(100.0f, 25.0f));
    std::string file;
    if (FileDrop(".json", file, "The file type you submitted was not a .json\nPlease try again") &&
        PlainFileName(file, "animation file")) {
        animator->Shutdown();
        animator->ResetAnimator(std::filesystem::path(file).stem().string());
    }

    // The choices are names, found again in this animator at every draw: a sheet or cycle it does not
    // have (another entity's animator, a file read again) goes back to "None".
    const auto& sheets = animator->Animations();
    auto chosenSheet = mSheetName == kNone ? sheets.end() : sheets.find(mSheetName);
    if (mSheetName != kNone && chosenSheet == sheets.end()) {
        mSheetName = kNone;
        mAnimationName = kNone;
    }

    ItemWidth(100.0f);
    Label("SpriteSheet: ");
    if (ImGui::BeginCombo("##Sheet", mSheetName.c_str())) {
        int index = 0;
        for (const auto& entry : sheets) {
            ImGui::PushID(index++);
            const bool selected = entry.first == mSheetName;
            if (ImGui::Selectable(entry.first.c_str(), selected))
                mSheetName = entry.first;
            if (selected)
                ImGui::SetItemDefaultFocus();
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    chosenSheet = mSheetName == kNone ? sheets.end() : sheets.find(mSheetName);

    const Animator::CycleTable* cycles = chosenSheet != sheets.end() ? &chosenSheet->second : nullptr;
    if (mAnimationName != kNone && (cycles == nullptr || cycles->count(mAnimationName) == 0))
        mAnimationName = kNone;
    if (cycles != nullptr && !cycles->empty()) {
        ItemWidth(100.0f);
        Label("Animation: ");
        if (ImGui::BeginCombo("##Anis", mAnimationName.c_str())) {
            int index = 0;
            for (const auto& entry : *cycles) {
                ImGui::PushID(index++);
                if (ImGui::Selectable(entry.first.c_str(), entry.first == mAnimationName))
                    mAnimationName = entry.first;
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
    }

    Animator::AnimationCycle* cycle =
        mAnimationName != kNone && cycles != nullptr ? animator->FindCycle(mSheetName, mAnimationName) : nullptr;
    if (cycle == nullptr)
        return;
    const std::string sheet = mSheetName;
    const std::string name = mAnimationName;
    const ChosenCycle chosen{*store, entity, sheet, name, *cycle};
    for (const CycleField& field : kCycleFields) {
        Label(field.label);
        std::visit([&](auto member) { EditCycle(chosen, field, member); }, field.member);
    }
}
