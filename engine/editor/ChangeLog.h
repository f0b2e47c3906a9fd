#pragma once
#include <deque>
#include <functional>
#include <string>

// One recorded change: the label the history window shows and the two actions.
struct ChangeLogEntry {
    std::string label;
    std::function<void()> undo;
    std::function<void()> redo;
};

// The editor's process-wide history of edits. A panel applies an edit itself and records the pair of
// actions that take it back and apply it again. A new change clears the redo stack (an old redo would
// re-apply a stale value over the new edit); the undo stack keeps the newest 10 changes.
class ChangeLog {
public:
    static constexpr size_t kMaxChanges = 10;

    // Records a change; runs neither action.
    static void AddChange(std::function<void()> redo, std::function<void()> undo, std::string label);
    // Records a change made through the ImGui widget the user holds now. Every change of one hold
    // (mouse down to mouse up on a drag, or one edit of a text field) makes one entry: its undo takes
    // the value back to where the hold started, its redo applies the latest. Without a held widget
    // it is AddChange.
    static void AddEdit(std::function<void()> redo, std::function<void()> undo, std::string label);
    // Runs the newest change's undo action and makes it redoable. Nothing on an empty history.
    static void Undo();
    // Runs the newest undone change's redo action. Nothing when nothing was undone.
    static void Redo();
    // The "Change Log" window: the labels of the undoable changes, oldest first. Needs a current
    // ImGui frame; does nothing without an ImGui context.
    static void Draw();

    // Whether the panel host draws the "Change Log" window.
    static bool& Visible();
    // Oldest first, newest last.
    static const std::deque<ChangeLogEntry>& UndoStack();
    static const std::deque<ChangeLogEntry>& RedoStack();
    // Whether a text field has the keyboard: Ctrl+Z and Ctrl+Y then belong to the field.
    static bool TextFieldHasKeyboard();

    // Forgets every change: the package they were made in was left, and they mean nothing in another.
    static void Clear();

    // Test support: both stacks emptied, the window hidden.
    static void ClearForTests();
};
