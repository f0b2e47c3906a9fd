#pragma once
#include <string>
#include <string_view>

// Names are UTF-8 from content files; the editor's fonts hold only some scripts. A character the
// current ImGui font has no glyph for would draw as the missing-glyph mark, so it is shown as its code
// point instead (箱 as \u7bb1). Only what is drawn changes: the stored name, and every ImGui ID made
// from it, stay as they are.
namespace DrawnName {

// Whether the current font draws every character of `text` (a byte that is no UTF-8 is one it cannot).
bool Drawable(std::string_view text);

// `text` as the current font can draw it: `text` itself when it can, otherwise a copy with each
// character the font lacks written as \uXXXX (\UXXXXXXXX above U+FFFF) and each byte that is no UTF-8
// as \xNN. The copy is kept until the next call.
const char* Of(const std::string& text);

// ImGui::InputText on the name itself. While the field is not being edited and the name has a
// character the font lacks, the field shows the escaped form in place of its text; while it is edited,
// the escaped form of what is typed shows on the line below it. The field stays ImGui's last item, so
// IsItemActive and the like answer about it. Returns what ImGui::InputText returns.
bool Field(const char* id, std::string& name);

} // namespace DrawnName
