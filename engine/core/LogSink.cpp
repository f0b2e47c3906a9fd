#include "core/LogSink.h"

#include <atomic>
#include <iostream>
#include <mutex>
#include <streambuf>

namespace LogSink {

namespace {

// Kept text beyond this is dropped from the front: a listener that never takes lines does not make
// the process grow without end.
constexpr size_t kMaxKept = 1 << 20;

// Passes everything on to standard output's own buffer and, while keeping, each finished line.
class TeeBuffer : public std::streambuf {
public:
    explicit TeeBuffer(std::streambuf* out) : mOut(out) {}
    // Writes past the kept lines, straight to standard output's own buffer.
    void WriteOut(std::string_view line) {
        std::lock_guard<std::mutex> lock(mMutex);
        mOut->sputn(line.data(), static_cast<std::streamsize>(line.size()));
        mOut->sputc('\n');
        mOut->pubsync();
    }

    // Whether finished lines are kept; stopping drops those not taken.
    void Keep(bool keep) {
        std::lock_guard<std::mutex> lock(mMutex);
        mKeeping = keep;
        mLine.clear();
        mKept.clear();
    }

    bool Take(std::string& text) {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mKept.empty())
            return false;
        text += mKept;
        mKept.clear();
        return true;
    }

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        std::lock_guard<std::mutex> lock(mMutex);
        const std::streamsize written = mOut->sputn(s, n);
        if (!mKeeping)
            return written;
        for (std::streamsize i = 0; i < n; ++i) {
            mLine += s[i];
            if (s[i] != '\n')
                continue;
            mKept += mLine;
            mLine.clear();
        }
        if (mKept.size() > kMaxKept)
            mKept.erase(0, mKept.size() - kMaxKept / 2);
        return written;
    }
    int sync() override {
        std::lock_guard<std::mutex> lock(mMutex);
        return mOut->pubsync();
    }

private:
    std::streambuf* mOut;
    std::mutex mMutex;
    std::string mLine;
    std::string mKept;
    bool mKeeping = false;
};

// Installed over standard output's buffer on the first Attach and kept for the rest of the process:
// a line another thread writes while the listener goes never meets a freed buffer.
std::atomic<TeeBuffer*> installed{nullptr};
TeeBuffer& Tee() {
    static TeeBuffer* tee = [] {
        std::cout.flush();
        auto* made = new TeeBuffer(std::cout.rdbuf());
        std::cout.rdbuf(made);
        installed = made;
        return made;
    }();
    return *tee;
}

std::mutex attachMutex;
int attached = 0;

} // namespace

void Attach() {
    std::lock_guard<std::mutex> lock(attachMutex);
    if (attached++ == 0)
        Tee().Keep(true);
}

void Detach() {
    std::lock_guard<std::mutex> lock(attachMutex);
    if (attached == 0 || --attached > 0)
        return;
    std::cout.flush();
    Tee().Keep(false);
}

bool Attached() {
    std::lock_guard<std::mutex> lock(attachMutex);
    return attached > 0;
}

void WriteUnkept(std::string_view line) {
    if (TeeBuffer* tee = installed.load()) {
        std::cout.flush();
        tee->WriteOut(line);
        return;
    }
    std::cout << line << std::endl;
}

bool TakeLines(std::string& text) {
    std::lock_guard<std::mutex> lock(attachMutex);
    return attached > 0 && Tee().Take(text);
}

} // namespace LogSink
