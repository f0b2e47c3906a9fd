// The views of buttons, lights, sound, particle emitters and HUD components.
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/Audio.h"
#include "core/JsonHelper.h"
#include "core/QWEngine.h"
#include "editor/ComponentViews.h"
#include "graphics/Polymap.h"
#include "particles/ParticleEmitter.h"
#include "ui/Button.h"
#include "ui/ButtonFunction.h"
#include "ui/StatBar.h"
#include "ui/TextManager.h"
#include "world/LightSource.h"
#include "world/QWNavigationMesh.h"

namespace {

// A text field's copy that sets nothing: empty or a single blank.
bool Blank(const std::string& text) { return text.empty() || text == " "; }

// Two float drags labelled "x" and "y" (speed 0.01, no limits); true when either changed.
bool SmallPair(const std::string& idX, const std::string& idY, float* x, float* y) {
    // The results are gathered with |= and not ||, which would skip drawing the second drag in a
    // frame where the first one changed.
    bool changed = false;
    ComponentViews::Label("x");
    changed |= ImGui::DragFloat(idX.c_str(), x, 0.01f, 0.0f, 0.0f, "%.3f");
    ImGui::SameLine();
    ComponentViews::Label("y");
    changed |= ImGui::DragFloat(idY.c_str(), y, 0.01f, 0.0f, 0.0f, "%.3f");
    return changed;
}

// What differs between the three function lists of a button. The member pointers let one loop in
// ButtonView read and write all three; the setter takes the names joined into one string, not a
// vector.
struct ButtonBlock {
    const char* label;
    const char* comboId;
    const char* undoLabel;
    const std::vector<std::string>& (Button::*list)() const;
    void (Button::*set)(std::string);
};

// The order must match the arrays of names and ticks in ButtonView, which are indexed alongside
// it. The combo ids are one, two and three blanks: nothing visible is drawn for them, yet they
// differ, so ImGui keeps the combos apart.
const ButtonBlock kButtonBlocks[] = {
    {"On Hover: ", " ", "Change Entity Button On Hover Funcs", &Button::GetOnHoverFuncNamesVec,
     &Button::SetOnHoverFuncsByName},
    {"On Hold: ", "  ", "Change Entity Button On Hold Funcs", &Button::GetOnHoldFuncNamesVec,
     &Button::SetOnHoldFuncsByName},
    {"On Release: ", "   ", "Change Entity Button On Release Funcs", &Button::GetOnReleaseFuncNamesVec,
     &Button::SetOnReleaseFuncsByName},
};

} // namespace

void ComponentViews::ButtonView(std::string_view, ECS* store, unsigned entity) {
    Button* button = Find<Button>(store, entity);
    if (button == nullptr)
        return;
    ItemWidth(100.0f);
    const std::vector<std::string>& functions = ButtonFunction::GetFuncNames();
    // These point to members of the view, in the order of kButtonBlocks: hover, hold, release.
    std::string* names[3] = {&mHoverNames, &mHoldNames, &mReleaseNames};
    std::vector<bool>* ticks[3] = {&mHoverTicks, &mHoldTicks, &mReleaseTicks};

    for (int b = 0; b < 3; ++b) {
        const ButtonBlock& block = kButtonBlocks[b];
        const std::vector<std::string>& list = (button->*block.list)();
        // The helper appends.
        names[b]->clear();
        // The joined text serves twice: as the preview of the closed combo and, after a change, as
        // the old value for Record.
        JsonHelper::StringListToString(*names[b], list);
        std::vector<bool>& tick = *ticks[b];
        if (tick.size() != functions.size())
            tick.resize(functions.size());
        // The ticks are worked out again from the button's list on each draw, so a change made
        // elsewhere, such as an undo, shows up without further work.
        for (size_t i = 0; i < functions.size(); ++i)
            tick[i] = std::find(list.begin(), list.end(), functions[i]) != list.end();

        // Edits go to a copy, and the button is changed only through Record. A name in the list
        // that is not among the known functions has no checkbox, so it stays in the copy and
        // survives an edit.
        std::vector<std::string> working = list;
        Label(block.label);
        ItemWidth(250.0f);
        if (ImGui::BeginCombo(block.comboId, names[b]->c_str())) {
            for (size_t i = 0; i < functions.size(); ++i) {
                // Checkbox needs the address of a bool, which an element of std::vector<bool>
                // cannot give, so the tick passes through a local.
                bool ticked = tick[i];
                // Checkbox answers true only in the frame of the click, so an untouched row leaves
                // the copy alone.
                if (!ImGui::Checkbox(functions[i].c_str(), &ticked))
                    continue;
                // A ticked name goes to the end and an unticked one is taken out, so the others
                // keep their order: from "A, B", ticking C gives "A, B, C", and then unticking A
                // gives "B, C".
                auto found = std::find(working.begin(), working.end(), functions[i]);
                if (ticked && found == working.end())
                    working.push_back(functions[i]);
                else if (!ticked && found != working.end())
                    working.erase(found);
            }
            ImGui::EndCombo();
        }
        ItemWidth(100.0f);

        if (working != list) {
            // Copied before the member string is cleared and refilled with the new list, or the
            // old value would be lost.
            const std::string previous = *names[b];
            names[b]->clear();
            JsonHelper::StringListToString(*names[b], working);
            // The lambda captures this pointer by value, so it does not depend on the locals of
            // this loop pass if it is run later.
            const auto set = block.set;
            Record<Button>(
                *store, entity, Button::TypeName(), block.undoLabel,
                [set](Button& target, std::string joined) { (target.*set)(std::move(joined)); }, *names[b], previous,
                true);
        }
    }
}

void ComponentViews::LightSourceView(std::string_view, ECS* store, unsigned entity) {
    auto* light = FindNamed<LightSource>(store, entity, LightSource::TypeName());
    if (light == nullptr)
        return;
    Label("Is On");
    ImGui::Checkbox("##PointLight", &light->IsOn());
    Label("Has Offset");
    ImGui::Checkbox("##PointLightOffset", &light->HasOffset());
    Label("Radius");
    ImGui::SetNextItemWidth(250.0f);
    // AlwaysClamp applies the limits to typed numbers too; without it ImGui holds only dragging to
    // them. The widget writes straight into the light through the reference.
    ImGui::DragFloat("##PointLightRadius", &light->Radius(), 0.1f, 0.0f, 1000.0f, "%.3f", ImGuiSliderFlags_AlwaysClamp);
    Label("Intensity");
    ImGui::SetNextItemWidth(250.0f);
    ImGui::DragInt("##PointLightIntensity", &light->Intensity(), 1.0f, 0, 1000, "%d", ImGuiSliderFlags_AlwaysClamp);
    Label("Color");
    ImGui::SetNextItemWidth(250.0f);
    // ImGui writes three floats starting at x, so the colour's components must lie next to each
    // other in memory.
    ImGui::ColorEdit3("##PointLightColor", &light->Color().x);
    auto* navigation = QWEngine::Instance().Get<QWNavigationMesh>();
    // The ambience belongs to the navigation mesh's polymap and not to this light, so the field
    // appears only when both exist, and editing it from one light changes the shared value.
    if (navigation != nullptr && navigation->GetPolymap() != nullptr) {
        Label("Ambience (effects all lights)");
        ImGui::SetNextItemWidth(250.0f);
        ImGui::DragFloat("##Ambience", &navigation->GetPolymap()->mAmbience, 0.1f, 0.0f, 1.0f, "%.3f",
                         ImGuiSliderFlags_AlwaysClamp);
    }
    // Works as a switch: each press sets the opposite of the current state, through the setter and
    // not a reference as with the checkboxes.
    if (ImGui::Button("Point##PointLightButton", ImVec2(50.0f, 20.0f)))
        light->SetPointLight(!light->PointLight());
    Label("Siren");
    ImGui::Checkbox("##Siren", &light->Siren());
}

void ComponentViews::AudioView(std::string_view, ECS* store, unsigned entity) {
    Audio* audio = Find<Audio>(store, entity);
    if (audio == nullptr)
        return;
    ItemWidth(100.0f);
    ImGui::TextUnformatted("Sound GOID");
    ImGui::Text("%llu", static_cast<unsigned long long>(audio->GO_ID()));
    ItemWidth(200.0f);

    // The copy is made anew on each draw. Typed text is not lost by that, because ImGui keeps its
    // own buffer while a field is active.
    std::string goName(audio->GetGOName());
    Label("GO Name");
    ImGui::InputText("##GOName", &goName);
    // The name is taken over when Enter is pressed; text left without it is dropped with the copy.
    // Empty text or a single blank is not accepted, so this field cannot clear the name.
    if (goName != audio->GetGOName() && EnterPressed() && !Blank(goName))
        audio->SetGOName(goName);

    std::string animationAudio(audio->GetAnimEventName());
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    // GCC 12 at -O2 reports a false -Wrestrict in the inlined string copy here: the two cannot overlap.
    if (animationAudio.empty())
        animationAudio = " ";
#pragma GCC diagnostic pop
    Label("Animation Audio");
    ImGui::InputText("##animEventName", &animationAudio);
    // The single blank stands for "no sound" in the field and must not be stored as a name. An
    // emptied field is not that blank, so deleting an existing name and pressing Enter passes
    // empty text to the setter.
    if (animationAudio != " " && animationAudio != audio->GetAnimEventName() && EnterPressed())
        audio->SetAnimEventName(animationAudio);
    ItemWidth(100.0f);

    std::string frames = audio->GetPlayFrames();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    // GCC 12 at -O2 reports a false -Wrestrict in the inlined string copy here: the two cannot overlap.
    if (frames.empty())
        frames = " ";
#pragma GCC diagnostic pop
    Label("Play on Frames");
    ImGui::InputText("##playOn", &frames);
    // Frames mean nothing without an animation sound to play on them.
    if (frames != audio->GetPlayFrames() && frames != " " && EnterPressed() && animationAudio != " ")
        audio->SetPlayFrames(frames);
}

void ComponentViews::ParticleEmitterView(std::string_view, ECS* store, unsigned entity) {
    ParticleEmitter* emitter = Find<ParticleEmitter>(store, entity);
    if (emitter == nullptr)
        return;
    // The current width is read from ImGui's internal window state, which is what imgui_internal.h
    // is needed for, so that it can be put back after the two fields.
    const float widthBefore = ImGui::GetCurrentWindow()->DC.ItemWidth;
    ItemWidth(300.0f);
    std::string particle = emitter->GetParticleFilename();
    std::string sprite = emitter->GetSpriteFilename();
    Label("Emitter Name");
    ImGui::InputText("##EmitterName", &particle);
    Label("Sprite Name");
    ImGui::InputText("##SpriteName", &sprite);
    ItemWidth(widthBefore);
    // One test serves both fields. It comes after the width is restored, so the early return does
    // not leave the wider setting behind.
    if (!EnterPressed())
        return;
    // SwitchParticle takes both names, so the one that was not edited is passed as the emitter has
    // it. At most one switch happens per Enter, and the particle is looked at first.
    if (particle != emitter->GetParticleFilename() && !Blank(particle))
        emitter->SwitchParticle(particle, emitter->GetSpriteFilename());
    else if (sprite != emitter->GetSpriteFilename() && !Blank(sprite))
        emitter->SwitchParticle(emitter->GetParticleFilename(), sprite);
}

void ComponentViews::StatBarView(std::string_view, ECS* store, unsigned entity) {
    auto* statBar = FindNamed<StatBar>(store, entity, StatBar::TypeName());
    if (statBar == nullptr)
        return;
    // A reference to the component's own bars, so edits, deletions and additions below act on it
    // directly.
    std::vector<StatBar::StatViewBar>& bars = statBar->Bars();
    const float widthBefore = ImGui::GetCurrentWindow()->DC.ItemWidth;
    for (size_t i = 0; i < bars.size();) {
        StatBar::StatViewBar& bar = bars[i];
        // The index is appended to each widget id, giving "##Offsetx0" for the first bar and
        // "##Offsetx1" for the second; otherwise the same fields of different bars would clash.
        const std::string n = std::to_string(i);
        ItemWidth(100.0f);

        glm::vec2 offset = bar.offset;
        Label("Offset");
        if (SmallPair("##Offsetx" + n, "##Offsety" + n, &offset.x, &offset.y))
            bar.offset = offset;
        glm::vec2 scale = bar.scale;
        Label("Scale");
        if (SmallPair("##Scalex" + n, "##Scaley" + n, &scale.x, &scale.y))
            bar.scale = scale;

        ItemWidth(200.0f);
        glm::vec4 tint = bar.tint;
        Label("Tint");
        // ImGui writes four floats from x onwards, alpha included. They go into a copy, which
        // reaches the bar only when the widget reports a change.
        if (ImGui::ColorEdit4(("##TintColor" + n).c_str(), &tint.x))
            bar.tint = tint;
        ItemWidth(100.0f);

        Label("IsRotated");
        ImGui::Checkbox(("##IsRotated" + n).c_str(), &bar.isRotated);

        std::string pool = bar.statPoolName;
        Label("StatPoolName");
        ImGui::InputText(("##StatPoolName" + n).c_str(), &pool);
        // Unlike the drags, the pool name waits for Enter, so half-typed names do not reach the
        // bar. A blank name is ignored.
        if (pool != bar.statPoolName && EnterPressed() && !Blank(pool))
            bar.statPoolName = pool;

        // The press is only remembered here. Erasing at once would leave the reference to this bar
        // pointing at a moved or destroyed element while the pass is still running.
        const bool deleted = ImGui::Button(("Delete##" + n).c_str(), ImVec2(50.0f, 20.0f));
        ImGui::NewLine();
        ItemWidth(widthBefore);
        // The later bars move up: the loop goes on with the one now at this place.
        if (deleted)
            bars.erase(bars.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    // Added after the loop, because growing the vector may move the bars and invalidate a
    // reference held to one of them.
    if (ImGui::Button("NewBar", ImVec2(80.0f, 20.0f)))
        bars.emplace_back();
}

void ComponentViews::TextManagerView(std::string_view, ECS* store, unsigned entity) {
    TextManager* text = Find<TextManager>(store, entity);
    if (text == nullptr)
        return;
    ItemWidth(250.0f);
    std::string copy(text->Text());
    Label("Text");
    ImGui::InputTextMultiline("##managedText", &copy);
    // Taken over as it is typed: in a multi-line field Enter starts a new line, so it cannot serve
    // to confirm. Blank text is not passed on, so the last text before it stays.
    if (copy != text->Text() && !Blank(copy))
        text->UpdateText(copy);

    ItemWidth(100.0f);
    // DragPair works on a vector2D while the component holds its own vector type, so the values
    // are converted on the way in and, if changed, on the way back. The scale below does the same.
    vector2D offset(text->Offset().x, text->Offset().y);
    Label("Offset\t");
    if (DragPair("##offsetTextx", "##Textoffsety", offset))
        text->Offset(glm::vec2(offset.x, offset.y));
    vector2D scale(text->Scale().x, text->Scale().y);
    Label("Scale\t");
    if (DragPair("##scaleTextx", "##scaleTexty", scale))
        text->Scale(glm::vec2(scale.x, scale.y));

    ItemWidth(200.0f);
    glm::vec4 tint = text->Tint();
    Label("Tint");
    // The changed copy is handed back through the setter, so the component learns of a new tint
    // only in frames where the widget changed it.
    if (ImGui::ColorEdit4("##TintColorText", &tint.x))
        text->Tint(tint);
}
