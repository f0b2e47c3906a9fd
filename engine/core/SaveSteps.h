#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Report.h"

// The file-system steps the saves of SaveFile are made of, shared by its single-file and set saves.
namespace SaveSteps {

// Temporary files, journals and kept old files have names of one length whatever the target's name:
// "." + "qs" + 16 hex digits of the time the name was taken + an ending of 4.
constexpr std::string_view kPrefix = ".qs";
constexpr size_t kDigits = 16;
constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr std::string_view kJournalEnd = ".set";
constexpr std::string_view kOldEnd = ".old";

// Tells the test hook of the next step; a test may end the process there.
void Step(const char* step);
int Sync(int fd);
std::string ErrorText(int error);
std::string Folder(const std::string& path);
// A fresh name beside `path` with the given ending. Names sort in the order they were taken, in one
// process and across processes (the real clock in nanoseconds, rising within the process); no
// process id is part of them, so that two processes under one id (process 1 in two containers, or
// one after another) never take one name. Each file is still created exclusively, never over
// another.
std::string FreshName(const std::string& path, std::string_view end);
// Syncs the folder that holds `path`, which has just been replaced or removed. When it cannot, one
// line: `done` (what was done, naming the files saved), ", but ", `what` (the folder's part in it)
// and the reason.
void SyncFolder(const std::string& path, std::string_view done, std::string_view what = "its folder");

// Writes `text` to a new synced temporary file beside `path`, held locked: `fd` stays open with the
// lock until the caller closes it. False, `report` keeping the reason (nothing is left then).
bool WriteTemporary(const std::string& path, std::string_view text, std::string& temporary, int& fd, Report& report);

// What a path held: its file's identity, size and modification time, or nothing.
struct Stamp {
    bool exists = false;
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = 0, modified = 0;
    bool operator==(const Stamp& other) const;
};
Stamp StampOf(const std::string& path);
Stamp StampOf(int fd);

// A lock test on a temporary file or journal left by a save: whether its save is over.
enum class Holder { Dead, Running, Unknown };
// Opens `path` and tries its lock; with Dead, `fd` is left open holding the lock.
Holder TryLock(const std::string& path, int& fd);

} // namespace SaveSteps
