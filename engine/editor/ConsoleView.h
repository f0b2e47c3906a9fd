#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// What the console window shows of the console text: its newest lines, each as the editor's font can
// draw it (DrawnName), with the store's line for every component added or cloned ("Added: …",
// "Cloned: …", a few thousand on one Play) left out unless the designer asks for them. The text
// itself, and standard output, keep every line.
class ConsoleView {
public:
    // Whether a line is one of the store's per-component lines.
    static bool IsComponentLine(std::string_view line);
    // Keeps `text` (whole lines) within `most` bytes once it grew past them: the store's component
    // lines go first, but for the newest of them, so that one Play does not push out the lines a
    // designer looks for; then the oldest lines, down to half of `most`.
    static void Trim(std::string& text, size_t most);

    // The check box (in the menu bar) and the lines. Needs a current ImGui window with a menu bar;
    // `grew` scrolls to the newest line.
    void Draw(const std::string& text, bool grew);
    // The lines as the last Draw showed them, one per line.
    const std::string& Shown() const { return mShown; }
    // How many component lines the text held at the last Draw.
    size_t ComponentLines() const { return mComponentLines; }

    bool mShowComponentLines = false;

private:
    // Builds mShown from the end of `text`, at most `budget` bytes of lines.
    void Build(const std::string& text, size_t budget);

    std::string mShown;
    std::string mLine;
    size_t mComponentLines = 0;
    // What mShown was built from: rebuilt when the text or the choice changes.
    size_t mBuiltSize = std::string::npos;
    const char* mBuiltData = nullptr;
    bool mBuiltWithComponentLines = false;
};
