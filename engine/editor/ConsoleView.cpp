#include "editor/ConsoleView.h"

#include <imgui.h>

#include "editor/DrawnName.h"

namespace {
// How much of the text's end the window shows (wrapped text is drawn in full, and one draw list
// holds only so many characters).
constexpr size_t kShownBytes = 8 * 1024;
} // namespace

bool ConsoleView::IsComponentLine(std::string_view line) {
    return line.rfind("Added: ", 0) == 0 || line.rfind("Cloned: ", 0) == 0;
}

void ConsoleView::Trim(std::string& text, size_t most) {
    if (text.size() <= most)
        return;
    const size_t recent = text.size() - most / 4;
    std::string trimmed;
    trimmed.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        size_t next = text.find('\n', at);
        next = next == std::string::npos ? text.size() : next + 1;
        const std::string_view line(text.data() + at, next - at);
        if (at >= recent || !IsComponentLine(line))
            trimmed.append(line);
        at = next;
    }
    if (trimmed.size() > most / 2) {
        const size_t cut = trimmed.find('\n', trimmed.size() - most / 2);
        trimmed.erase(0, cut == std::string::npos ? trimmed.size() - most / 2 : cut + 1);
    }
    text.swap(trimmed);
}

void ConsoleView::Build(const std::string& text, size_t budget) {
    mShown.clear();
    mComponentLines = 0;
    // From the end: the lines shown are the newest that fit the budget; every component line counts.
    size_t from = text.size();
    size_t taken = 0;
    for (size_t end = text.size(); end > 0;) {
        const size_t newline = end >= 2 ? text.rfind('\n', end - 2) : std::string::npos;
        const size_t start = newline == std::string::npos ? 0 : newline + 1;
        const std::string_view line(text.data() + start, end - start);
        const bool component = IsComponentLine(line);
        mComponentLines += component ? 1 : 0;
        if (taken < budget && (mShowComponentLines || !component)) {
            taken += line.size();
            from = start;
        }
        end = start;
    }
    // Then forwards, each line as the font draws it.
    for (size_t at = from; at < text.size();) {
        size_t next = text.find('\n', at);
        next = next == std::string::npos ? text.size() : next + 1;
        const std::string_view line(text.data() + at, next - at);
        at = next;
        if (!mShowComponentLines && IsComponentLine(line))
            continue;
        const bool ended = line.back() == '\n';
        mLine.assign(line.data(), line.size() - (ended ? 1 : 0));
        mShown += DrawnName::Of(mLine);
        if (ended)
            mShown += '\n';
    }
}

void ConsoleView::Draw(const std::string& text, bool grew) {
    if (text.size() != mBuiltSize || text.data() != mBuiltData || mShowComponentLines != mBuiltWithComponentLines ||
        grew) {
        Build(text, kShownBytes);
        mBuiltSize = text.size();
        mBuiltData = text.data();
        mBuiltWithComponentLines = mShowComponentLines;
    }
    // In the window's menu bar: it stays in view while the lines scroll.
    if (ImGui::BeginMenuBar()) {
        ImGui::Checkbox("Show \"Added:\" and \"Cloned:\" lines", &mShowComponentLines);
        if (!mShowComponentLines && mComponentLines > 0)
            ImGui::TextDisabled("(%zu left out)", mComponentLines);
        ImGui::EndMenuBar();
    }
    // Shown as it is: a build report is never read as a format.
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(mShown.data(), mShown.data() + mShown.size());
    ImGui::PopTextWrapPos();
    // New lines are shown: the window follows them to the bottom.
    if (grew)
        ImGui::SetScrollHereY(1.0f);
}
