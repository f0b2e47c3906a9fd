// The particle editor's fields: the particle components of the selected emitter in "Emitter
// Settings", and its emitter, shader and sprite settings in "Extra Settings".
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdint>

#include "core/ContentName.h"
#include "system/QWSys.h"
#include "editor/FileOpener.h"
#include "editor/ImGuiLayer.h"
#include "editor/ParticleEditorPannel.h"
#include "graphics/QWMeshManager.h"
#include "graphics/QWShaderManager.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/SpriteSource.h"
#include "graphics/Texture.h"
#include "particles/AlphaMod.h"
#include "particles/AnimationMod.h"
#include "particles/LifetimeMod.h"
#include "particles/ParticleEmitter.h"
#include "particles/PhysicsMod.h"
#include "particles/PulseMod.h"
#include "particles/RotationMod.h"
#include "particles/SizeMod.h"
#include "particles/TintMod.h"
#include "particles/TransformMod.h"

namespace {

// The GL name goes through a pointer-sized integer first, since a direct cast from a 32-bit
// unsigned to a 64-bit pointer draws a size warning. Name 0 becomes a null id.
ImTextureID TextureId(unsigned name) { return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(name)); }

// A label, then its field on the same line, or on the next with `ownLine`.
void Label(const char* text, bool ownLine = false) {
    ImGui::TextUnformatted(text);
    if (!ownLine)
        ImGui::SameLine();
}

// Equal limits of 0 switch off ImGui's range, so the value is unbounded. The format also rounds
// what a drag stores, which makes 0.1 the finest step by mouse. True comes back on a frame in
// which the value changed.
bool Float(const char* id, float& value) { return ImGui::DragFloat(id, &value, 0.1f, 0.0f, 0.0f, "%.1f"); }

// Two labelled floats on one line.
void FloatPair(const char* labelX, const char* idX, float& x, const char* labelY, const char* idY, float& y) {
    // The ids begin with "##", so ImGui hashes them but shows nothing; the visible text comes from
    // Label. An id has to be unique within the current id scope, not within the whole window.
    Label(labelX);
    Float(idX, x);
    ImGui::SameLine();
    Label(labelY);
    Float(idY, y);
}

// An x and y pair under its own label.
void Vec2(const char* label, const char* idX, const char* idY, glm::vec2& value) {
    Label(label, true);
    Float(idX, value.x);
    ImGui::SameLine();
    Float(idY, value.y);
}

void Flag(const char* label, const char* id, bool& value) {
    Label(label);
    ImGui::Checkbox(id, &value);
}

// Gives the preview text of the closed combo. The open list in TransformFields has its own
// spelling, so a new shape needs an entry in both places and a case in the field switch.
const char* ShapeName(TransformMod::Shape shape) {
    switch (shape) {
    case TransformMod::Line:
        return "LINE";
    case TransformMod::Circle:
        return "CIRCLE";
    case TransformMod::Donut:
        return "DONUT";
    case TransformMod::Rect:
        return "RECT";
    case TransformMod::Point:
        return "POINT";
    }
    // Reached only by a stored value outside the enumerators, which is then shown as a line.
    return "LINE";
}

void TransformFields(TransformMod& mod) {
    Vec2("Offset", "##Offsetx", "##Offsety", mod.Offset);
    Label("Follow Source", true);
    ImGui::Checkbox("##Follow", &mod.FollowParent);
    Label("Type", true);
    // BeginCombo returns true only while the list is open, and EndCombo may be called only then.
    if (ImGui::BeginCombo("##Type", ShapeName(mod.EmitterType))) {
        struct Choice {
            const char* label;
            TransformMod::Shape shape;
        };
        static const Choice kChoices[] = {{"Circle", TransformMod::Circle},
                                          {"Point", TransformMod::Point},
                                          {"Line", TransformMod::Line},
                                          {"Donut", TransformMod::Donut},
                                          {"Rect", TransformMod::Rect}};
        for (const Choice& choice : kChoices)
            if (ImGui::Selectable(choice.label, mod.EmitterType == choice.shape))
                mod.EmitterType = choice.shape;
        ImGui::EndCombo();
    }
    // The type is read again after the combo, so a shape picked in this frame shows its own fields
    // at once. The values of the other shapes stay in the component untouched and reappear when
    // their shape is chosen again.
    switch (mod.EmitterType) {
    case TransformMod::Circle:
        Label("Radius", true);
        Float("##Radius", mod.Radius);
        break;
    case TransformMod::Line:
        Vec2("Point1", "##Lengthx1", "##Lengthy1", mod.Point1);
        Vec2("Point2", "##Lengthx2", "##Lengthy2", mod.Point2);
        break;
    case TransformMod::Point:
        Vec2("Point", "##Pointx", "##Pointy", mod.PointPosition);
        break;
    case TransformMod::Donut:
        FloatPair("Radius1", "##radius1", mod.Radius1, "Radius2", "##radius2", mod.Radius2);
        break;
    case TransformMod::Rect:
        FloatPair("x1", "##x1", mod.x1, "x2", "##x2", mod.x2);
        FloatPair("y1", "##y1", mod.y1, "y2", "##y2", mod.y2);
        break;
    }
}

void PhysicsFields(PhysicsMod& mod) {
    FloatPair("Start Speed", "##Start Speed", mod.StartSpeed, "End Speed", "##End Speed", mod.EndSpeed);
    FloatPair("AccelerationX", "##AccelerationX", mod.Acceleration.x, "AccelerationY", "##AccelerationY",
              mod.Acceleration.y);
    FloatPair("Angle", "##Angle", mod.Angle, "AngleRange", "##AngleRange", mod.AngleRange);
    // The two flags are independent boxes: ticking one does not clear the other.
    Flag("Explode", "##Explode", mod.Explode);
    ImGui::SameLine();
    Flag("Implode", "##Implode", mod.Implode);
}

void RotationFields(RotationMod& mod) {
    Flag("RotateWithParentVelocity", "##RotateWithParentVelocity", mod.RotateWithParentVelocity);
    Flag("RotateTowardsParent", "##RotateTowardsParent", mod.RotateTowardsParent);
    Flag("RotateWithVelocity", "##RotateWithVelocity", mod.RotateWithVelocity);
    Label("InitRotation");
    // The size fields use this id too. DrawComponentList pushes the component's index around each
    // set of fields, which keeps the two apart.
    Float("##InitScaleY", mod.InitRotation);
    Label("EndRotation");
    Float("##EndRotation", mod.EndRotation);
    Label("RotationOffset");
    Float("##RotationOffset", mod.RotationOffset);
}

void PulseFields(PulseMod& mod) {
    struct Field {
        const char* label;
        const char* id;
        float* value;
    };
    // The table holds addresses inside this one component, so it is rebuilt on each call and must
    // not be made static like the shape choices.
    const Field fields[] = {{"Rate", "##Rate", &mod.Rate},
                            {"StartDistance", "##StartDistance", &mod.StartDistance},
                            {"EndDistance", "##EndDistance", &mod.EndDistance}};
    for (const Field& field : fields) {
        Label(field.label);
        ImGui::DragFloat(field.id, field.value, 1.0f, 0.0f, 0.0f, "%.3f");
    }
}

// The fields of one particle component, by its type. ParticleSettings has none here.
void ComponentFields(ParticleComponent& component) {
    // The casts are tried in order and the first match draws the fields. A type that matches none
    // draws nothing under its header, so a new component type needs its own branch here.
    if (auto* transform = dynamic_cast<TransformMod*>(&component)) {
        TransformFields(*transform);
    } else if (auto* lifetime = dynamic_cast<LifetimeMod*>(&component)) {
        FloatPair("Max Lifetime", "##MaxLifetime", lifetime->MaxLifetime, "Min Lifetime", "##MinLifetime",
                  lifetime->MinLifetime);
        Flag("Randomize", "##Randomize", lifetime->Randomize);
    } else if (auto* physics = dynamic_cast<PhysicsMod*>(&component)) {
        PhysicsFields(*physics);
    } else if (auto* alpha = dynamic_cast<AlphaMod*>(&component)) {
        FloatPair("Init Value", "##InitValue", alpha->initValue, "End Value", "##EndValue", alpha->endValue);
        Flag("FadeInAndOut", "##FadeInAndOut", alpha->FadeInAndOut);
    } else if (auto* size = dynamic_cast<SizeMod*>(&component)) {
        FloatPair("InitScaleX", "##InitScaleX", size->InitSize.x, "InitScaleY", "##InitScaleY", size->InitSize.y);
        FloatPair("EndScaleX", "##EndScaleX", size->EndSize.x, "EndScaleY", "##EndScaleY", size->EndSize.y);
    } else if (auto* rotation = dynamic_cast<RotationMod*>(&component)) {
        RotationFields(*rotation);
    } else if (auto* tint = dynamic_cast<TintMod*>(&component)) {
        Label("InitTint");
        // ColorEdit4 reads and writes four floats starting at this address, so r, g, b and a must
        // lie next to each other in that order.
        ImGui::ColorEdit4("##InitTint", &tint->InitTint.r);
        Label("EndTint");
        ImGui::ColorEdit4("##EndTint", &tint->EndTint.r);
    } else if (auto* pulse = dynamic_cast<PulseMod*>(&component)) {
        PulseFields(*pulse);
    } else if (auto* animation = dynamic_cast<AnimationMod*>(&component)) {
        Label("FrameCount");
        // As in Float, equal limits leave the number unbounded.
        ImGui::DragInt("##FrameCount", &animation->FrameCount, 1.0f, 0, 0, "%d");
        Label("RepeatNum");
        ImGui::DragInt("##RepeatNum", &animation->RepeatNum, 1.0f, 0, 0, "%d");
    }
}

} // namespace

// Draws a section header that starts open and tells the caller whether to draw the section's
// contents. Font and padding are popped before it returns, so they affect the header alone.
bool ParticleEditorPannel::Header(const char* label) {
    ImGuiLayer* layer = mSys != nullptr ? mSys->GetGuiLayer() : nullptr;
    ImFont* font = layer != nullptr ? layer->SmallBlackFont() : nullptr;
    // The font is missing without a system or a GUI layer. The same local is tested again at the
    // pop, which keeps pushes and pops equal in number.
    if (font != nullptr)
        ImGui::PushFont(font);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4.0f, 4.0f));
    const bool open = ImGui::CollapsingHeader(label, ImGuiTreeNodeFlags_DefaultOpen);
    ImGui::PopStyleVar();
    if (font != nullptr)
        ImGui::PopFont();
    return open;
}

void ParticleEditorPannel::DrawComponentList(ParticleEmitter& emitter) {
    ImGuiLayer* layer = mSys != nullptr ? mSys->GetGuiLayer() : nullptr;
    ImFont* font = layer != nullptr ? layer->SmallBlackFont() : nullptr;
    // Nothing leaves the list while it is drawn: a removal waits for the end.
    const std::vector<ParticleComponent*>& components = emitter.Components();
    ParticleComponent* removed = nullptr;
    for (size_t i = 0; i < components.size(); ++i) {
        ParticleComponent* component = components[i];
        // The index scopes the ids, so two components of the same type do not share a header,
        // button or field. ImGui stores the open state by id: once component 1 is removed, the
        // former component 2 is drawn as 1 and takes over that state.
        ImGui::PushID(static_cast<int>(i));
        ImGui::Separator();
        // Taken before the header is drawn, while the cursor is still at the start of the row; the
        // button's position is worked out from it.
        const float available = ImGui::GetContentRegionAvail().x;
        if (font != nullptr)
            ImGui::PushFont(font);
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4.0f, 4.0f));
        const std::string_view name = component->Name();
        // The name is a string_view that need not end in a zero, so its length is passed with it.
        // AllowItemOverlap lets the "X" on top of the header take clicks, and NoTreePushOnOpen
        // means there is no TreePop to match.
        const bool open =
            ImGui::TreeNodeEx("##component",
                              ImGuiTreeNodeFlags_Framed | ImGuiTreeNodeFlags_DefaultOpen |
                                  ImGuiTreeNodeFlags_AllowItemOverlap | ImGuiTreeNodeFlags_NoTreePushOnOpen,
                              "%.*s", static_cast<int>(name.size()), name.data());
        // Measured while the small font and the padding of 4 are in force. A 13 pixel font gives
        // 13 + 8 = 21; with 300 pixels available the button then starts at 300 - 21 * 0.53, about
        // 288.9.
        const float side = ImGui::GetFontSize() + ImGui::GetStyle().FramePadding.y * 2.0f;
        ImGui::SameLine(available - side * 0.53f);
        if (ImGui::Button("X", ImVec2(side, side)))
            removed = component;
        // The popup attaches to the last item drawn, which is the "X" button, so an item placed
        // between the two would take over the menu.
        if (ImGui::BeginPopupContextItem("ComponentMenu")) {
            if (ImGui::MenuItem("Delete Component"))
                removed = component;
            ImGui::EndPopup();
        }
        // Popped before the fields, which are drawn with the window's usual font and padding.
        ImGui::PopStyleVar();
        if (font != nullptr)
            ImGui::PopFont();
        // A component marked for removal is still alive here, so its fields can be drawn one last
        // time. The indent is made by hand because the header pushes none.
        if (open) {
            ImGui::Indent();
            ImGui::PushItemWidth(100.0f);
            ComponentFields(*component);
            ImGui::PopItemWidth();
            ImGui::Unindent();
        }
        ImGui::PopID();
    }
    // The emitter owns its components: one that is taken out is destroyed by it.
    if (removed != nullptr)
        emitter.RemoveParticleComponent(removed);
}

// Needs a selected emitter: the pointer is dereferenced without a test. End is called whatever
// Begin returned, as ImGui requires for windows.
void ParticleEditorPannel::DrawExtraSettings() {
    ImGui::Begin("Extra Settings");
    ParticleEmitter& emitter = *SelectedEmitter;
    if (Header("Emitter Settings"))
        DrawEmitterFields(emitter);
    if (Header("Shader Settings"))
        DrawShaderFields(emitter);
    if (Header("Sprite Settings"))
        DrawSpriteFields(emitter);
    ImGui::End();
}

// Writes straight into the emitter's settings. The particle count, burst and UI layer also call
// Init after a change; the rate, cooldown and limit do not.
void ParticleEditorPannel::DrawEmitterFields(ParticleEmitter& emitter) {
    EmitterData& settings = emitter.GetSettings();
    Label("Emmit Rate");
    Float("##EmmitRate", settings.EmitRate);
    Label("Max Particles");
    // Edited in a copy so that a negative number does not reach the settings: dragging from 3 to
    // -2 stores 0.
    int max = settings.MaxParticles;
    if (ImGui::DragInt("##MaxParticles", &max, 1.0f)) {
        // The pool follows the new count at the restart.
        settings.MaxParticles = std::max(max, 0);
        emitter.Init();
    }
    Label("Emit Cycle Cooldown");
    // An edit also zeroes the timer, so no time gathered under the old cooldown carries over.
    if (ImGui::DragFloat("##EmitCycleCooldown", &settings.EmitCooldown, 0.1f))
        settings.CooldownTimer = 0.0f;
    Label("Emit Cycle Limit");
    // The cycle count starts again with the new limit: a count of 5 goes back to 0 when the limit
    // is dragged to 6.
    if (ImGui::DragInt("##EmitCycleLimit", &settings.EmitLimit, 1.0f, 0, 0, "%d"))
        settings.CycleCount = 0;
    Label("Burst");
    if (ImGui::Checkbox("##Burst", &settings.Burst))
        emitter.Init();
    Label("UILayer");
    if (ImGui::DragInt("##UILayer", &settings.UILayer))
        emitter.Init();
}

void ParticleEditorPannel::DrawShaderFields(ParticleEmitter& emitter) {
    EmitterData& settings = emitter.GetSettings();
    Label("Shader: ");
    // The preview is the stored name, shown even when the shader list lacks it or there is no
    // shader manager; in the latter case the open list is empty.
    if (ImGui::BeginCombo("##Shader", settings.ShaderName.c_str())) {
        if (mShaders != nullptr) {
            for (const std::string& name : mShaders->GetShaderList()) {
                const bool current = name == settings.ShaderName;
                // A click counts even on the current shader, so picking it again restarts the
                // emitter.
                if (ImGui::Selectable(name.c_str(), current)) {
                    settings.ShaderName = name;
                    emitter.Init();
                }
                if (current)
                    ImGui::SetItemDefaultFocus();
            }
        }
        ImGui::EndCombo();
    }
    // The opener makes the path absolute.
    if (Report refused; ImGui::Button("Open Source") && ContentName::Accept(settings.ShaderName, "shader", "", refused))
        FileOpener::Open("./Data/Shaders/Data/" + settings.ShaderName + "F.glsl");
    ImGui::SameLine();
    // The button stands first in the condition so that it is drawn without a shader manager as
    // well; a click then does nothing. "Create Shader" works the same way.
    if (ImGui::Button("ReloadShader") && mShaders != nullptr)
        mShaders->Reload();
    ImGui::Separator();
    Label("New Shader Name: ");
    ImGui::InputText("##newShader", &mNewShaderName);
    if (ImGui::Button("Create Shader") && mShaders != nullptr)
        mShaders->NewShader(mNewShaderName);
}

// Edits the sprite in place, except for the two files: those buttons only open the shared picker,
// and no chosen file is applied here.
void ParticleEditorPannel::DrawSpriteFields(ParticleEmitter& emitter) {
    SpriteData& sprite = emitter.GetSprite();
    Label("Sprite Data Source: ");
    ImGui::PushID("SpriteDataSource");
    const std::string& file = emitter.GetSpriteFilename();
    // The label doubles as the id. An empty one would give the button the id of the enclosing
    // scope, hence the space, and the pushed id keeps a file name from clashing with another
    // widget's label.
    const bool pickSprite = ImGui::Button(file.empty() ? " " : file.c_str(), ImVec2(200.0f, 25.0f));
    ImGui::PopID();
    if (pickSprite) {
        mPicker.Open("Sprite Data Files (*.json)", "./Data/ParticleSprites", ".json");
        // Records which of the two buttons opened the picker, since both use the same one.
        mPicking = Pick::SpriteFile;
    }
    Label("Texture: ");
    // Either the source or its texture may be absent; the image id is then made from name 0 and
    // the button can still be pressed.
    Texture* texture = sprite.Source != nullptr ? sprite.Source->GetTexture() : nullptr;
    const ImTextureID image = TextureId(texture != nullptr ? texture->GetName() : 0u);
    // This form takes an explicit id, so the button keeps its identity when another texture is
    // shown in it.
    if (ImGui::ImageButtonEx(ImGui::GetID("##Texture"), image, ImVec2(50.0f, 50.0f), ImVec2(0.0f, 0.0f),
                             ImVec2(1.0f, 1.0f), ImGui::GetStyle().FramePadding, ImVec4(0.0f, 0.0f, 0.0f, 0.0f),
                             ImVec4(1.0f, 1.0f, 1.0f, 1.0f))) {
        mPicker.Open("Texture (*.png)", "./Data/Textures", ".png");
        mPicking = Pick::Texture;
    }

    // A loaded source decides the grid; the sprite's own numbers count only while there is none.
    const int sheetRows = sprite.Source != nullptr ? sprite.Source->GetRows() : sprite.Rows;
    const int sheetCols = sprite.Source != nullptr ? sprite.Source->GetCols() : sprite.Cols;
    int rows = sheetRows;
    int cols = sheetCols;
    Label("Rows: ");
    ImGui::DragInt("##Rows", &rows, 1.0f, kMinGrid, kMaxGrid);
    Label("Cols: ");
    ImGui::DragInt("##Cols", &cols, 1.0f, kMinGrid, kMaxGrid);
    // DragInt's limits hold for dragging but not for a number typed in, so the result is clamped
    // again. A sheet whose grid lies outside the limits is also changed by this, without an edit.
    rows = std::clamp(rows, kMinGrid, kMaxGrid);
    cols = std::clamp(cols, kMinGrid, kMaxGrid);
    // Comparing with the sheet's grid limits the lookups to a real change. Dragging Cols from 4 to
    // 5 on a 4 by 4 sheet asks for a source and a mesh of 5 columns and 4 rows; both calls take
    // columns first.
    if (rows != sheetRows || cols != sheetCols) {
        sprite.Rows = rows;
        sprite.Cols = cols;
        if (mSources != nullptr)
            sprite.Source = mSources->GetSpriteSource(sprite.Texture, cols, rows);
        if (mMeshes != nullptr)
            sprite.Mesh = mMeshes->GetMesh(cols, rows);
    }
    Label("Sprite Index: ");
    // Uses the grid as just edited: 4 rows and 5 columns allow 0 to 19, and a typed 25 becomes 19.
    if (ImGui::DragInt("##SpriteIndex", &sprite.FrameIndex, 1.0f, 0, rows * cols - 1))
        sprite.FrameIndex = std::clamp(sprite.FrameIndex, 0, rows * cols - 1);
    Label("Tint: ");
    // Init runs on each frame in which the colour changes, so a long drag restarts the emitter
    // repeatedly.
    if (ImGui::ColorEdit4("##Tint", &sprite.TintColor.r))
        emitter.Init();
    Label("Transparent: ");
    ImGui::Checkbox("##Transparent", &sprite.Transparent);
    Label("Draw Order: ");
    static const char* const kOrders[] = {"DEFAULT", "BACKGROUND", "FOREGROUND"};
    // The stored number is the index into the names. One outside 0 to 2, such as 7, is shown as
    // "DEFAULT" but stays stored until an entry is picked.
    const int order = sprite.DrawOrder >= 0 && sprite.DrawOrder <= 2 ? sprite.DrawOrder : 0;
    if (ImGui::BeginCombo("##DO", kOrders[order])) {
        for (int i = 0; i < 3; ++i) {
            if (ImGui::Selectable(kOrders[i], i == order)) {
                sprite.DrawOrder = i;
                emitter.Init();
            }
        }
        ImGui::EndCombo();
    }
}
