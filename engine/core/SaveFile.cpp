#include "core/SaveFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <set>

#include <rapidjson/document.h>
#include <rapidjson/writer.h>

#include "core/ContentName.h"

namespace fs = std::filesystem;

namespace SaveFile {

namespace {

std::atomic<SyncCall> gSync{nullptr};

int Sync(int fd) {
    SyncCall call = gSync.load();
    return call != nullptr ? call(fd) : ::fsync(fd);
}

std::string ErrorText(int error) { return std::strerror(error); }

bool Fail(std::string* reason, std::string text) {
    if (reason != nullptr)
        *reason = std::move(text);
    return false;
}

// Temporary files and journals have names of one length whatever the target's name, so a target
// name as long as the system allows still gets one: "." + "qs" + 8 hex digits of the process id +
// 8 of a counter + ".tmp" (or ".set" for a journal).
constexpr std::string_view kPrefix = ".qs";
constexpr size_t kDigits = 16;
constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr std::string_view kJournalEnd = ".set";

std::string Folder(const std::string& path) {
    fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

std::string FreshName(const std::string& path, std::string_view end) {
    static std::atomic<unsigned> counter{0};
    char digits[kDigits + 1];
    std::snprintf(digits, sizeof(digits), "%08x%08x", static_cast<unsigned>(::getpid()), counter.fetch_add(1));
    return (fs::path(Folder(path)) / (std::string(kPrefix) + digits + std::string(end))).string();
}

// Creates a new temporary file beside `path`; -1 (errno set) when none can be made.
int CreateTemporary(const std::string& path, std::string& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = FreshName(path, kTemporaryEnd);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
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
        done += static_cast<size_t>(written);
    }
    return true;
}

// Whether a JSON writer's text may be saved: complete and reading back as JSON.
bool SavableJson(const rapidjson::StringBuffer& text, bool complete, std::string* reason) {
    if (!complete)
        return Fail(reason, "the JSON text is incomplete");
    rapidjson::Document check;
    check.Parse(text.GetString(), text.GetSize());
    if (check.HasParseError())
        return Fail(reason, "the JSON text does not read back");
    return true;
}

// Syncs the folder that holds `path`, which has just been replaced or removed.
void SyncFolder(const std::string& path) {
    const std::string folder = Folder(path);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || Sync(fd) != 0)
        std::cout << "Saved \"" << path << "\", but its folder could not be synced: " << ErrorText(errno) << std::endl;
    if (fd >= 0)
        ::close(fd);
}

// Writes `text` to a new synced temporary file beside `path`.
bool WriteTemporary(const std::string& path, std::string_view text, std::string& temporary, std::string& why) {
    if (!ContentName::StaysInData(path, why))
        return false;
    const int fd = CreateTemporary(path, temporary);
    if (fd < 0) {
        why = "cannot create a temporary file: " + ErrorText(errno);
        return false;
    }
    int error = 0;
    const char* step = nullptr;
    if (!WriteAll(fd, text)) {
        error = errno;
        step = "write";
    } else if (Sync(fd) != 0) {
        error = errno;
        step = "sync";
    }
    if (::close(fd) != 0 && step == nullptr) {
        error = errno;
        step = "close";
    }
    if (step == nullptr)
        return true;
    ::unlink(temporary.c_str());
    why = std::string("cannot ") + step + " the temporary file: " + ErrorText(error);
    return false;
}

// A path as the journal in `folder` names it: relative to that folder when it can be.
std::string Relative(const std::string& path, const fs::path& folder) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec).lexically_normal();
    const fs::path base = fs::absolute(folder, ec).lexically_normal();
    const fs::path relative = absolute.lexically_relative(base);
    return relative.empty() ? absolute.string() : relative.string();
}

struct Rename {
    std::string temporary;
    std::string target;
};

std::string JournalText(const std::vector<Rename>& renames, const std::vector<std::string>& removals,
                        const fs::path& folder) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> json(buffer);
    auto string = [&](const std::string& path) {
        const std::string relative = Relative(path, folder);
        json.String(relative.data(), static_cast<rapidjson::SizeType>(relative.size()));
    };
    json.StartObject();
    json.Key("rename");
    json.StartArray();
    for (const Rename& rename : renames) {
        json.StartArray();
        string(rename.temporary);
        string(rename.target);
        json.EndArray();
    }
    json.EndArray();
    json.Key("remove");
    json.StartArray();
    for (const std::string& path : removals)
        string(path);
    json.EndArray();
    json.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Whether the process that made a temporary file or journal may still be saving.
bool MayBeRunning(std::string_view fileName) {
    unsigned pid = 0;
    const char* digits = fileName.data() + kPrefix.size();
    std::from_chars(digits, digits + 8, pid, 16);
    if (pid == static_cast<unsigned>(::getpid()))
        return true;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

// Carries out the renames and removals a journal names; false when it does not read.
bool Complete(const fs::path& journal, size_t& files) {
    std::string text;
    {
        std::FILE* file = std::fopen(journal.c_str(), "rb");
        if (file == nullptr)
            return false;
        char chunk[4096];
        size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
            text.append(chunk, got);
        std::fclose(file);
    }
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("rename") || !doc["rename"].IsArray() ||
        !doc.HasMember("remove") || !doc["remove"].IsArray())
        return false;
    const fs::path folder = journal.parent_path();
    auto pathOf = [&](const rapidjson::Value& value) {
        return folder / std::string(value.GetString(), value.GetStringLength());
    };
    std::set<std::string> touched;
    for (const auto& pair : doc["rename"].GetArray()) {
        if (!pair.IsArray() || pair.Size() != 2 || !pair[0].IsString() || !pair[1].IsString())
            return false;
        const fs::path from = pathOf(pair[0]);
        const fs::path to = pathOf(pair[1]);
        struct stat info;
        if (::lstat(from.c_str(), &info) == 0 && ::rename(from.c_str(), to.c_str()) == 0)
            ++files;
        touched.insert(to.string());
    }
    for (const auto& path : doc["remove"].GetArray()) {
        if (!path.IsString())
            return false;
        const fs::path gone = pathOf(path);
        if (::unlink(gone.c_str()) == 0)
            ++files;
        touched.insert(gone.string());
    }
    for (const std::string& path : touched)
        SyncFolder(path);
    return true;
}

} // namespace

bool Write(const std::string& path, std::string_view text, std::string* reason) {
    std::string temporary, why;
    if (!WriteTemporary(path, text, temporary, why))
        return Fail(reason, why);
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return Fail(reason, "cannot replace the file: " + ErrorText(error));
    }
    SyncFolder(path);
    return true;
}

bool WriteSet(const std::vector<Change>& changes, std::string* reason) {
    std::vector<Rename> renames;
    std::vector<std::string> removals;
    auto dropAll = [&renames] {
        for (const Rename& rename : renames)
            ::unlink(rename.temporary.c_str());
    };
    for (const Change& change : changes) {
        if (change.remove) {
            removals.push_back(change.path);
            continue;
        }
        std::string temporary, why;
        struct stat info;
        if (::lstat(change.path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            why = "cannot replace the file: " + change.path + " is a folder";
        else if (WriteTemporary(change.path, change.text, temporary, why))
            renames.push_back({temporary, change.path});
        if (!why.empty()) {
            dropAll();
            return Fail(reason, changes.size() == 1 ? why : change.path + ": " + why);
        }
    }
    if (renames.size() + removals.size() == 1 && removals.empty()) {
        // One file: its rename alone is atomic.
        if (::rename(renames[0].temporary.c_str(), renames[0].target.c_str()) != 0) {
            const int error = errno;
            dropAll();
            return Fail(reason, "cannot replace the file: " + ErrorText(error));
        }
        SyncFolder(renames[0].target);
        return true;
    }
    if (changes.empty())
        return true;
    // The journal is the point of no return: once it is there the set is completed, here or at the
    // next start.
    const std::string journal = FreshName(changes.front().path, kJournalEnd);
    std::string why;
    if (!Write(journal, JournalText(renames, removals, Folder(journal)), &why)) {
        dropAll();
        return Fail(reason, "cannot write the journal " + journal + ": " + why);
    }
    std::string failure;
    for (const Rename& rename : renames)
        if (::rename(rename.temporary.c_str(), rename.target.c_str()) != 0 && failure.empty())
            failure = "cannot replace " + rename.target + ": " + ErrorText(errno);
    for (const std::string& path : removals)
        if (::unlink(path.c_str()) != 0 && errno != ENOENT && failure.empty())
            failure = "cannot remove " + path + ": " + ErrorText(errno);
    std::set<std::string> folders;
    for (const Change& change : changes)
        if (folders.insert(Folder(change.path)).second)
            SyncFolder(change.path);
    if (!failure.empty())
        return Fail(reason, failure + "; the save is completed at the next start");
    ::unlink(journal.c_str());
    SyncFolder(journal);
    return true;
}

bool JsonChange(const std::string& path, const rapidjson::StringBuffer& text, bool complete, std::vector<Change>& set,
                std::string* reason) {
    if (!SavableJson(text, complete, reason))
        return false;
    set.push_back({path, std::string(text.GetString(), text.GetSize()), false});
    return true;
}

bool IsTemporary(std::string_view fileName) {
    if (fileName.size() != kPrefix.size() + kDigits + kTemporaryEnd.size() || !fileName.starts_with(kPrefix))
        return false;
    for (char c : fileName.substr(kPrefix.size(), kDigits))
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return fileName.ends_with(kTemporaryEnd) || fileName.ends_with(kJournalEnd);
}

void Recover(const std::string& folder) {
    std::vector<fs::path> journals, temporaries;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!IsTemporary(name) || MayBeRunning(name))
            continue;
        (name.ends_with(kJournalEnd) ? journals : temporaries).push_back(it->path());
    }
    // Oldest first, as they were written (the counter follows the process id in the name).
    std::sort(journals.begin(), journals.end());
    for (const fs::path& journal : journals) {
        size_t files = 0;
        if (Complete(journal, files))
            std::cout << "Completed a save cut short: " << files << " files of " << journal.string() << std::endl;
        else
            std::cout << "A save cut short left the journal " << journal.string()
                      << ", which does not read; it is removed" << std::endl;
        ::unlink(journal.c_str());
        SyncFolder(journal.string());
    }
    size_t removed = 0;
    for (const fs::path& temporary : temporaries)
        removed += ::unlink(temporary.c_str()) == 0 ? 1 : 0;
    if (removed != 0)
        std::cout << "Removed " << removed << " temporary files of saves cut short below " << folder << std::endl;
}

bool WriteJson(const std::string& path, const rapidjson::StringBuffer& text, bool complete, std::string* reason) {
    if (!SavableJson(text, complete, reason))
        return false;
    return Write(path, std::string_view(text.GetString(), text.GetSize()), reason);
}

void EndLine(rapidjson::StringBuffer& text) { text.Put('\n'); }

bool Double(JsonWriter& writer, double value, std::string_view field) {
    if (std::isfinite(value))
        return writer.Double(value);
    static std::mutex lock;
    static std::set<std::string, std::less<>> logged;
    {
        std::lock_guard guard(lock);
        if (logged.insert(std::string(field)).second)
            std::cout << "Save: \"" << field << "\" is not a finite number; 0 is written" << std::endl;
    }
    return writer.Double(0.0);
}

bool Double(JsonWriter& writer, float value, std::string_view field) {
    if (!std::isfinite(value))
        return Double(writer, static_cast<double>(value), field);
    // The shortest decimal that reads back as this float (0.85, not 0.8500000238418579), written in
    // the writer's own number format.
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof(digits) - 1, value);
    *written.ptr = '\0';
    return writer.Double(std::strtod(digits, nullptr));
}

void SetSyncForTests(SyncCall call) { gSync.store(call); }

} // namespace SaveFile
