#include "core/SaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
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

// Creates a new temporary file beside `path`; -1 (errno set) when none can be made.
int CreateTemporary(const std::string& path, std::string& temporary) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path + "." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1)) + ".tmp";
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

void SyncFolder(const std::string& path) {
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty())
        folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || Sync(fd) != 0)
        std::cout << "Saved \"" << path << "\", but its folder could not be synced: " << ErrorText(errno)
                  << std::endl;
    if (fd >= 0)
        ::close(fd);
}

} // namespace

bool Write(const std::string& path, std::string_view text, std::string* reason) {
    std::string temporary;
    const int fd = CreateTemporary(path, temporary);
    if (fd < 0)
        return Fail(reason, "cannot create a temporary file: " + ErrorText(errno));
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
    if (step != nullptr) {
        ::unlink(temporary.c_str());
        return Fail(reason, std::string("cannot ") + step + " the temporary file: " + ErrorText(error));
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
        ::unlink(temporary.c_str());
        return Fail(reason, "cannot replace the file: " + ErrorText(error));
    }
    SyncFolder(path);
    return true;
}

bool WriteJson(const std::string& path, const rapidjson::StringBuffer& text, bool complete, std::string* reason) {
    if (!complete)
        return Fail(reason, "the JSON text is incomplete");
    rapidjson::Document check;
    check.Parse(text.GetString(), text.GetSize());
    if (check.HasParseError())
        return Fail(reason, "the JSON text does not read back");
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
