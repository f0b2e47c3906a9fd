#include "editor/ChangeLog.h"

#include <imgui.h>

namespace {
struct History {
    std::deque<ChangeLogEntry> undo;
    std::deque<ChangeLogEntry> redo;
    bool visible = false;
};
History& TheHistory() {
    static History history;
    return history;
}

// Runs the newest entry's action and moves the entry onto the other stack.
void RunNewest(std::deque<ChangeLogEntry>& from, std::deque<ChangeLogEntry>& to,
               std::function<void()> ChangeLogEntry::*action) {
    if (from.empty())
        return;
    // Taken off first: the action may record changes of its own.
    ChangeLogEntry entry = std::move(from.back());
    from.pop_back();
    if (entry.*action)
        (entry.*action)();
    to.push_back(std::move(entry));
}
} // namespace

void ChangeLog::AddChange(std::function<void()> redo, std::function<void()> undo, std::string label) {
    History& history = TheHistory();
    history.undo.push_back(ChangeLogEntry{std::move(label), std::move(undo), std::move(redo)});
    history.redo.clear();
    while (history.undo.size() > kMaxChanges)
        history.undo.pop_front();
}

void ChangeLog::Undo() { RunNewest(TheHistory().undo, TheHistory().redo, &ChangeLogEntry::undo); }

void ChangeLog::Redo() { RunNewest(TheHistory().redo, TheHistory().undo, &ChangeLogEntry::redo); }

void ChangeLog::Draw() {
    if (ImGui::GetCurrentContext() == nullptr)
        return;
    ImGui::Begin("Change Log");
    for (const ChangeLogEntry& entry : TheHistory().undo) {
        // Same-labelled changes are separate rows: the ID comes from the entry, the text from the label.
        ImGui::PushID(&entry);
        if (ImGui::TreeNodeEx("##change", 0, "%s", entry.label.c_str()))
            ImGui::TreePop();
        ImGui::PopID();
    }
    ImGui::End();
}

bool& ChangeLog::Visible() { return TheHistory().visible; }
const std::deque<ChangeLogEntry>& ChangeLog::UndoStack() { return TheHistory().undo; }
const std::deque<ChangeLogEntry>& ChangeLog::RedoStack() { return TheHistory().redo; }

void ChangeLog::ClearForTests() {
    History& history = TheHistory();
    history.undo.clear();
    history.redo.clear();
    history.visible = false;
}
