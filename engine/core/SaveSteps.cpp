/*
 * Supplies the low-level disk steps of a save: naming, writing and syncing temporary files,
 * syncing folders, comparing file identities and probing locks. A writer goes through
 * WriteTemporary, which takes a name from FreshName, locks the new file, fills it and syncs it
 * before the caller renames or links it. The open descriptor carries the flock, so TryLock can
 * later tell a running save from a dead one. Process-wide atomics hold the test hooks and the last
 * name taken.
 */
#include "core/SaveSteps.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/ContentName.h"
#include "core/Log.h"
#include "core/SaveFile.h"

namespace fs = std::filesystem;

namespace {
std::atomic<SaveFile::SyncCall> gSync{nullptr};
std::atomic<SaveFile::StepCall> gStep{nullptr};
} // namespace

namespace SaveFile {
void SetSyncForTests(SyncCall call) { gSync.store(call); }
void SetStepForTests(StepCall call) { gStep.store(call); }
} // namespace SaveFile

namespace SaveSteps {

namespace {

// Takes the lock of a file just made; the kernel drops it when the process dies.
void Lock(int fd) {
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

// Creates a new temporary file beside `path`, locked; -1 (errno set) when none can be made. A start
// that found the file before its lock was taken may have removed it: then another name is taken.
int CreateTemporary(const std::string& path, std::string& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = FreshName(path, kTemporaryEnd);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Only a name collision is worth another attempt; other errors go straight back with errno
        // intact for the caller's message.
        if (fd < 0 && errno != EEXIST)
            return fd;
        if (fd < 0)
            continue;
        Lock(fd);
        // fstat still describes the open file after its name is unlinked, while lstat then finds
        // nothing or another inode, so unequal stamps show the name was lost.
        if (StampOf(fd) == StampOf(temporary))
            return fd;
        ::close(fd);
    }
    // WriteTemporary reports errno, which the last close or open need not have left meaningful.
    errno = EEXIST;
    return -1;
}

bool WriteAll(int fd, std::string_view text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write may be partial: if 4 of 10 bytes went out, the next call sends the remaining 6
        // from offset 4.
        done += static_cast<size_t>(written);
    }
    return true;
}

Stamp FromStat(const struct stat& info) {
    Stamp stamp;
    stamp.exists = true;
    stamp.device = static_cast<std::uint64_t>(info.st_dev);
    stamp.inode = static_cast<std::uint64_t>(info.st_ino);
    stamp.size = static_cast<std::int64_t>(info.st_size);
    // Seconds and nanoseconds become one count: 2 s and 5 ns give 2000000005.
    stamp.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return stamp;
}

} // namespace

void Step(const char* step) {
    if (SaveFile::StepCall call = gStep.load(); call != nullptr)
        call(step);
}

int Sync(int fd) {
    Step("sync");
    SaveFile::SyncCall call = gSync.load();
    return call != nullptr ? call(fd) : ::fsync(fd);
}

std::string ErrorText(int error) { return std::strerror(error); }

std::string Folder(const std::string& path) {
    // A bare file name has an empty parent, which open would reject, so it becomes the current
    // folder.
    fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

std::string FreshName(const std::string& path, std::string_view end) {
    static std::atomic<std::uint64_t> last{0};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::uint64_t clock =
        static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
    std::uint64_t taken = last.load();
    std::uint64_t next = 0;
    do {
        // With the last name at 700 and the clock set back to 500, this gives 701. If another
        // thread wins the exchange, `taken` is reloaded and the value computed again.
        next = std::max(clock, taken + 1);
    } while (!last.compare_exchange_weak(taken, next));
    char digits[kDigits + 1];
    // Zero padding keeps text order equal to numeric order, which Recover relies on when it sorts
    // journals by file name.
    std::snprintf(digits, sizeof(digits), "%016llx", static_cast<unsigned long long>(next));
    return (fs::path(Folder(path)) / (std::string(kPrefix) + digits + std::string(end))).string();
}

void SyncFolder(const std::string& path, std::string_view done, std::string_view what) {
    const std::string folder = Folder(path);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || Sync(fd) != 0)
        Log::Line() << done << ", but " << what << " could not be synced: " << ErrorText(errno);
    if (fd >= 0)
        ::close(fd);
}

bool WriteTemporary(const std::string& path, std::string_view text, std::string& temporary, int& fd, Report& report) {
    fd = -1;
    if (Report out; !ContentName::StaysInData(path, out))
        return report.Keep(out.Text() + "; nothing is written there");
    fd = CreateTemporary(path, temporary);
    if (fd < 0)
        return report.Keep("cannot create a temporary file: " + ErrorText(errno));
    // The cause is saved at once because unlink and close below may overwrite errno.
    int error = 0;
    const char* step = nullptr;
    Step("write");
    if (!WriteAll(fd, text)) {
        error = errno;
        step = "write";
    } else if (Sync(fd) != 0) {
        error = errno;
        step = "sync";
    }
    if (step == nullptr)
        return true;
    ::unlink(temporary.c_str());
    ::close(fd);
    fd = -1;
    return report.Keep(std::string("cannot ") + step + " the temporary file: " + ErrorText(error));
}

bool Stamp::operator==(const Stamp& other) const {
    if (exists != other.exists)
        return false;
    // Two absent files are equal. Size and time count too, since a file rewritten in place keeps
    // its inode.
    return !exists ||
           (device == other.device && inode == other.inode && size == other.size && modified == other.modified);
}

Stamp StampOf(const std::string& path) {
    // lstat stamps a link itself rather than its destination, matching rename and unlink, which
    // also act on the link.
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 ? FromStat(info) : Stamp{};
}

Stamp StampOf(int fd) {
    struct stat info;
    return ::fstat(fd, &info) == 0 ? FromStat(info) : Stamp{};
}

Holder TryLock(const std::string& path, int& fd) {
    // O_NONBLOCK keeps the open from hanging if the name belongs to a FIFO.
    fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Holder::Running : Holder::Unknown; // gone: its save just ended
    int result = 0;
    while ((result = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (result == 0)
        return Holder::Dead;
    // errno is read before close can change it; EWOULDBLOCK means another open descriptor holds
    // the lock.
    const Holder holder = errno == EWOULDBLOCK ? Holder::Running : Holder::Unknown;
    ::close(fd);
    fd = -1;
    return holder;
}

} // namespace SaveSteps
