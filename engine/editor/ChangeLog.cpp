#include "editor/ChangeLog.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "editor/DrawnName.h"

namespace {
struct History {
    std::deque<ChangeLogEntry> undo;
    std::deque<ChangeLogEntry> redo;
    // Shown from the start, in its place in the layout.
    bool visible = true;
    // The widget whose hold the newest undo entry records (0: none), and its ImGui context.
    ImGuiID heldWidget = 0;
    ImGuiContext* heldContext = nullptr;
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

// At the start of each frame: a hold ends once its widget is no longer active (the mouse was let go,
// the field lost the keyboard); the next change of that widget is a new entry.
void EndReleasedHold(ImGuiContext* context, ImGuiContextHook*) {
    History& history = TheHistory();
    if (history.heldContext == context && context->ActiveId != history.heldWidget)
        history.heldWidget = 0;
}

// Installs EndReleasedHold on the context once.
void WatchHolds(ImGuiContext* context) {
    for (const ImGuiContextHook& hook : context->Hooks)
        if (hook.Callback == EndReleasedHold)
            return;
    ImGuiContextHook hook;
    hook.Type = ImGuiContextHookType_NewFramePost;
    hook.Callback = EndReleasedHold;
    ImGui::AddContextHook(context, &hook);
}
} // namespace

void ChangeLog::AddChange(std::function<void()> redo, std::function<void()> undo, std::string label) {
    History& history = TheHistory();
    history.undo.push_back(ChangeLogEntry{std::move(label), std::move(undo), std::move(redo)});
    history.redo.clear();
    history.heldWidget = 0;
    while (history.undo.size() > kMaxChanges)
        history.undo.pop_front();
}

void ChangeLog::AddEdit(std::function<void()> redo, std::function<void()> undo, std::string label) {
    ImGuiContext* context = ImGui::GetCurrentContext();
    const ImGuiID widget = context != nullptr ? context->ActiveId : 0;
    History& history = TheHistory();
    if (widget != 0 && widget == history.heldWidget && context == history.heldContext && !history.undo.empty() &&
        history.undo.back().label == label) {
        // The same hold: the entry keeps the undo of its first change and takes the latest redo.
        history.undo.back().redo = std::move(redo);
        history.redo.clear();
        return;
    }
    AddChange(std::move(redo), std::move(undo), std::move(label));
    if (widget == 0)
        return;
    WatchHolds(context);
    history.heldWidget = widget;
    history.heldContext = context;
}

void ChangeLog::Undo() {
    TheHistory().heldWidget = 0;
    RunNewest(TheHistory().undo, TheHistory().redo, &ChangeLogEntry::undo);
}

void ChangeLog::Redo() {
    TheHistory().heldWidget = 0;
    RunNewest(TheHistory().redo, TheHistory().undo, &ChangeLogEntry::redo);
}

bool ChangeLog::TextFieldHasKeyboard() {
    const ImGuiContext* context = ImGui::GetCurrentContext();
    return context != nullptr && context->ActiveId != 0 && context->InputTextState.ID == context->ActiveId;
}

void ChangeLog::Draw() {
    if (ImGui::GetCurrentContext() == nullptr)
        return;
    ImGui::Begin("Change Log");
    for (const ChangeLogEntry& entry : TheHistory().undo) {
        // Same-labelled changes are separate rows: the ID comes from the entry, the text from the label.
        ImGui::PushID(&entry);
        if (ImGui::TreeNodeEx("##change", 0, "%s", DrawnName::Of(entry.label)))
            ImGui::TreePop();
        ImGui::PopID();
    }
    ImGui::End();
}

bool& ChangeLog::Visible() { return TheHistory().visible; }
const std::deque<ChangeLogEntry>& ChangeLog::UndoStack() { return TheHistory().undo; }
const std::deque<ChangeLogEntry>& ChangeLog::RedoStack() { return TheHistory().redo; }

void ChangeLog::Clear() {
    History& history = TheHistory();
    history.undo.clear();
    history.redo.clear();
    history.heldWidget = 0;
}

void ChangeLog::ClearForTests() {
    History& history = TheHistory();
    history.undo.clear();
    history.redo.clear();
    history.visible = true;
    history.heldWidget = 0;
    history.heldContext = nullptr;
}
