/*
 * Keeps the process's message boxes in one shared store behind a mutex. Each new box goes both
 * into `shown`, the lasting record, and into `pending`, the queue that QWMessageBoxTakePending
 * empties from the front. Withdrawing removes matching boxes from the queue and marks their
 * serials, so that whoever already took one can ask whether to close it.
 */
#include "platform/MessageBox.h"

#include <deque>
#include <mutex>
#include <unordered_set>

#include "core/Log.h"

namespace {
struct Boxes {
    std::mutex mutex;
    std::vector<MessageBoxRecord> shown;
    std::deque<MessageBoxRecord> pending;
    unsigned long serial = 0;
    std::unordered_set<unsigned long> withdrawn;
};
// The store is created on the first call, and the language makes that creation thread-safe, so
// boxes may be queued during start-up.
Boxes& TheBoxes() {
    static Boxes boxes;
    return boxes;
}

void Queue(MessageBoxRecord box) {
    Boxes& boxes = TheBoxes();
    std::lock_guard<std::mutex> lock(boxes.mutex);
    Log::Line() << box.caption << ": " << box.text;
    // Numbered before the two pushes so that both copies carry the same serial; the first box gets
    // 1.
    box.serial = ++boxes.serial;
    // Copied here and moved on the next line; in the other order the record would get an emptied
    // box.
    boxes.shown.push_back(box);
    boxes.pending.push_back(std::move(box));
}
} // namespace

void QWMessageBox(std::string_view caption, std::string_view text) {
    Queue(MessageBoxRecord{std::string(caption), std::string(text), {}, {}});
}

void QWQuestionBox(std::string_view caption, std::string_view text, std::vector<std::string> answers,
                   std::function<void(int)> answered) {
    Queue(MessageBoxRecord{std::string(caption), std::string(text), std::move(answers), std::move(answered)});
}

void QWMessageBoxWithdraw(std::string_view caption, std::string_view text) {
    Boxes& boxes = TheBoxes();
    std::lock_guard<std::mutex> lock(boxes.mutex);
    // `shown` also holds boxes that have left the queue, so their serials can be marked here.
    for (const MessageBoxRecord& box : boxes.shown)
        if (box.caption == caption && box.text == text)
            boxes.withdrawn.insert(box.serial);
    for (auto it = boxes.pending.begin(); it != boxes.pending.end();)
        it = it->caption == caption && it->text == text ? boxes.pending.erase(it) : it + 1;
}

bool QWMessageBoxWithdrawn(unsigned long serial) {
    Boxes& boxes = TheBoxes();
    std::lock_guard<std::mutex> lock(boxes.mutex);
    return boxes.withdrawn.count(serial) != 0;
}

std::vector<MessageBoxRecord> QWMessageBoxRecord() {
    Boxes& boxes = TheBoxes();
    std::lock_guard<std::mutex> lock(boxes.mutex);
    // The copy is made under the lock, so the caller can walk it while other threads queue boxes.
    return boxes.shown;
}

void QWMessageBoxClearRecord() {
    Boxes& boxes = TheBoxes();
    std::lock_guard<std::mutex> lock(boxes.mutex);
    // The serial counter is left running, so a new box never gets the number of one cleared here
    // that a caller may still hold.
    boxes.shown.clear();
    boxes.pending.clear();
    boxes.withdrawn.clear();
}

bool QWMessageBoxTakePending(MessageBoxRecord& box) {
    Boxes& boxes = TheBoxes();
    std::lock_guard<std::mutex> lock(boxes.mutex);
    if (boxes.pending.empty())
        return false;
    // Only the queue loses the box; its copy in `shown` remains, so it can still be withdrawn.
    box = std::move(boxes.pending.front());
    boxes.pending.pop_front();
    return true;
}
