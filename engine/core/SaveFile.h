#pragma once
#include <string>
#include <string_view>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

// The one way files are saved: a new temporary file beside the target (a unique name, created
// exclusively, never through a link), written, flushed and synced, then renamed over the target and
// the folder synced. On any failure the old file stays as it was and the temporary file is removed.
namespace SaveFile {

using JsonWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// Replaces the file at `path` with `text`. False on failure, with the reason in `reason`.
bool Write(const std::string& path, std::string_view text, std::string* reason = nullptr);

// Saves the text of a JSON writer. `complete` is the writer's result: every call succeeded and
// IsComplete() holds. Text that is not complete, or does not read back as JSON, is never written.
bool WriteJson(const std::string& path, const rapidjson::StringBuffer& text, bool complete,
               std::string* reason = nullptr);

// Ends a finished JSON text with a newline, as every text file of the game's content ends.
void EndLine(rapidjson::StringBuffer& text);

// Writes `value` as a JSON number; a value that is not finite is written as 0, with one line per
// field name for the whole run. Gives the writer's result.
bool Double(JsonWriter& writer, double value, std::string_view field);
// The same for a float, written as the shortest number that reads back as that float.
bool Double(JsonWriter& writer, float value, std::string_view field);

// Tests replace the call that syncs a file or folder to the disk (fsync) to see a failing disk;
// null restores it.
using SyncCall = int (*)(int fd);
void SetSyncForTests(SyncCall call);

} // namespace SaveFile
