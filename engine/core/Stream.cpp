/*
 * Wraps a shared std::fstream for reading and writing text tokens. Open is where mode flags become
 * standard open modes, and each read first checks for an open file, then replaces a failed
 * extraction with a zero value. The error state stays set after such a failure, so later reads
 * also give zero values until the file is reopened or the state is cleared through File().
 */
#include "core/Stream.h"

#include <sstream>

namespace {
std::ios::openmode ToOpenMode(StreamMode mode) {
    std::ios::openmode out{};
    if (HasFlag(mode, StreamMode::In))
        out |= std::ios::in;
    if (HasFlag(mode, StreamMode::Out))
        out |= std::ios::out;
    if (HasFlag(mode, StreamMode::Ate))
        out |= std::ios::ate;
    if (HasFlag(mode, StreamMode::App))
        out |= std::ios::app;
    if (HasFlag(mode, StreamMode::Trunc))
        out |= std::ios::trunc;
    if (HasFlag(mode, StreamMode::Binary))
        out |= std::ios::binary;
    return out;
}
} // namespace

// Without Trunc this pair of flags creates no file: the open fails when the path does not exist.
Stream::Stream(std::string path) { Open(path, StreamMode::In | StreamMode::Out); }

StreamMode Stream::ModeFromInt(int mode) {
    StreamMode out = StreamMode::None;
    // For example, 18 is 0x12, which sets Out and Trunc.
    if (mode & 0x01)
        out = out | StreamMode::In;
    if (mode & 0x02)
        out = out | StreamMode::Out;
    if (mode & 0x04)
        out = out | StreamMode::Ate;
    if (mode & 0x08)
        out = out | StreamMode::App;
    if (mode & 0x10)
        out = out | StreamMode::Trunc;
    if (mode & 0x20)
        out = out | StreamMode::Binary;
    return out;
}

void Stream::Open(const std::string& path, StreamMode mode) {
    // A new stream object drops the old error state, and copies made earlier keep the file they
    // had.
    mFile = std::make_shared<std::fstream>();
    mFile->open(path, ToOpenMode(mode));
}

void Stream::OpenTruc(const std::string& path) { Open(path, StreamMode::Out | StreamMode::Trunc); }

void Stream::Close() {
    if (mFile)
        mFile->close();
}

int Stream::ReadInt() {
    int value = 0;
    // A number too large for int leaves the type's limit in value, so a failure has to set 0
    // again.
    if (Readable() && !(*mFile >> value))
        value = 0;
    return value;
}

float Stream::ReadFloat() {
    float value = 0.0f;
    if (Readable() && !(*mFile >> value))
        value = 0.0f;
    return value;
}

bool Stream::ReadBoolean() {
    bool value = false;
    if (Readable() && !(*mFile >> value))
        value = false;
    return value;
}

std::string Stream::ReadToken() {
    std::string token;
    if (Readable() && !(*mFile >> token))
        token.clear();
    return token;
}

unsigned int Stream::ReadHex() {
    // The whole token is consumed even if only its start is hexadecimal: "1fz" gives 0x1f and the
    // next read starts after the z.
    const std::string token = ReadToken();
    unsigned int value = 0;
    std::istringstream in(token);
    if (!(in >> std::hex >> value))
        value = 0;
    return value;
}

bool Stream::WriteToken(const std::string& text) {
    if (mFile)
        *mFile << text;
    return true;
}
