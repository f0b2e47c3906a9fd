#pragma once
#include <string>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "core/SaveFile.h"

// Switches a pretty writer's format and decimal places for a scope, then puts back what it had.
class WriterFormat {
public:
    using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

    WriterFormat(Writer& writer, rapidjson::PrettyFormatOptions format, int maxDecimals)
        : mWriter(writer), mFormat(writer.*FormatOf()), mDecimals(writer.GetMaxDecimalPlaces()) {
        writer.SetFormatOptions(format);
        writer.SetMaxDecimalPlaces(maxDecimals);
    }
    ~WriterFormat() {
        mWriter.SetFormatOptions(mFormat);
        mWriter.SetMaxDecimalPlaces(mDecimals);
    }
    WriterFormat(const WriterFormat&) = delete;
    WriterFormat& operator=(const WriterFormat&) = delete;

private:
    // The writer keeps its format options to itself; a derived name reaches the member.
    using Pretty = rapidjson::PrettyWriter<rapidjson::StringBuffer>;
    struct Peek : Pretty {
        static rapidjson::PrettyFormatOptions Pretty::*Member() { return &Peek::formatOptions_; }
    };
    static rapidjson::PrettyFormatOptions Pretty::*FormatOf() { return Peek::Member(); }

    Writer& mWriter;
    rapidjson::PrettyFormatOptions mFormat;
    int mDecimals;
};

// Writes `key` and an array of `count` finite numbers; `owner` names the writer in the save helper's
// report of a number that is not finite.
inline void WriteFloats(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer, const char* key, const float* values,
                        int count, const char* owner) {
    writer.Key(key);
    writer.StartArray();
    for (int i = 0; i < count; ++i)
        SaveFile::Double(writer, values[i], std::string(owner) + "." + key);
    writer.EndArray();
}
