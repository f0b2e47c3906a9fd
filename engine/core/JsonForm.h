#pragma once
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>

#include <string_view>

// Saving an edit into a content file that a person wrote: what did not change keeps the words and
// the number forms of the file, and a file whose meaning did not change is not written at all.
namespace JsonForm {

using Allocator = rapidjson::Document::AllocatorType;

// Merges an edit into a file. `file` is the file as it is on disk; `base` what the program writes for
// the file as it read it; `now` what it writes for what it holds now. Where `now` means what `base`
// meant, `out` keeps `file` as it is (keys the program never writes too); where it differs, `out`
// takes the value of `now`, a whole number staying a whole number where the file had one. Lists of
// objects with a "type" are matched by type, in order; other lists by place. True when `out` is the
// same as `file`: there is nothing to write.
bool Merge(const rapidjson::Value& file, const rapidjson::Value& base, const rapidjson::Value& now,
           rapidjson::Value& out, Allocator& allocator);

// Numbers equal as the engine holds them (whole numbers exactly, others as floats), strings, flags,
// lists and objects (in any key order) equal member by member.
bool Same(const rapidjson::Value& a, const rapidjson::Value& b);

// The text of a content file: four-space indentation, each list on one line when `oneLineLists`,
// numbers in their shortest form, a newline at the end. False when the value cannot be written.
bool Text(const rapidjson::Value& value, rapidjson::StringBuffer& text, bool oneLineLists);

// The text of `value` written over `original`, the file's text as it is: what did not change is copied
// byte for byte, a changed value is written in its place, and added members take the indentation and
// line style of their neighbours. Where `original` cannot be followed, or the result would not read
// back as `value`, the whole file in the `Text` form. False when the value cannot be written.
bool Patch(std::string_view original, const rapidjson::Value& value, rapidjson::StringBuffer& text, bool oneLineLists);

} // namespace JsonForm
