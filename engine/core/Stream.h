#pragma once
#include <fstream>
#include <memory>
#include <string>

// Open-mode flags of a Stream.
enum class StreamMode : unsigned {
    None = 0,
    In = 1 << 0,
    Out = 1 << 1,
    Ate = 1 << 2,
    App = 1 << 3,
    Trunc = 1 << 4,
    Binary = 1 << 5,
};

constexpr StreamMode operator|(StreamMode a, StreamMode b) {
    return static_cast<StreamMode>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasFlag(StreamMode mode, StreamMode flag) {
    return (static_cast<unsigned>(mode) & static_cast<unsigned>(flag)) != 0;
}

// A handle to a file stream of whitespace-separated tokens. Copies share the same file.
class Stream {
public:
    Stream() = default;
    // Opens an existing file for reading and writing.
    explicit Stream(std::string path);

    // Integer modes as content and tools pass them: 1 in, 2 out, 4 at end, 8 append, 16 truncate,
    // 32 binary. Other bits are ignored.
    static StreamMode ModeFromInt(int mode);

    void Open(const std::string& path, StreamMode mode);
    void Open(const std::string& path, int mode) { Open(path, ModeFromInt(mode)); }
    // Opens for writing, truncated.
    void OpenTruc(const std::string& path);
    // A failed close marks the stream failed.
    void Close();

    // Null until a file has been opened.
    std::fstream* File() const { return mFile.get(); }

    // Reads give 0, 0.0, false or "" when no file is open, at the end of the file or on text of
    // the wrong form.
    int ReadInt();
    float ReadFloat();
    bool ReadBoolean();
    std::string ReadToken();
    unsigned int ReadHex();
    // Writes the text as it is, with no separator. Always true.
    bool WriteToken(const std::string& text);

    int operator>>(int& value) { return value = ReadInt(); }
    float operator>>(float& value) { return value = ReadFloat(); }
    bool operator>>(bool& value) { return value = ReadBoolean(); }
    unsigned int operator>>(unsigned int& value) { return value = ReadHex(); }
    std::string operator>>(std::string& value) { return value = ReadToken(); }
    bool operator<<(const std::string& text) { return WriteToken(text); }

private:
    bool Readable() const { return mFile && mFile->is_open(); }

    std::shared_ptr<std::fstream> mFile;
};
