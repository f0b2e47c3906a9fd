#include "editor/DrawnName.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <cstdio>

namespace {

// One character of UTF-8 at the start of `text`: its code point and length, or -1 and length 1 for a
// byte that starts no well-formed sequence (stray continuation, overlong form, surrogate, past U+10FFFF).
struct Character {
    long code;
    size_t length;
};

Character Decode(std::string_view text) {
    const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return {lead, 1};
    size_t length = 0;
    long code = 0;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {-1, 1};
    }
    if (text.size() < length)
        return {-1, 1};
    for (size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
            return {-1, 1};
        code = (code << 6) | (next & 0x3F);
    }
    return {code, length};
}

bool HasGlyph(const ImFont& font, long code) {
    return code >= 0 && code <= IM_UNICODE_CODEPOINT_MAX &&
           font.FindGlyphNoFallback(static_cast<ImWchar>(code)) != nullptr;
}

const ImFont* CurrentFont() { return ImGui::GetCurrentContext() != nullptr ? ImGui::GetFont() : nullptr; }

// The escaped form of `text` for `font`, into `out`.
void Escape(const ImFont& font, std::string_view text, std::string& out) {
    out.clear();
    while (!text.empty()) {
        const Character c = Decode(text);
        if (HasGlyph(font, c.code)) {
            out.append(text.data(), c.length);
        } else {
            char code[16];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-truncation"
            // A code is at most 0x10FFFF, eight digits: GCC warns for the sixteen of any long.
            if (c.code < 0)
                std::snprintf(code, sizeof(code), "\\x%02x",
                              static_cast<unsigned>(static_cast<unsigned char>(text[0])));
            else if (c.code > 0xFFFF)
                std::snprintf(code, sizeof(code), "\\U%08lx", c.code);
            else
                std::snprintf(code, sizeof(code), "\\u%04lx", c.code);
#pragma GCC diagnostic pop
            out += code;
        }
        text.remove_prefix(c.length);
    }
}

// Kept between calls, so that after the first names no call allocates.
std::string& Scratch() {
    static std::string scratch;
    return scratch;
}

} // namespace

namespace DrawnName {

bool Drawable(std::string_view text) {
    const ImFont* font = CurrentFont();
    if (font == nullptr)
        return true;
    while (!text.empty()) {
        const Character c = Decode(text);
        if (!HasGlyph(*font, c.code))
            return false;
        text.remove_prefix(c.length);
    }
    return true;
}

const char* Of(const std::string& text) {
    if (Drawable(text))
        return text.c_str();
    Escape(*CurrentFont(), text, Scratch());
    return Scratch().c_str();
}

bool Field(const char* id, std::string& name) {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    const ImGuiID field = ImGui::GetID(id);
    const bool drawable = Drawable(name);
    const bool editing = g.ActiveId == field;
    // Not being edited: the field's own text is not drawn (nothing is drawn in a clear colour) and
    // the escaped form takes its place inside the frame.
    const bool hide = !drawable && !editing;
    if (hide)
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.0f, 0.0f, 0.0f, 0.0f));
    const bool changed = ImGui::InputText(id, &name);
    if (hide)
        ImGui::PopStyleColor();
    if (drawable && !editing)
        return changed;
    const ImGuiLastItemData item = g.LastItemData;
    if (hide && g.ActiveId != field) {
        const ImVec2 at(item.Rect.Min.x + g.Style.FramePadding.x, item.Rect.Min.y + g.Style.FramePadding.y);
        const ImVec4 clip(item.Rect.Min.x, item.Rect.Min.y, item.Rect.Max.x - g.Style.FramePadding.x, item.Rect.Max.y);
        ImGui::GetWindowDrawList()->AddText(g.Font, g.FontSize, at, ImGui::GetColorU32(ImGuiCol_Text), Of(name),
                                            nullptr, 0.0f, &clip);
    } else if (!Drawable(name)) {
        ImGui::TextDisabled("%s", Of(name));
    }
    // Whatever was drawn after it, the field is the last item for the caller.
    g.LastItemData = item;
    return changed;
}

} // namespace DrawnName
