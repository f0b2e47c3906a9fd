#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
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
// back. `report` keeps why the set did not finish; `files` counts the files changed.
Result Apply(const std::vector<Entry>& entries, Report& report, size_t& files) {
    std::vector<State> states;
    for (const Entry& entry : entries) {
        states.push_back(StateOf(entry));
        if (states.back() == State::Changed) {
            report.Keep(entry.target + " changed after the save began");
            return Result::Changed;
        }
    }
    for (size_t i = 0; i < entries.size() && !report.Failed(); ++i) {
        const Entry& entry = entries[i];
        if (states[i] != State::Old || !entry.before.exists || StampOf(entry.backup) == entry.before)
            continue;
        // Whatever holds the backup's name already is not this set's: it is never replaced.
        Step("link");
        if (::link(entry.target.c_str(), entry.backup.c_str()) != 0)
            report.Keep("cannot keep the old " + entry.target + ": " + ErrorText(errno));
        else if (!(StampOf(entry.backup) == entry.before))
            report.Keep(entry.target + " changed after the save began");
    }
    for (size_t i = 0; i < entries.size() && !report.Failed(); ++i) {
        const Entry& entry = entries[i];
        if (states[i] != State::Old)
            continue;
        const bool removal = entry.temporary.empty();
        Step(removal ? "remove" : "rename");
        const bool done = removal ? ::unlink(entry.target.c_str()) == 0 || errno == ENOENT
                                  : ::rename(entry.temporary.c_str(), entry.target.c_str()) == 0;
        if (!done) {
            report.Keep(std::string(removal ? "cannot remove " : "cannot replace ") + entry.target + ": " +
                        ErrorText(errno));
            break;
        }
        states[i] = State::New;
        ++files;
    }
    if (!report.Failed())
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

// A path as the lines name it, and as journals are compared by.
std::string Normal(const std::string& path) { return fs::path(path).lexically_normal().string(); }

// The files of a set as the lines name them: the first target and how many more.
std::string SetName(const std::vector<Entry>& entries) {
    if (entries.empty())
        return "no file";
    std::string name = "\"" + entries.front().target + "\"";
    if (entries.size() > 1)
        name += " and " + std::to_string(entries.size() - 1) + " more files";
    return name;
}

// What a set came to, for the lines about it.
std::string Done(Result result, const std::string& files) {
    switch (result) {
    case Result::Finished:
        return "Saved " + files;
    case Result::Undone:
        return "Put back the old " + files;
    case Result::Changed:
        return "Kept the newer " + files;
    case Result::Stuck:
        break;
    }
    return "Could not finish the save of " + files;
}

// Syncs every folder of the set, then removes what is left of it (kept old files, temporary files),
// but never a file that another journal names too (`namedElsewhere`).
void Tidy(const std::vector<Entry>& entries, Result result,
          const std::function<bool(const std::string&)>& namedElsewhere) {
    std::set<std::string> folders;
    for (const Entry& entry : entries)
        if (folders.insert(Folder(entry.target)).second)
            SyncFolder(entry.target, Done(result, "\"" + entry.target + "\""));
    for (const Entry& entry : entries) {
        for (const std::string* leftover : {&entry.backup, &entry.temporary})
            if (!leftover->empty() && ::access(leftover->c_str(), F_OK) == 0 && !namedElsewhere(Normal(*leftover))) {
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

// Writes the journal of a set beside `first` under a fresh name (given in `journal`), synced, and
// keeps it locked in `fd`. The journal is linked in place, never renamed over a file of that name.
bool WriteJournal(const std::string& first, const std::vector<Entry>& entries, std::string& journal, int& fd,
                  Report& report) {
    // Made beside `first` under a journal's name, never through `first` itself (a link removed by
    // the set leads elsewhere).
    std::string temporary;
    if (!WriteTemporary(FreshName(first, kJournalEnd), JournalText(entries, Folder(first)), temporary, fd, report))
        return false;
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        journal = FreshName(first, kJournalEnd);
        Step("link");
        error = ::link(temporary.c_str(), journal.c_str()) == 0 ? 0 : errno;
    }
    Step("remove");
    ::unlink(temporary.c_str());
    if (error != 0) {
        ::close(fd);
        fd = -1;
        return report.Keep("cannot link the journal in place: " + ErrorText(error));
    }
    SyncFolder(journal, "Saving " + SetName(entries), "the folder of its journal");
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
        Report out;
        // A removal takes the entry itself, a link too; only its folder must not lead out.
        if (change.remove && !ContentName::StaysInData(fs::path(change.path).parent_path().string(), out)) {
            dropAll();
            return report.Keep(change.path + ": " + out.Text() + "; nothing is removed there");
        }
        if (!change.remove) {
            Report why;
            int fd = -1;
            struct stat info;
            if (::lstat(change.path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
                why.Keep("cannot replace the file: " + change.path + " is a folder");
            else if (WriteTemporary(change.path, change.text, entry.temporary, fd, why)) {
                locks.push_back(fd);
                entry.after = StampOf(fd);
            }
            if (why.Failed()) {
                dropAll();
                return report.Keep(changes.size() == 1 ? why.Text() : change.path + ": " + why.Text());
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
        SyncFolder(entries[0].target, "Saved \"" + entries[0].target + "\"");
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
    std::string journal;
    Report why;
    int journalLock = -1;
    if (!WriteJournal(changes.front().path, entries, journal, journalLock, why)) {
        dropAll();
        return report.Keep("nothing saved: cannot write the journal beside " + changes.front().path + ": " +
                           why.Text());
    }
    locks.push_back(journalLock);
    Report failure;
    size_t files = 0;
    const Result result = Apply(entries, failure, files);
    if (result == Result::Stuck) {
        // The journal names the old files still kept: they stay for the next start.
        CloseAll(locks);
        return report.Keep(failure.Text() + "; some old files could not be put back: the save is finished or undone at "
                                            "the next start");
    }
    Tidy(entries, result, [](const std::string&) { return false; });
    Step("remove");
    ::unlink(journal.c_str());
    SyncFolder(journal, Done(result, SetName(entries)), "the removal of its journal");
    CloseAll(locks);
    if (result != Result::Finished)
        return report.Keep("nothing saved, the old files are kept: " + failure.Text());
    return true;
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
    // Newest first: a save made over a killed one without a start between them saw that one's files
    // as they were left, so it is finished or undone first, back to them; the older one then finds
    // its own files again, or newer ones, which it leaves.
    std::sort(journals.begin(), journals.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename() > b.filename(); });
    struct Found {
        fs::path journal;
        Holder holder = Holder::Unknown;
        int fd = -1; // the lock of a dead save's journal
        bool read = false;
        std::vector<Entry> entries;
    };
    std::vector<Found> found;
    std::map<std::string, int> named; // how many journals name each temporary file and kept old file
    for (const fs::path& journal : journals) {
        Found f;
        f.journal = journal;
        f.holder = TryLock(journal.string(), f.fd);
        const int read = f.holder == Holder::Dead ? f.fd : ::open(journal.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        f.read = read >= 0 && ReadJournal(read, journal, f.entries);
        if (read >= 0 && read != f.fd)
            ::close(read);
        if (!f.read)
            f.entries.clear();
        for (const Entry& entry : f.entries)
            for (const std::string* name : {&entry.temporary, &entry.backup})
                if (!name->empty())
                    ++named[Normal(*name)];
        found.push_back(std::move(f));
    }
    const auto namedElsewhere = [&](const std::string& name) {
        const auto it = named.find(name);
        return it != named.end() && it->second > 1;
    };
    // A journal removed names nothing any more.
    const auto forget = [&](const Found& f) {
        for (const Entry& entry : f.entries)
            for (const std::string* name : {&entry.temporary, &entry.backup})
                if (!name->empty())
                    --named[Normal(*name)];
    };
    std::set<std::string> kept; // temporary files of sets whose journal stays
    const auto keep = [&](const Found& f) {
        for (const Entry& entry : f.entries)
            kept.insert(Normal(entry.temporary));
    };
    for (Found& f : found) {
        const std::string journal = f.journal.string();
        if (f.holder != Holder::Dead) {
            if (f.holder == Holder::Unknown)
                Log::Line() << "Cannot tell whether the save of " << journal << " still runs; it is left";
            keep(f);
            continue;
        }
        if (!f.read) {
            Log::Line() << "A save cut short left the journal " << journal << ", which does not read; it is removed";
            ::unlink(journal.c_str());
            SyncFolder(journal, "Removed the journal " + journal, "its folder");
            ::close(f.fd);
            continue;
        }
        Report failure;
        size_t files = 0;
        const Result result = Apply(f.entries, failure, files);
        if (result == Result::Finished)
            Log::Line() << "Completed a save cut short: " << files << " files of " << journal;
        else if (result == Result::Undone)
            Log::Line() << "Put back the old files of a save cut short (" << journal << "): " << failure.Text();
        else if (result == Result::Changed)
            Log::Line() << "A save cut short is left as it is (" << journal << "): " << failure.Text()
                        << "; the newer file is kept";
        else
            Log::Line() << "A save cut short could not be finished nor undone (" << journal << "): " << failure.Text()
                        << "; it is tried again at the next start";
        if (result == Result::Stuck) {
            keep(f);
            ::close(f.fd);
            continue;
        }
        Tidy(f.entries, result, namedElsewhere);
        ::unlink(journal.c_str());
        forget(f);
        SyncFolder(journal, Done(result, SetName(f.entries)), "the removal of its journal");
        ::close(f.fd);
    }
    size_t removed = 0;
    for (const fs::path& temporary : temporaries) {
        if (kept.count(temporary.lexically_normal().string()) != 0)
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
