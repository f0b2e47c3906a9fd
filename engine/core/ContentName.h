#pragma once
#include <string>
#include <string_view>

#include "core/Report.h"

// Names that content files give for other content files (archetypes, layers, packages, textures,
// sprite sheets, animations, shaders) become part of a path. Every loader checks them here: only a
// plain name is accepted, so no file can lead outside its folder.
namespace ContentName {

// Not empty, no blank at either end, no "/" or "\\" (hence not absolute), no "..", no control character (below U+0020,
// or U+007F: a NUL would cut the name short where it becomes a path, a line break would split a line).
bool IsPlain(std::string_view name);

// The name as a log line shows it: each control character written as \u00XX.
std::string Shown(std::string_view name);

// IsPlain, with one line in `report` for a refused name: `what` says what the name is for, `file`
// (when not empty) where it was read.
bool Accept(std::string_view name, std::string_view what, std::string_view file, Report& report);

// The longest file name, in bytes, the file systems the game runs on take.
constexpr size_t kLongestFileName = 255;

// Accept, and `longestFile` (the longest file name made of the name, its extension included) fits
// that limit; one line in `report` for a name that does not.
bool AcceptFile(std::string_view name, std::string_view longestFile, std::string_view what, std::string_view file,
                Report& report);

// For a path below "Data" (relative to the working folder): whether it still lies inside Data once
// every link on it is followed, its folders' and its own, a link whose target does not exist yet
// included. Otherwise false, `report` keeping the reason. Other paths pass.
bool StaysInData(const std::string& path, Report& report);

// StaysInData, with one line in `report` for a path that leads out: `doing` says what is not done
// there ("read", "written", "removed", "listed").
bool KeptInData(const std::string& path, std::string_view doing, Report& report);

// Whether the entry at `path` is itself a link (never what it leads to).
bool IsLink(const std::string& path);

} // namespace ContentName
