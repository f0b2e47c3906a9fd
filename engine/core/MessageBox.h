#pragma once
#include <string>
#include <string_view>
#include <vector>

// One message box: its caption and text.
struct MessageBoxRecord {
    std::string caption;
    std::string text;
};

// A modal message box with an OK button. Prints one line "<caption>: <text>" on standard output,
// keeps the box in the process's record and queues it for the editor's modal window.
void QWMessageBox(std::string_view caption, std::string_view text);

// Every box shown since the start (or the last clear), oldest first.
std::vector<MessageBoxRecord> QWMessageBoxRecord();
void QWMessageBoxClearRecord();
// Takes the oldest box the editor has not shown yet; false when none waits.
bool QWMessageBoxTakePending(MessageBoxRecord& box);
