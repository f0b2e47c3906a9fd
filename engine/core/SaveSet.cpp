#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>

#include <rapidjson/document.h>
#include <rapidjson/writer.h>

#include "core/ContentName.h"
#include "core/Log.h"
#include "core/SaveFile.h"
#include "core/SaveSteps.h"

namespace fs = std::filesystem;
using namespace SaveSteps;

namespace SaveFile {

namespace {

// One file of a set on disk: the new text waits in `temporary` (empty for a removal); `backup` keeps
// the old file while the set is under way (empty when there was none). `before` is what the target
// held when the journal was written, `after` what it holds once renamed.
struct Entry {
    std::string temporary, target, backup;
    Stamp before, after;
};

enum class State { Old, New, Changed };

State StateOf(const Entry& entry) {
    const Stamp now = StampOf(entry.target);
    if (entry.after.exists ? now == entry.after : !now.exists)
        return State::New;
    return now == entry.before ? State::Old : State::Changed;
}

enum class Result { Finished, Undone, Changed, Stuck };

// Makes the set of `entries` whole on disk, from whatever step a save reached: the old files are
// kept under their backup names, the new ones renamed in; a step that fails puts every old file
// back. `failure` says why the set did not finish; `files` counts the files changed.
Result Apply(const std::vector<Entry>& entries, std::string& failure, size_t& files) {
    std::vector<State> states;
    for (const Entry& entry : entries) {
        states.push_back(StateOf(entry));
        if (states.back() == State::Changed) {
            failure = entry.target + " changed after the save began";
            return Result::Changed;
        }
    }
    for (size_t i = 0; i < entries.size() && failure.empty(); ++i) {
        const Entry& entry = entries[i];
        if (states[i] != State::Old || !entry.before.exists || StampOf(entry.backup) == entry.before)
            continue;
        Step("link");
        ::unlink(entry.backup.c_str());
        if (::link(entry.target.c_str(), entry.backup.c_str()) != 0)
            failure = "cannot keep the old " + entry.target + ": " + ErrorText(errno);
        else if (!(StampOf(entry.backup) == entry.before))
            failure = entry.target + " changed after the save began";
    }
    for (size_t i = 0; i < entries.size() && failure.empty(); ++i) {
        const Entry& entry = entries[i];
        if (states[i] != State::Old)
            continue;
        const bool removal = entry.temporary.empty();
        Step(removal ? "remove" : "rename");
        const bool done = removal ? ::unlink(entry.target.c_str()) == 0 || errno == ENOENT
                                  : ::rename(entry.temporary.c_str(), entry.target.c_str()) == 0;
        if (!done) {
            failure =
                std::string(removal ? "cannot remove " : "cannot replace ") + entry.target + ": " + ErrorText(errno);
            break;
        }
        states[i] = State::New;
        ++files;
    }
    if (failure.empty())
        return Result::Finished;
    bool stuck = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        if (states[i] != State::New)
            continue;
        Step("undo");
        const bool undone = entry.before.exists ? ::rename(entry.backup.c_str(), entry.target.c_str()) == 0
                                                : ::unlink(entry.target.c_str()) == 0 || errno == ENOENT;
        stuck = stuck || !undone;
    }
    return stuck ? Result::Stuck : Result::Undone;
}

// Syncs every folder of the set, then removes what is left of it (kept old files, temporary files).
void Tidy(const std::vector<Entry>& entries) {
    std::set<std::string> folders;
    for (const Entry& entry : entries)
        if (folders.insert(Folder(entry.target)).second)
            SyncFolder(entry.target);
    for (const Entry& entry : entries) {
        for (const std::string* leftover : {&entry.backup, &entry.temporary})
            if (!leftover->empty() && ::access(leftover->c_str(), F_OK) == 0) {
                Step("remove");
                ::unlink(leftover->c_str());
            }
    }
}

// A path as the journal in `folder` names it: relative to that folder when it can be.
std::string Relative(const std::string& path, const fs::path& folder) {
    if (path.empty())
        return path;
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec).lexically_normal();
    const fs::path base = fs::absolute(folder, ec).lexically_normal();
    const fs::path relative = absolute.lexically_relative(base);
    return relative.empty() ? absolute.string() : relative.string();
}

std::string JournalText(const std::vector<Entry>& entries, const fs::path& folder) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> json(buffer);
    auto string = [&](const char* key, const std::string& path) {
        const std::string relative = Relative(path, folder);
        json.Key(key);
        json.String(relative.data(), static_cast<rapidjson::SizeType>(relative.size()));
    };
    auto stamp = [&](const char* key, const Stamp& value) {
        json.Key(key);
        json.StartArray();
        if (value.exists) {
            json.Uint64(value.device);
            json.Uint64(value.inode);
            json.Int64(value.size);
            json.Int64(value.modified);
        }
        json.EndArray();
    };
    json.StartObject();
    json.Key("set");
    json.StartArray();
    for (const Entry& entry : entries) {
        json.StartObject();
        string("temporary", entry.temporary);
        string("target", entry.target);
        string("backup", entry.backup);
        stamp("before", entry.before);
        stamp("after", entry.after);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool ReadStamp(const rapidjson::Value& value, Stamp& stamp) {
    if (!value.IsArray() || (value.Size() != 0 && value.Size() != 4))
        return false;
    if (value.Size() == 0)
        return true;
    if (!value[0].IsUint64() || !value[1].IsUint64() || !value[2].IsInt64() || !value[3].IsInt64())
        return false;
    stamp = {true, value[0].GetUint64(), value[1].GetUint64(), value[2].GetInt64(), value[3].GetInt64()};
    return true;
}

// The entries a journal names; false when it does not read.
bool ReadJournal(int fd, const fs::path& journal, std::vector<Entry>& entries) {
    std::string text;
    char chunk[4096];
    ssize_t got = 0;
    while ((got = ::read(fd, chunk, sizeof(chunk))) > 0)
        text.append(chunk, static_cast<size_t>(got));
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("set") || !doc["set"].IsArray())
        return false;
    const fs::path folder = journal.parent_path();
    auto path = [&](const rapidjson::Value& value, const char* key, std::string& out) {
        if (!value.HasMember(key) || !value[key].IsString())
            return false;
        const std::string relative(value[key].GetString(), value[key].GetStringLength());
        out = relative.empty() ? relative : (folder / relative).string();
        return true;
    };
    for (const auto& item : doc["set"].GetArray()) {
        Entry entry;
        if (!item.IsObject() || !path(item, "temporary", entry.temporary) || !path(item, "target", entry.target) ||
            entry.target.empty() || !path(item, "backup", entry.backup) || !item.HasMember("before") ||
            !ReadStamp(item["before"], entry.before) || !item.HasMember("after") ||
            !ReadStamp(item["after"], entry.after) || (entry.before.exists && entry.backup.empty()))
            return false;
        entries.push_back(std::move(entry));
    }
    return true;
}

// Writes the journal of a set, synced and in place, and keeps it locked in `fd`.
bool WriteJournal(const std::string& journal, const std::vector<Entry>& entries, int& fd, std::string& why) {
    std::string temporary;
    if (!WriteTemporary(journal, JournalText(entries, Folder(journal)), temporary, fd, why))
        return false;
    Step("rename");
    if (::rename(temporary.c_str(), journal.c_str()) != 0) {
        why = "cannot replace the file: " + ErrorText(errno);
        ::unlink(temporary.c_str());
        ::close(fd);
        fd = -1;
        return false;
    }
    SyncFolder(journal);
    return true;
}

void CloseAll(std::vector<int>& fds) {
    for (int fd : fds)
        if (fd >= 0)
            ::close(fd);
    fds.clear();
}

} // namespace

bool WriteSet(const std::vector<Change>& changes, Report& report) {
    std::vector<Entry> entries;
    std::vector<int> locks; // the temporary files and the journal, locked until the set is over
    auto dropAll = [&] {
        for (const Entry& entry : entries)
            if (!entry.temporary.empty())
                ::unlink(entry.temporary.c_str());
        CloseAll(locks);
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        const Change& change = changes[i];
        // A file named twice in one set ends as its last change says: only that one is written, so
        // that the set never holds two new versions of one file (which recovery would take for a
        // file changed by another save).
        const fs::path target = fs::path(change.path).lexically_normal();
        if (std::any_of(changes.begin() + static_cast<std::ptrdiff_t>(i) + 1, changes.end(),
                        [&](const Change& later) { return fs::path(later.path).lexically_normal() == target; }))
            continue;
        Entry entry;
        entry.target = change.path;
        std::string out;
        // A removal takes the entry itself, a link too; only its folder must not lead out.
        if (change.remove && !ContentName::StaysInData(fs::path(change.path).parent_path().string(), out)) {
            dropAll();
            return report.Keep(change.path + ": " + out + "; nothing is removed there");
        }
        if (!change.remove) {
            std::string why;
            int fd = -1;
            struct stat info;
            if (::lstat(change.path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
                why = "cannot replace the file: " + change.path + " is a folder";
            else if (WriteTemporary(change.path, change.text, entry.temporary, fd, why)) {
                locks.push_back(fd);
                entry.after = StampOf(fd);
            }
            if (!why.empty()) {
                dropAll();
                return report.Keep(changes.size() == 1 ? why : change.path + ": " + why);
            }
        }
        entries.push_back(std::move(entry));
    }
    if (entries.size() == 1 && !entries[0].temporary.empty()) {
        // One file: its rename alone is atomic.
        Step("rename");
        if (::rename(entries[0].temporary.c_str(), entries[0].target.c_str()) != 0) {
            const int error = errno;
            dropAll();
            return report.Keep("cannot replace the file: " + ErrorText(error));
        }
        CloseAll(locks);
        SyncFolder(entries[0].target);
        return true;
    }
    if (changes.empty())
        return true;
    for (Entry& entry : entries) {
        entry.before = StampOf(entry.target);
        if (entry.before.exists)
            entry.backup = FreshName(entry.target, kOldEnd);
    }
    // The journal is written before any file is touched: from then on the set is finished or undone,
    // here or at the next start.
    const std::string journal = FreshName(changes.front().path, kJournalEnd);
    std::string why;
    int journalLock = -1;
    if (!WriteJournal(journal, entries, journalLock, why)) {
        dropAll();
        return report.Keep("nothing saved: cannot write the journal " + journal + ": " + why);
    }
    locks.push_back(journalLock);
    std::string failure;
    size_t files = 0;
    const Result result = Apply(entries, failure, files);
    Tidy(entries);
    if (result == Result::Stuck) {
        CloseAll(locks);
        return report.Keep(failure + "; some old files could not be put back: the save is finished or undone at "
                                     "the next start");
    }
    Step("remove");
    ::unlink(journal.c_str());
    SyncFolder(journal);
    CloseAll(locks);
    if (result != Result::Finished)
        return report.Keep("nothing saved, the old files are kept: " + failure);
    return true;
}

bool WriteSet(const std::vector<Change>& changes) {
    Report ignored;
    return WriteSet(changes, ignored);
}

void Recover(const std::string& folder) {
    std::vector<fs::path> journals, temporaries;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!IsTemporary(name))
            continue;
        if (name.ends_with(kJournalEnd))
            journals.push_back(it->path());
        else if (name.ends_with(kTemporaryEnd))
            temporaries.push_back(it->path());
        // A kept old file is only ever named by a journal: it goes with its set.
    }
    // Oldest first, as they were written (the counter follows the process id in the name).
    std::sort(journals.begin(), journals.end());
    std::set<std::string> running; // temporary files of sets still being saved
    for (const fs::path& journal : journals) {
        int fd = -1;
        const Holder holder = TryLock(journal.string(), fd);
        std::vector<Entry> entries;
        if (holder != Holder::Dead) {
            if (holder == Holder::Unknown)
                Log::Line() << "Cannot tell whether the save of " << journal.string() << " still runs; it is left";
            const int read = ::open(journal.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            if (read >= 0 && ReadJournal(read, journal, entries))
                for (const Entry& entry : entries)
                    running.insert(fs::path(entry.temporary).lexically_normal().string());
            if (read >= 0)
                ::close(read);
            continue;
        }
        if (!ReadJournal(fd, journal, entries)) {
            Log::Line() << "A save cut short left the journal " << journal.string()
                        << ", which does not read; it is removed";
        } else {
            std::string failure;
            size_t files = 0;
            const Result result = Apply(entries, failure, files);
            Tidy(entries);
            if (result == Result::Finished)
                Log::Line() << "Completed a save cut short: " << files << " files of " << journal.string();
            else if (result == Result::Undone)
                Log::Line() << "Put back the old files of a save cut short (" << journal.string() << "): " << failure;
            else if (result == Result::Changed)
                Log::Line() << "A save cut short is left as it is (" << journal.string() << "): " << failure
                            << "; the newer file is kept";
            else
                Log::Line() << "A save cut short could not be finished nor undone (" << journal.string()
                            << "): " << failure << "; it is tried again at the next start";
            if (result == Result::Stuck) {
                ::close(fd);
                continue;
            }
        }
        ::unlink(journal.c_str());
        SyncFolder(journal.string());
        ::close(fd);
    }
    size_t removed = 0;
    for (const fs::path& temporary : temporaries) {
        if (running.count(temporary.lexically_normal().string()) != 0)
            continue;
        int fd = -1;
        if (TryLock(temporary.string(), fd) != Holder::Dead)
            continue;
        removed += ::unlink(temporary.c_str()) == 0 ? 1 : 0;
        ::close(fd);
    }
    if (removed != 0)
        Log::Line() << "Removed " << removed << " temporary files of saves cut short below " << folder;
}

} // namespace SaveFile
