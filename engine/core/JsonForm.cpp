/*
 * Carries an edited JSON value back to its file while disturbing the file as little as possible.
 * Merge combines three values, the file's, what the program wrote before the edit and what it
 * writes now, and keeps the file's spelling, key order and extra keys where the edit changed
 * nothing. Patch works on text: it parses the original, scans it for the place of each value,
 * copies unchanged stretches and writes the changed ones in their neighbours' layout. When the
 * patched text does not read back as the value, Text writes the whole value afresh.
 */
#include "core/JsonForm.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <rapidjson/prettywriter.h>
#include <rapidjson/writer.h>

#include "core/JsonHelper.h"
#include "core/SaveFile.h"

namespace JsonForm {

namespace {

// Whole numbers are compared exactly: 16777216 and 16777217 differ here although they are the same
// float. Otherwise equality as floats is enough, so 0.1 in a file matches a float 0.1 that was
// widened to the double 0.10000000149.
bool SameNumber(const rapidjson::Value& a, const rapidjson::Value& b) {
    if (a.IsInt64() && b.IsInt64())
        return a.GetInt64() == b.GetInt64();
    const double x = a.GetDouble(), y = b.GetDouble();
    return x == y || static_cast<float>(x) == static_cast<float>(y);
}

// Null also when the value is no object, so the merge can pass kNull for a base that does not
// exist and find no members in it.
const rapidjson::Value* Member(const rapidjson::Value& object, const rapidjson::Value& name) {
    if (!object.IsObject())
        return nullptr;
    auto found = object.FindMember(name);
    return found != object.MemberEnd() ? &found->value : nullptr;
}

// Equal values. `spelled`: numbers spelled alike too (30 and 30.0 differ) and keys in the same order;
// otherwise numbers equal as the engine holds them and keys in any order.
bool Equal(const rapidjson::Value& a, const rapidjson::Value& b, bool spelled) {
    if (a.IsNumber() && b.IsNumber())
        return spelled ? a.IsDouble() == b.IsDouble() && a == b : SameNumber(a, b);
    if (a.GetType() != b.GetType())
        return false;
    if (a.IsObject()) {
        // Equal counts let the spelled walk step through both objects together without running
        // past the end of the second.
        if (a.MemberCount() != b.MemberCount())
            return false;
        for (auto i = a.MemberBegin(), j = b.MemberBegin(); i != a.MemberEnd(); ++i, ++j) {
            const rapidjson::Value* other = spelled ? (i->name == j->name ? &j->value : nullptr) : Member(b, i->name);
            if (other == nullptr || !Equal(i->value, *other, spelled))
                return false;
        }
        return true;
    }
    if (a.IsArray()) {
        if (a.Size() != b.Size())
            return false;
        for (rapidjson::SizeType i = 0; i < a.Size(); ++i)
            if (!Equal(a[i], b[i], spelled))
                return false;
        return true;
    }
    return a == b;
}

const rapidjson::Value kNull;

// Every element of the list is an object with a string "type".
bool TypedList(const rapidjson::Value& list) {
    if (!list.IsArray() || list.Empty())
        return false;
    for (const rapidjson::Value& element : list.GetArray())
        if (!element.IsObject() || !element.HasMember("type") || !element["type"].IsString())
            return false;
    return true;
}

// The `nth` element (from 0) of a typed list with that "type", or null.
const rapidjson::Value* NthOfType(const rapidjson::Value& list, const rapidjson::Value& type, int nth) {
    if (!TypedList(list))
        return nullptr;
    // `nth` counts down on elements of the wanted type only, since && skips the decrement for the
    // others.
    for (const rapidjson::Value& element : list.GetArray())
        if (element["type"] == type && nth-- == 0)
            return &element;
    return nullptr;
}

void MergeValue(const rapidjson::Value& file, const rapidjson::Value& base, const rapidjson::Value& now,
                rapidjson::Value& out, Allocator& allocator);

// Keys come out in the file's order, followed by new ones in the order of `now`. With file
// {"a":1,"x":2}, base {"a":1,"b":0} and now {"a":3,"b":0} the result is {"a":3,"x":2}: a was
// edited, x is not the program's, and b is unchanged and absent from the file.
void MergeObject(const rapidjson::Value& file, const rapidjson::Value& base, const rapidjson::Value& now,
                 rapidjson::Value& out, Allocator& allocator) {
    out.SetObject();
    for (const auto& member : file.GetObject()) {
        const rapidjson::Value* nowValue = Member(now, member.name);
        const rapidjson::Value* baseValue = Member(base, member.name);
        rapidjson::Value value;
        if (nowValue != nullptr)
            MergeValue(member.value, baseValue != nullptr ? *baseValue : kNull, *nowValue, value, allocator);
        else if (baseValue == nullptr)
            value.CopyFrom(member.value, allocator); // a key the program never writes: kept
        else
            continue; // written before, not now: gone
        out.AddMember(rapidjson::Value(member.name, allocator), value, allocator);
    }
    for (const auto& member : now.GetObject()) {
        if (Member(file, member.name) != nullptr)
            continue;
        // A key the file leaves out and the edit did not change (a default) stays out.
        const rapidjson::Value* baseValue = Member(base, member.name);
        if (baseValue != nullptr && Same(*baseValue, member.value))
            continue;
        out.AddMember(rapidjson::Value(member.name, allocator), rapidjson::Value(member.value, allocator), allocator);
    }
}

// `now` decides which elements there are and their order; the file's elements lend spelling and
// extra keys. Typed elements pair by type and occurrence: in A, B, A the last has nth = 1 and
// pairs with the second A of the file and of the base, wherever those stand. Untyped ones pair by
// position, and only while the file's list is as long as `now`; otherwise they are copied from
// `now`.
void MergeList(const rapidjson::Value& file, const rapidjson::Value& base, const rapidjson::Value& now,
               rapidjson::Value& out, Allocator& allocator) {
    out.SetArray();
    const bool typed = TypedList(now);
    std::vector<const rapidjson::Value*> seen;
    for (rapidjson::SizeType i = 0; i < now.Size(); ++i) {
        const rapidjson::Value& element = now[i];
        const rapidjson::Value* fileElement = nullptr;
        const rapidjson::Value* baseElement = nullptr;
        if (typed) {
            int nth = 0;
            for (const rapidjson::Value* type : seen)
                nth += *type == element["type"] ? 1 : 0;
            seen.push_back(&element["type"]);
            fileElement = NthOfType(file, element["type"], nth);
            baseElement = NthOfType(base, element["type"], nth);
        } else if (file.Size() == now.Size()) {
            fileElement = &file[i];
            baseElement = base.IsArray() && base.Size() == now.Size() ? &base[i] : nullptr;
        }
        rapidjson::Value value;
        if (fileElement != nullptr)
            MergeValue(*fileElement, baseElement != nullptr ? *baseElement : kNull, element, value, allocator);
        else
            value.CopyFrom(element, allocator);
        out.PushBack(value, allocator);
    }
}

// The edit is the difference between `base` and `now`. Without one the file's value is kept whole,
// even where it differs from both; with one, objects and lists are merged piece by piece and other
// values follow `now`.
void MergeValue(const rapidjson::Value& file, const rapidjson::Value& base, const rapidjson::Value& now,
                rapidjson::Value& out, Allocator& allocator) {
    if (Same(base, now)) {
        out.CopyFrom(file, allocator);
        return;
    }
    if (file.IsObject() && now.IsObject()) {
        MergeObject(file, base, now, out, allocator);
    } else if (file.IsArray() && now.IsArray()) {
        MergeList(file, base, now, out, allocator);
    } else if (file.IsNumber() && now.IsNumber()) {
        // A value equal to the file's keeps its spelling; a whole number stays one.
        const double value = now.GetDouble();
        // For a file's 5, an edit to 7.0 is written as 7 and one to 7.5 as 7.5. The bound lies
        // below 2^53, up to which a double holds each whole number exactly, so the cast loses
        // nothing.
        if (SameNumber(file, now))
            out.CopyFrom(file, allocator);
        else if (!file.IsDouble() && std::trunc(value) == value && std::fabs(value) < 9.0e15)
            out.SetInt64(static_cast<int64_t>(value));
        else
            out.CopyFrom(now, allocator);
    } else {
        out.CopyFrom(now, allocator);
    }
}

} // namespace

bool Same(const rapidjson::Value& a, const rapidjson::Value& b) { return Equal(a, b, false); }

// True when the result matches the file in spelling and key order too, which tells the caller that
// the merge changed nothing.
bool Merge(const rapidjson::Value& file, const rapidjson::Value& base, const rapidjson::Value& now,
           rapidjson::Value& out, Allocator& allocator) {
    MergeValue(file, base, now, out, allocator);
    return Equal(out, file, true);
}

namespace {

using Pretty = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

bool Scalar(const rapidjson::Value& value) { return !value.IsObject() && !value.IsArray(); }

// Writes the value; a list of plain values on one line when `oneLineLists`.
bool Put(const rapidjson::Value& value, Pretty& writer, bool oneLineLists) {
    // `ok` stands last in each && so that writing goes on after a failure and starts and ends stay
    // paired; the failure still reaches the result. By default rapidjson's writer refuses NaN and
    // infinity.
    bool ok = true;
    if (value.IsObject()) {
        ok = writer.StartObject();
        for (const auto& member : value.GetObject()) {
            ok = writer.Key(member.name.GetString(), member.name.GetStringLength()) && ok;
            ok = Put(member.value, writer, oneLineLists) && ok;
        }
        return writer.EndObject() && ok;
    }
    if (value.IsArray()) {
        // A flat list holds no other list, so the return to the default format below cannot cut
        // short the one-line format of an outer list. An empty list counts as flat.
        const bool flat = oneLineLists && std::all_of(value.Begin(), value.End(), Scalar);
        // Set once the list has its place in its parent, and unset once it is closed.
        ok = writer.StartArray();
        if (flat)
            writer.SetFormatOptions(rapidjson::kFormatSingleLineArray);
        for (const rapidjson::Value& element : value.GetArray())
            ok = Put(element, writer, oneLineLists) && ok;
        ok = writer.EndArray() && ok;
        writer.SetFormatOptions(rapidjson::kFormatDefault);
        return ok;
    }
    return value.Accept(writer);
}

} // namespace

bool Text(const rapidjson::Value& value, rapidjson::StringBuffer& text, bool oneLineLists) {
    Pretty writer(text);
    // Fresh relies on this indent of four spaces: it divides by four to find the level of each
    // line.
    writer.SetIndent(' ', 4);
    const bool ok = Put(value, writer, oneLineLists) && writer.IsComplete();
    SaveFile::EndLine(text);
    return ok;
}

} // namespace JsonForm

namespace JsonForm {

namespace {

// Where a value lies in the text; for a list or an object, where each element (and its key) lies.
struct Node {
    // Offsets into the text, `end` being one past the last character. For {"a": 1} the root runs
    // from 0 to 8, keys[0] is 1, keyEnds[0] is 4, colons[0] is 6 and items[0] runs from 6 to 7, so
    // keyEnds to colons spans the colon and its spacing.
    size_t begin = 0, end = 0;
    char kind = 0;                     // '{', '[', '"', or 's' for a number, a flag or null
    std::vector<size_t> keys, keyEnds; // where each member's key starts and ends (objects)
    std::vector<size_t> colons;        // where each member's value starts (objects)
    std::vector<Node> items;
};

// Follows the text's shape only; the parser has said it is JSON.
class Scanner {
public:
    explicit Scanner(std::string_view text) : mText(text) {}

    // Leaves mAt just past the value, so that the caller can go on from there. Items are added in
    // text order, which is also the order in which rapidjson keeps members and elements, so item i
    // of a node is member or element i of the parsed value. The depth limit bounds the recursion.
    bool Value(Node& node, int depth) {
        Space();
        if (mAt >= mText.size() || depth > 512)
            return false;
        node.begin = mAt;
        const char c = mText[mAt];
        bool ok = true;
        if (c == '{' || c == '[') {
            node.kind = c;
            ++mAt;
            Space();
            const char close = c == '{' ? '}' : ']';
            while (ok && mAt < mText.size() && mText[mAt] != close) {
                if (c == '{') {
                    node.keys.push_back(mAt);
                    ok = String();
                    node.keyEnds.push_back(mAt);
                    Space();
                    ok = ok && mAt < mText.size() && mText[mAt++] == ':';
                    Space();
                    node.colons.push_back(mAt);
                }
                node.items.emplace_back();
                ok = ok && Value(node.items.back(), depth + 1);
                Space();
                if (ok && mAt < mText.size() && mText[mAt] == ',') {
                    ++mAt;
                    Space();
                }
            }
            ok = ok && mAt < mText.size();
            ++mAt;
        } else if (c == '"') {
            node.kind = '"';
            ok = String();
        } else {
            node.kind = 's';
            while (mAt < mText.size() && std::strchr(",]} \t\r\n", mText[mAt]) == nullptr)
                ++mAt;
        }
        node.end = mAt;
        return ok;
    }

private:
    void Space() {
        // strchr also finds the terminating zero of its list, so without the last test a zero
        // character in the text would pass for a space.
        while (mAt < mText.size() && std::strchr(" \t\r\n", mText[mAt]) != nullptr && mText[mAt] != '\0')
            ++mAt;
    }
    bool String() {
        if (mAt >= mText.size() || mText[mAt] != '"')
            return false;
        for (++mAt; mAt < mText.size(); ++mAt) {
            // A backslash takes the next character with it, so an escaped quote does not end the
            // string.
            if (mText[mAt] == '\\')
                ++mAt;
            else if (mText[mAt] == '"')
                return ++mAt, true;
        }
        return false;
    }

    std::string_view mText;
    size_t mAt = 0;
};

// The smallest indentation a line of the text has: one step of the file's indentation.
std::string IndentStep(std::string_view text) {
    // One non-blank line that starts with a tab settles the step as a tab. With spaces the
    // shortest indentation wins, so lines at 2, 4 and 6 give 2. Without indented lines the step is
    // four spaces.
    std::string step;
    size_t line = 0;
    while (line < text.size()) {
        size_t next = text.find('\n', line);
        next = next == std::string_view::npos ? text.size() : next + 1;
        size_t end = line;
        while (end < next && (text[end] == ' ' || text[end] == '\t'))
            ++end;
        const bool blank = end == next || text[end] == '\n' || text[end] == '\r';
        if (end > line && !blank) {
            if (text[line] == '\t')
                return "\t";
            if (step.empty() || end - line < step.size())
                step.assign(end - line, ' ');
        }
        line = next;
    }
    return step.empty() ? std::string(4, ' ') : step;
}

// Walks the scanned nodes and the parsed old value side by side and appends the new text to `out`,
// copying from the original where it can. A step that returns false leaves `out` half written, and
// Patch then drops it. The original is held as a view, so it must outlive the patcher.
class Patcher {
public:
    Patcher(std::string_view text, std::string& out, bool oneLineLists)
        : mText(text), mOut(out), mStep(IndentStep(text)), mOneLineLists(oneLineLists) {}

    // Writes `now` where `node` (holding `was`) stood. False when the text does not follow `was`.
    bool Value(const Node& node, const rapidjson::Value& was, const rapidjson::Value& now) {
        if (!Follows(node, was))
            return false;
        // Spelled equality means that the old characters still serve: 1e2 stays 1e2 while the
        // value is the double 100.0.
        if (Equal(was, now, true)) {
            Copy(node.begin, node.end);
            return true;
        }
        // Members and Elements take their spacing from existing items, so a list or object that
        // was empty is written by Fresh instead.
        if (was.IsObject() && now.IsObject() && !node.items.empty())
            return Members(node, was, now);
        if (was.IsArray() && now.IsArray() && !node.items.empty())
            return Elements(node, was, now);
        return Fresh(now, LineIndent(node.begin), nullptr);
    }

private:
    bool Follows(const Node& node, const rapidjson::Value& was) const {
        // The equal counts checked here are what let the same index be used in the node and in the
        // parsed value afterwards.
        if (was.IsObject())
            return node.kind == '{' && node.items.size() == was.MemberCount();
        if (was.IsArray())
            return node.kind == '[' && node.items.size() == was.Size();
        return node.kind == (was.IsString() ? '"' : 's');
    }

    void Copy(size_t begin, size_t end) { mOut.append(mText.substr(begin, end - begin)); }

    // The whitespace that starts the line holding `at`.
    std::string LineIndent(size_t at) const {
        // On the first line rfind finds nothing, and npos + 1 wraps to 0, the start of the text.
        const size_t line = at == 0 ? 0 : mText.rfind('\n', at - 1) + 1;
        size_t end = line;
        while (end < at && (mText[end] == ' ' || mText[end] == '\t'))
            ++end;
        return std::string(mText.substr(line, end - line));
    }

    size_t Start(const Node& node, size_t item) const {
        return node.kind == '{' ? node.keys[item] : node.items[item].begin;
    }

    // The text between two elements where the element that was `item` now follows another.
    void Between(const Node& node, int item) {
        const size_t count = node.items.size();
        // The text before an item holds the comma and any line break and indentation. The first
        // item has only the opening bracket before it, so the last gap of the container is used in
        // its place. A single item has no gap at all: its lead after the bracket is reused with a
        // comma in front, or a comma and a space when the lead has no line break.
        if (item > 0) {
            Copy(node.items[item - 1].end, Start(node, item));
        } else if (count > 1) {
            Copy(node.items[count - 2].end, Start(node, count - 1));
        } else {
            const std::string lead(mText.substr(node.begin + 1, Start(node, 0) - node.begin - 1));
            mOut += lead.find('\n') != std::string::npos ? "," + lead : ", ";
        }
    }

    // Writes the list or object `node` with the elements of `now`; `match[k]` is the element of the
    // text that element k of `now` was, or -1 for one that is new.
    bool Container(const Node& node, const rapidjson::Value& was, const rapidjson::Value& now,
                   const std::vector<int>& match) {
        // `node` must have at least one item to take the spacing from. For [1, 2] becoming [1, 2,
        // 3], `match` is 0, 1, -1: the first two are copied, the gap before the 3 repeats the one
        // before the 2, and what followed the last old item closes the list.
        const bool object = node.kind == '{';
        if (match.empty()) {
            mOut += object ? "{}" : "[]";
            return true;
        }
        mOut += node.kind;
        Copy(node.begin + 1, Start(node, 0));
        // A new element is written as the last of the text's elements.
        const size_t sample = node.items.size() - 1;
        for (size_t k = 0; k < match.size(); ++k) {
            const int from = match[k];
            if (k > 0)
                Between(node, from >= 0 ? from : static_cast<int>(sample));
            const rapidjson::Value& value =
                object ? now.MemberBegin()[static_cast<rapidjson::SizeType>(k)].value : now[k];
            if (from >= 0) {
                const rapidjson::Value& before =
                    object ? was.MemberBegin()[static_cast<rapidjson::SizeType>(from)].value : was[from];
                if (object)
                    Copy(node.keys[from], node.colons[from]);
                if (!Value(node.items[from], before, value))
                    return false;
                continue;
            }
            if (object) {
                if (!Write(now.MemberBegin()[static_cast<rapidjson::SizeType>(k)].name))
                    return false;
                Copy(node.keyEnds[sample], node.colons[sample]);
            }
            if (!Fresh(value, LineIndent(Start(node, sample)), &node.items[sample]))
                return false;
        }
        Copy(node.items.back().end, node.end - 1);
        mOut += object ? '}' : ']';
        return true;
    }

    // The result has the key order of `now`; a key missing from it is dropped because no entry of
    // `match` names it. `used` lets an item be taken once, so repeated keys pair off in order.
    bool Members(const Node& node, const rapidjson::Value& was, const rapidjson::Value& now) {
        std::vector<int> match;
        std::vector<bool> used(node.items.size(), false);
        for (const auto& member : now.GetObject()) {
            int from = -1;
            for (rapidjson::SizeType j = 0; j < was.MemberCount() && from < 0; ++j)
                if (!used[j] && was.MemberBegin()[j].name == member.name)
                    from = static_cast<int>(j);
            if (from >= 0)
                used[from] = true;
            match.push_back(from);
        }
        return Container(node, was, now, match);
    }

    // Typed lists pair each element with the first unused one of its type, so an element that
    // moves takes its layout along: types A, B becoming B, A, A give 1, 0, -1. Other lists pair by
    // position, and elements past the old length are new.
    bool Elements(const Node& node, const rapidjson::Value& was, const rapidjson::Value& now) {
        std::vector<int> match;
        const bool typed = TypedList(was) && TypedList(now);
        std::vector<bool> used(node.items.size(), false);
        for (rapidjson::SizeType k = 0; k < now.Size(); ++k) {
            int from = -1;
            if (typed) {
                for (rapidjson::SizeType j = 0; j < was.Size() && from < 0; ++j)
                    if (!used[j] && was[j]["type"] == now[k]["type"])
                        from = static_cast<int>(j);
            } else if (k < was.Size()) {
                from = static_cast<int>(k);
            }
            if (from >= 0)
                used[from] = true;
            match.push_back(from);
        }
        return Container(node, was, now, match);
    }

    bool Write(const rapidjson::Value& value) {
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> writer(text);
        if (!value.Accept(writer))
            return false;
        mOut.append(text.GetString(), text.GetSize());
        return true;
    }

    // A value the text does not hold, written on a line indented by `indent`: on one line where
    // `like`, its neighbour, stands on one line; otherwise in the content form, indented as the file.
    bool Fresh(const rapidjson::Value& value, const std::string& indent, const Node* like) {
        if (!value.IsObject() && !value.IsArray())
            return Write(value);
        // With no line break in the neighbour's text the new value goes on one line as well, with
        // spaces inside its braces if the neighbour has one after its opening brace.
        if (like != nullptr && like->kind != 's' && like->kind != '"' &&
            mText.substr(like->begin, like->end - like->begin).find('\n') == std::string_view::npos)
            return OneLine(value, like->kind == '{' && mText[like->begin + 1] == ' ');
        rapidjson::StringBuffer text;
        if (!Text(value, text, mOneLineLists))
            return false;
        std::string_view lines(text.GetString(), text.GetSize());
        while (!lines.empty() && lines.back() == '\n')
            lines.remove_suffix(1);
        // The writer escapes line breaks inside strings, so each break found here starts a line of
        // the layout. The first line continues where the value stands and gets no indent. In a
        // file indented by 2, a line with 8 spaces is two levels deep: with an `indent` of 2 it
        // gets 2 + 2 * 2 = 6 spaces.
        for (size_t line = 0; line <= lines.size();) {
            size_t end = lines.find('\n', line);
            end = end == std::string_view::npos ? lines.size() : end;
            size_t spaces = line;
            while (spaces < end && lines[spaces] == ' ')
                ++spaces;
            if (line > 0) {
                mOut += '\n';
                mOut += indent;
                for (size_t step = 0; step < (spaces - line) / 4; ++step)
                    mOut += mStep;
            }
            mOut.append(lines.substr(spaces, end - spaces));
            line = end + 1;
        }
        return true;
    }

    // Padding applies to the braces of objects at each level and not to brackets; an empty object
    // is {} either way.
    bool OneLine(const rapidjson::Value& value, bool padded) {
        if (value.IsObject()) {
            if (value.ObjectEmpty())
                return mOut += "{}", true;
            mOut += padded ? "{ " : "{";
            for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member) {
                if (member != value.MemberBegin())
                    mOut += ", ";
                if (!Write(member->name))
                    return false;
                mOut += ": ";
                if (!OneLine(member->value, padded))
                    return false;
            }
            mOut += padded ? " }" : "}";
            return true;
        }
        if (value.IsArray()) {
            mOut += '[';
            for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
                if (i > 0)
                    mOut += ", ";
                if (!OneLine(value[i], padded))
                    return false;
            }
            mOut += ']';
            return true;
        }
        return Write(value);
    }

    std::string_view mText;
    std::string& mOut;
    std::string mStep;
    bool mOneLineLists;
};

} // namespace

bool Patch(std::string_view original, const rapidjson::Value& value, rapidjson::StringBuffer& text, bool oneLineLists) {
    rapidjson::Document was, back;
    Report problem;
    Node root;
    Scanner scanner(original);
    std::string out;
    bool followed = JsonHelper::ParseText(was, original, problem) && scanner.Value(root, 0);
    if (followed) {
        // What stands before and after the root value, such as a final line break, is carried
        // over. If patching failed, the tail goes onto a text that is dropped below.
        out.append(original.substr(0, root.begin));
        followed = Patcher(original, out, oneLineLists).Value(root, was, value);
        out.append(original.substr(root.end));
    }
    // What is written must read back as exactly the value.
    followed = followed && JsonHelper::ParseText(back, out, problem) && Equal(back, value, true);
    // Both ways out fill the buffer from empty. The fallback gives up the file's layout but not
    // the value, and the result is then Text's own.
    text.Clear();
    if (!followed)
        return Text(value, text, oneLineLists);
    std::memcpy(text.Push(out.size()), out.data(), out.size());
    return true;
}

} // namespace JsonForm
