#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "core/Report.h"

// The one way files are saved: a new temporary file beside the target (a unique name of fixed
// length, created exclusively, never through a link), written, flushed and synced, then renamed over
// the target and the folder synced. On any failure the old file stays as it was and the temporary
// file is removed.
namespace SaveFile {

using JsonWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// Replaces the file at `path` with `text`. False on failure, with the reason kept in `report` (not
// written to the log: the caller's line says what was not saved).
bool Write(const std::string& path, std::string_view text, Report& report);

// Saves the text of a JSON writer. `complete` is the writer's result: every call succeeded and
// IsComplete() holds. Text that is not complete, or does not read back as JSON, is never written.
bool WriteJson(const std::string& path, const rapidjson::StringBuffer& text, bool complete, Report& report);

// One file of a set: its new text, or, with `remove`, the file is taken away.
struct Change {
    std::string path;
    std::string text;
    bool remove = false;
};

// Saves files that belong together, all or nothing, also when the process dies at any moment: every
// new text goes to a temporary file first; then a journal naming the renames (and removals) and what
// each target was is written beside the first file; the old files are kept under a second name, and
// only then are the files renamed. A rename or removal that fails puts the old files back. The saving
// process holds a lock on its temporary files and journal for the whole save, which the system drops
// when the process dies. False, with the reason saying what is on disk kept in `report`, when the set
// was not saved.
bool WriteSet(const std::vector<Change>& changes, Report& report);

// The text of a JSON writer as a change of a set: false, with the reason kept in `report`, when
// `complete` is false or the text does not read back as JSON.
bool JsonChange(const std::string& path, const rapidjson::StringBuffer& text, bool complete, std::vector<Change>& set,
                Report& report);

// At start: completes every set whose journal a killed save left below `folder` (or puts its old
// files back when it cannot be completed; a set whose files changed after its journal was written is
// left as it is) and removes the temporary files of killed saves there. Journals are taken newest
// first (a save may have been made over a killed one before any start), and no file that another
// journal names is removed. A save still running, in this or another process, holds its lock and is
// left alone. One line for each set and one for the files removed.
void Recover(const std::string& folder);

// Whether `fileName` (a name without folder) is that of a temporary file, journal or kept old file
// of a save.
bool IsTemporary(std::string_view fileName);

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

// Tests see every step of a save that changes the disk (each write, sync, link, rename and removal)
// before it is made, to end the process there; null removes the call.
using StepCall = void (*)(const char* step);
void SetStepForTests(StepCall call);

} // namespace SaveFile
