#include "core/JsonForm.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <rapidjson/prettywriter.h>

#include "core/SaveFile.h"

namespace JsonForm {

namespace {

bool SameNumber(const rapidjson::Value& a, const rapidjson::Value& b) {
    if (a.IsInt64() && b.IsInt64())
        return a.GetInt64() == b.GetInt64();
    const double x = a.GetDouble(), y = b.GetDouble();
    return x == y || static_cast<float>(x) == static_cast<float>(y);
}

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
    for (const rapidjson::Value& element : list.GetArray())
        if (element["type"] == type && nth-- == 0)
            return &element;
    return nullptr;
}

void MergeValue(const rapidjson::Value& file, const rapidjson::Value& base, const rapidjson::Value& now,
                rapidjson::Value& out, Allocator& allocator);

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
    writer.SetIndent(' ', 4);
    const bool ok = Put(value, writer, oneLineLists) && writer.IsComplete();
    SaveFile::EndLine(text);
    return ok;
}

} // namespace JsonForm
