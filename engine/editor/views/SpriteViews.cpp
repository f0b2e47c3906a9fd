// The views of sprites, their animation and animators.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>

#include "core/QWEngine.h"
#include "editor/ComponentViews.h"
#include "graphics/Animator.h"
#include "graphics/QWMeshManager.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSource.h"
#include "graphics/Texture.h"

namespace {

constexpr const char* kNone = "None";

// The setter of one field of the animator's cycle `name` of sheet `sheet`, found again when it runs.
template <class V>
auto CycleSetter(std::string sheet, std::string name, V Animator::AnimationCycle::*field) {
    return [sheet = std::move(sheet), name = std::move(name), field](Animator& animator, V value) {
        if (Animator::AnimationCycle* cycle = animator.FindCycle(sheet, name))
            cycle->*field = value;
        else
            std::cout << "Change Log: the animator of entity " << animator.ID() << " has no cycle \"" << name
                      << "\" of sheet \"" << sheet << "\" any more; the change is skipped" << std::endl;
    };
}

// A checkbox on a cycle field that records its change (the box already wrote it).
void CycleFlag(ECS& store, unsigned entity, const char* label, const char* id, const std::string& sheet,
               const std::string& name, bool& value, bool Animator::AnimationCycle::*field, const char* undoLabel) {
    ComponentViews::Label(label);
    const bool before = value;
    ImGui::Checkbox(id, &value);
    if (value != before)
        ComponentViews::Record<Animator>(store, entity, Animator::TypeName(), undoLabel,
                                         CycleSetter(sheet, name, field), value, before, false);
}

// An integer drag (0 to 999) on a copy of a cycle field; a change is recorded and applied.
void CycleCount(ECS& store, unsigned entity, const char* label, const char* id, const std::string& sheet,
                const std::string& name, uint32_t current, uint32_t Animator::AnimationCycle::*field,
                const char* undoLabel) {
    ComponentViews::Label(label);
    int copy = static_cast<int>(std::min<uint32_t>(current, 999u));
    const int shown = copy;
    ImGui::DragInt(id, &copy, 1.0f, 0, 999, "%d", ImGuiSliderFlags_AlwaysClamp);
    const auto next = static_cast<uint32_t>(std::clamp(copy, 0, 999));
    if (copy != shown && next != current) {
        ComponentViews::Record<Animator>(store, entity, Animator::TypeName(), undoLabel,
                                         CycleSetter(sheet, name, field), next, current, true);
    }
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
        std::cout << "Sprite view: no sprite-source or mesh manager; the sheet of entity " << sprite.ID()
                  << " stays" << std::endl;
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

    mAlpha = sprite->Alpha();
    Label("Alpha\t");
    ImGui::DragFloat("##alpha", &mAlpha, 1.0f, 0.0f, 0.0f, "%.3f");
    if (!Same(mAlpha, sprite->Alpha()))
        Record<Sprite>(*store, entity, type, "Change Entity Sprite Alpha",
                       [](Sprite& s, float v) { s.Alpha() = v; }, mAlpha, sprite->Alpha(), true);

    // A frame index below 0 names no frame: it stays at 0.
    // The frame the sprite starts on: what an animation shows meanwhile is not the sprite's to keep.
    mFrameIndex = static_cast<int>(sprite->StartFrame());
    Label("Frame Index\t");
    ImGui::InputInt("##frameIndex", &mFrameIndex, 1, 100);
    mFrameIndex = std::max(mFrameIndex, 0);
    if (static_cast<unsigned>(mFrameIndex) != sprite->StartFrame())
        Record<Sprite>(*store, entity, type, "Change Entity Sprite FrameIndex",
                       [](Sprite& s, unsigned v) { s.SetStartFrame(v); }, static_cast<unsigned>(mFrameIndex),
                       sprite->StartFrame(), true);

    mUILayer = sprite->GetUILayer();
    Label("UI Layer\t");
    ImGui::InputInt("##UILayer", &mUILayer, 1, 100);
    if (mUILayer != sprite->GetUILayer())
        Record<Sprite>(*store, entity, type, "Change Entity Sprite UILayer", [](Sprite& s, int v) { s.UILayer() = v; },
                       mUILayer, sprite->GetUILayer(), true);

    mDepthOffset = sprite->GetDrawDepthOffset();
    Label("DrawDepthOffset\t");
    ImGui::DragFloat("##DrawDepthOffset", &mDepthOffset, 1.0f, 0.0f, 0.0f, "%.3f");
    if (!Same(mDepthOffset, sprite->GetDrawDepthOffset()))
        Record<Sprite>(*store, entity, type, "Change Entity Sprite DrawDepthOffset",
                       [](Sprite& s, float v) { s.DrawDepthOffset() = v; }, mDepthOffset, sprite->GetDrawDepthOffset(),
                       true);

    mHide = sprite->Hide();
    Label("Hide\t");
    ImGui::Checkbox("##Hide", &mHide);
    if (mHide != sprite->Hide())
        Record<Sprite>(*store, entity, type, "Change Entity Sprite Hide", [](Sprite& s, bool v) { s.Hide() = v; }, mHide,
                       sprite->Hide(), true);

    mIsUI = sprite->GetIsUI();
    Label("IsUI\t");
    ImGui::Checkbox("##IsUI", &mIsUI);
    if (mIsUI != sprite->GetIsUI())
        Record<Sprite>(*store, entity, type, "Change Entity Sprite isUi", [](Sprite& s, bool v) { s.SetIsUI(v); }, mIsUI,
                       sprite->GetIsUI(), true);

    mHasLight = sprite->GetHasLighting();
    Label("HasLight\t");
    ImGui::Checkbox("##HasLight", &mHasLight);
    if (mHasLight != sprite->GetHasLighting())
        Record<Sprite>(*store, entity, type, "Change Entity Sprite HasLight",
                       [](Sprite& s, bool v) { s.SetHasLighting(v); }, mHasLight, sprite->GetHasLighting(), true);

    mTransparent = sprite->Transparent();
    Label("Transparent\t");
    ImGui::Checkbox("##transparent", &mTransparent);
    if (mTransparent != sprite->Transparent())
        Record<Sprite>(*store, entity, type, "Change Entity Sprite Transparent",
                       [](Sprite& s, bool v) { s.IsTransparent() = v; }, mTransparent, sprite->Transparent(), true);

    mDrawOrder = static_cast<int>(sprite->GetDrawOrder());
    Label("Draw Order\t");
    ImGui::SliderInt("##drawOrder", &mDrawOrder, 0, 2, "%d", ImGuiSliderFlags_AlwaysClamp);
    mDrawOrder = std::clamp(mDrawOrder, 0, 2);
    if (mDrawOrder != static_cast<int>(sprite->GetDrawOrder()))
        Record<Sprite>(*store, entity, type, "Change Entity Sprite DrawOrder",
                       [](Sprite& s, int v) { s.setDrawOrder(static_cast<DrawOrder>(v)); }, mDrawOrder,
                       static_cast<int>(sprite->GetDrawOrder()), true);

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
        Record<Sprite>(*store, entity, type, "Change Entity Sprite Tint Color",
                       [](Sprite& s, glm::vec4 v) { s.SetTint(v); }, glm::vec4(mTint[0], mTint[1], mTint[2], mTint[3]),
                       tint, true);
    }

    mSpriteText = sprite->Text();
    Label("Text\t");
    ImGui::InputText("##text", &mSpriteText);
    if (mSpriteText != sprite->Text() && EnterPressed())
        Record<Sprite>(*store, entity, type, "Change Entity Sprite Text",
                       [](Sprite& s, std::string v) { s.Text() = std::move(v); }, mSpriteText, sprite->Text(), true);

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
    const std::string fileLabel = (files.empty() || files.back().empty() ? std::string("Drop Animations File")
                                                                         : files.back()) +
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
    using Cycle = Animator::AnimationCycle;

    CycleCount(*store, entity, "Frame Count: ", "##fc", sheet, name, cycle->frameCount, &Cycle::frameCount,
               "Change Entity Animation Frame");

    Label("Frame Duration: ");
    const float duration = cycle->duration;
    ImGui::DragFloat("##fd", &cycle->duration, 1.0f, 0.0f, 999.0f, "%.3f", ImGuiSliderFlags_AlwaysClamp);
    if (!Same(cycle->duration, duration))
        Record<Animator>(*store, entity, Animator::TypeName(), "Change Entity Frame Duration",
                         CycleSetter(sheet, name, &Cycle::duration), cycle->duration, duration, false);

    CycleFlag(*store, entity, "Is Looping: ", "##loop", sheet, name, cycle->loop, &Cycle::loop,
              "Change Entity Animation Looping");
    CycleFlag(*store, entity, "PingPong: ", "##pp", sheet, name, cycle->pingPong, &Cycle::pingPong,
              "Change Entity Animation PingPong");
    CycleFlag(*store, entity, "Reverse Playback: ", "##reverse", sheet, name, cycle->reverse, &Cycle::reverse,
              "Change Entity Animation Playback");

    CycleCount(*store, entity, "Starting Frame: ", "##sf", sheet, name, cycle->startingFrame, &Cycle::startingFrame,
               "Change Entity Starting Frame");
}
