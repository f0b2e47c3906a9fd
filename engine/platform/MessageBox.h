#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One message box: its caption and text; a question also has its answers (one button each, in
// order) and what to call with the index of the answer given.
struct MessageBoxRecord {
    std::string caption;
    std::string text;
    std::vector<std::string> answers;
    std::function<void(int)> answered;
    // Numbers the boxes in the order they were queued, from 1.
    unsigned long serial = 0;
};

// A modal message box with an OK button. Prints one line "<caption>: <text>" on standard output,
// keeps the box in the process's record and queues it for the editor's modal window.
void QWMessageBox(std::string_view caption, std::string_view text);

// A modal question with one button per answer. Printed, recorded and queued like QWMessageBox; the
// editor calls `answered` (on the main thread) with the index of the button pressed.
void QWQuestionBox(std::string_view caption, std::string_view text, std::vector<std::string> answers,
                   std::function<void(int)> answered);

// Takes back the boxes with this caption and text: those not shown yet are dropped, and a shown one
// closes (QWMessageBoxWithdrawn).
void QWMessageBoxWithdraw(std::string_view caption, std::string_view text);
// Whether the box with that serial was taken back.
bool QWMessageBoxWithdrawn(unsigned long serial);

// Every box shown since the start (or the last clear), oldest first.
std::vector<MessageBoxRecord> QWMessageBoxRecord();
void QWMessageBoxClearRecord();
// Takes the oldest box the editor has not shown yet; false when none waits.
bool QWMessageBoxTakePending(MessageBoxRecord& box);
