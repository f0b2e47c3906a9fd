/*
 * Replaces a single file by renaming a finished temporary over it, and checks JSON text before it
 * gets that far. WriteJson and JsonChange share this check; the first saves at once, the second
 * only queues the text for a set. The number writers keep non-finite values out of the text.
 */
#include "core/SaveFile.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <set>

#include <rapidjson/document.h>

#include "core/Log.h"
#include "core/SaveSteps.h"

using namespace SaveSteps;

namespace SaveFile {

namespace {

// Whether a JSON writer's text may be saved: complete and reading back as JSON.
bool SavableJson(const rapidjson::StringBuffer& text, bool complete, Report& report) {
    if (!complete)
        return report.Keep("the JSON text is incomplete");
    rapidjson::Document check;
    // Parsed again because a writer can report success for text that is not valid JSON, for
    // instance after a raw value.
    check.Parse(text.GetString(), text.GetSize());
    if (check.HasParseError())
        return report.Keep("the JSON text does not read back");
    return true;
}

} // namespace

bool Write(const std::string& path, std::string_view text, Report& report) {
    std::string temporary;
    int fd = -1;
    if (!WriteTemporary(path, text, temporary, fd, report))
        return false;
    Step("rename");
    // The rename swaps the whole file in one step, so a reader sees the old text or the new, never
    // a part. The descriptor stays open until after it, as closing would drop the lock that marks
    // the save as running.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        // Saved at once, since unlink and close may overwrite errno.
        const int error = errno;
        ::unlink(temporary.c_str());
        ::close(fd);
        return report.Keep("cannot replace the file: " + ErrorText(error));
    }
    ::close(fd);
    // The new file is already in place here, so the save counts as done whatever the folder sync
    // meets.
    SyncFolder(path, "Saved \"" + path + "\"");
    return true;
}

bool JsonChange(const std::string& path, const rapidjson::StringBuffer& text, bool complete, std::vector<Change>& set,
                Report& report) {
    if (!SavableJson(text, complete, report))
        return false;
    // The text is copied, so the caller may reuse the buffer; nothing touches the disk yet.
    set.push_back({path, std::string(text.GetString(), text.GetSize()), false});
    return true;
}

bool IsTemporary(std::string_view fileName) {
    // One length serves all three endings, so they must be equally long for journals and kept old
    // files to be recognised.
    if (fileName.size() != kPrefix.size() + kDigits + kTemporaryEnd.size() || !fileName.starts_with(kPrefix))
        return false;
    for (char c : fileName.substr(kPrefix.size(), kDigits))
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return fileName.ends_with(kTemporaryEnd) || fileName.ends_with(kJournalEnd) || fileName.ends_with(kOldEnd);
}

bool WriteJson(const std::string& path, const rapidjson::StringBuffer& text, bool complete, Report& report) {
    if (!SavableJson(text, complete, report))
        return false;
    return Write(path, std::string_view(text.GetString(), text.GetSize()), report);
}

void EndLine(rapidjson::StringBuffer& text) { text.Put('\n'); }

bool Double(JsonWriter& writer, double value, std::string_view field) {
    if (std::isfinite(value))
        return writer.Double(value);
    static std::mutex lock;
    static std::set<std::string, std::less<>> logged;
    {
        std::lock_guard guard(lock);
        // insert reports true only for a name not seen before, which limits the log to one line
        // per field.
        if (logged.insert(std::string(field)).second)
            Log::Line() << "Save: \"" << field << "\" is not a finite number; 0 is written";
    }
    return writer.Double(0.0);
}

bool Double(JsonWriter& writer, float value, std::string_view field) {
    if (!std::isfinite(value))
        return Double(writer, static_cast<double>(value), field);
    // The shortest decimal that reads back as this float (0.85, not 0.8500000238418579), written in
    // the writer's own number format.
    char digits[32];
    // One byte is held back for the terminator, which to_chars does not write and strtod needs.
    const auto written = std::to_chars(digits, digits + sizeof(digits) - 1, value);
    *written.ptr = '\0';
    return writer.Double(std::strtod(digits, nullptr));
}

} // namespace SaveFile
