/*
 * Decodes an image on a background task, then hands it to OpenGL on a thread that has the context.
 * The constructor gives a task over a shared Decode to the installed runner or the built-in pool;
 * Run fills in the pixels and what each frame holds. Upload acts once `decoded` is set, takes the
 * results into the texture and clears the flag, so a decode is uploaded once. `finished` is a
 * separate flag, set when the task is destroyed, which lets WaitForDecode return even if the task
 * never ran.
 */
#include "graphics/Texture.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>

#include <epoxy/gl.h>
#include <glm/common.hpp>
#include <stb_image.h>

#include "core/ContentName.h"
#include "core/Log.h"
#include "core/ThreadPool.h"
#include "graphics/GLCall.h"

namespace {
// Largest decoded image accepted whatever the driver allows: 8192 x 8192 RGBA.
constexpr long long kMaxDecodedBytes = 8192LL * 8192LL * 4LL;

// What the texels [x0, x1) x [y0, y1) of an RGBA image `width` texels wide hold.
FrameCoverage CoverageOf(const unsigned char* pixels, int width, int x0, int y0, int x1, int y1) {
    FrameCoverage coverage;
    // The box starts inside out, so the first texel with colour sets both corners through min and
    // max.
    coverage.lo = glm::ivec2(x1, y1);
    coverage.hi = glm::ivec2(x0, y0);
    coverage.opaque = x0 < x1 && y0 < y1;
    // First row of the current opaque run. If only row 2 of rows 0 to 5 is not opaque, rows 0 and
    // 1 give (0, 2), runStart moves to 3, and the longer run from there ends as (3, 6). Of equal
    // runs the first is kept.
    int runStart = y0;
    for (int y = y0; y < y1; ++y) {
        const unsigned char* row = pixels + (static_cast<long long>(y) * width) * 4 + 3;
        bool rowOpaque = x0 < x1;
        for (int x = x0; x < x1; ++x) {
            const unsigned char alpha = row[static_cast<long long>(x) * 4];
            if (alpha != 255)
                rowOpaque = false;
            if (alpha == 0)
                continue;
            coverage.lo = glm::min(coverage.lo, glm::ivec2(x, y));
            coverage.hi = glm::max(coverage.hi, glm::ivec2(x + 1, y + 1));
        }
        coverage.opaque = coverage.opaque && rowOpaque;
        if (!rowOpaque)
            runStart = y + 1;
        else if (y + 1 - runStart > coverage.opaqueRows.y - coverage.opaqueRows.x)
            coverage.opaqueRows = glm::ivec2(runStart, y + 1);
    }
    if (coverage.Empty())
        coverage.lo = coverage.hi = glm::ivec2(x0, y0);
    return coverage;
}

} // namespace

struct Texture::Decode {
    std::string path;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    int channels = 0;
    // The sheet's columns and rows, and what each of its frames holds (row by row from the top left).
    glm::ivec2 grid{1, 1};
    std::vector<FrameCoverage> coverage;
    bool opaque = false;
    // The driver's largest texture side, 0 when unknown (no context where the texture was made).
    int maxSide = 0;
    // Why the image was refused before decoding; empty when it was not.
    Report refusal;
    std::atomic<bool> decoded{false};
    // Set once the task has run, or was destroyed without running.
    std::atomic<bool> finished{false};

    ~Decode() {
        if (pixels != nullptr)
            stbi_image_free(pixels);
    }

    void Run() {
        refusal = Report();
        FILE* file = ContentName::StaysInData(path, refusal) ? std::fopen(path.c_str(), "rb") : nullptr;
        unsigned char* data = nullptr;
        if (file != nullptr) {
            // The header's size is checked before the decoder allocates for it.
            if (Acceptable(file))
                data = stbi_load_from_file(file, &width, &height, &channels, 4);
            std::fclose(file);
        }
        pixels = data;
        if (data == nullptr)
            width = height = 0;
        else
            Cover();
        // Set after a failure too, with null pixels, so that Upload can log it. Release order
        // makes the fields written above visible to a thread that sees the flag.
        decoded.store(true, std::memory_order_release);
    }

    // A frame takes the texels its texture coordinates reach: the frame edges need not fall between texels.
    void Cover() {
        coverage.clear();
        if (grid.x > width || grid.y > height) {
            // A sheet of more frames than texels (bad content): no frame is known, each is drawn whole.
            opaque = CoverageOf(pixels, width, 0, 0, width, height).opaque;
            return;
        }
        coverage.reserve(static_cast<std::size_t>(grid.x) * static_cast<std::size_t>(grid.y));
        // Starts round down and ends round up, so neighbours may share a texel: with 10 texels in
        // 4 columns, column 0 takes [0, 3) and column 1 takes [2, 5).
        for (int row = 0; row < grid.y; ++row)
            for (int col = 0; col < grid.x; ++col)
                coverage.push_back(CoverageOf(pixels, width, col * width / grid.x, row * height / grid.y,
                                              ((col + 1) * width + grid.x - 1) / grid.x,
                                              ((row + 1) * height + grid.y - 1) / grid.y));
        opaque = !coverage.empty() &&
                 std::all_of(coverage.begin(), coverage.end(), [](const FrameCoverage& frame) { return frame.opaque; });
    }

    bool Acceptable(FILE* file) {
        int w = 0;
        int h = 0;
        int n = 0;
        // Reading the header puts the file position back, so the decode that follows starts at the
        // beginning again.
        if (stbi_info_from_file(file, &w, &h, &n) == 0)
            return true; // not an image it knows: the decode says so
        if (maxSide > 0 && (w > maxSide || h > maxSide))
            return refusal.Keep(std::to_string(w) + " x " + std::to_string(h) +
                                " is beyond the largest texture side, " + std::to_string(maxSide));
        // 8192 x 8192 comes to exactly the limit of 268435456 bytes and passes. The product is
        // taken in long long, as int could overflow.
        if (static_cast<long long>(w) * h * 4 > kMaxDecodedBytes)
            return refusal.Keep(std::to_string(w) + " x " + std::to_string(h) + " is too large to decode");
        return true;
    }
};

namespace {

// Marks its decode finished when the last copy of the task goes, whether it ran or not.
struct DecodeTicket {
    DecodeTicket(std::shared_ptr<void> keepAlive, std::atomic<bool>* flag)
        : keep(std::move(keepAlive)), finished(flag) {}
    DecodeTicket(const DecodeTicket&) = delete;
    DecodeTicket& operator=(const DecodeTicket&) = delete;

    // Keeps the Decode alive while the destructor sets `finished`, which lies inside it; members
    // go only after the destructor's body has run.
    std::shared_ptr<void> keep;
    std::atomic<bool>* finished;
    ~DecodeTicket() {
        finished->store(true, std::memory_order_release);
        finished->notify_all();
    }
};

std::mutex sRunnerMutex;
Texture::TaskRunner sRunner;

void RunOnOwnPool(std::function<void()> task) {
    static ThreadPool pool;
    static std::once_flag started;
    std::call_once(started, [] { pool.Start(2); });
    pool.AddTask(task);
}

} // namespace

void Texture::SetTaskRunner(TaskRunner runner) {
    std::lock_guard<std::mutex> lock(sRunnerMutex);
    sRunner = std::move(runner);
}

Texture::Texture() = default;

Texture::Texture(std::string_view path) : Texture(path, glm::ivec2(1, 1)) {}

Texture::Texture(std::string_view path, glm::ivec2 grid)
    : mPath(path), mGrid(glm::max(grid, glm::ivec2(1))), mDecode(std::make_shared<Decode>()) {
    mDecode->grid = mGrid;
    if (glcall::HasContext()) {
        glGenTextures(1, &mID);
        // Asked for here because the task may run on a thread where no GL context is current.
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &mDecode->maxSide);
    }
    mDecode->path = mPath;
    // A std::function can be copied on its way through a runner, so the ticket sits behind a
    // shared_ptr: its destructor runs once, when the last copy goes.
    auto ticket = std::make_shared<DecodeTicket>(mDecode, &mDecode->finished);
    Decode* decode = mDecode.get();
    std::function<void()> task = [ticket, decode]() { decode->Run(); };
    // The runner is copied under the lock and called outside it, so one that runs the task at
    // once, or installs another runner, does not block on the mutex.
    TaskRunner runner;
    {
        std::lock_guard<std::mutex> lock(sRunnerMutex);
        runner = sRunner;
    }
    if (runner)
        runner(std::move(task));
    else
        RunOnOwnPool(std::move(task));
}

void Texture::Load() {
    if (mDecode)
        mDecode->Run();
}

bool Texture::IsDecoded() const { return mDecode && mDecode->decoded.load(std::memory_order_acquire); }

void Texture::WaitForDecode() const {
    if (!mDecode)
        return;
    // The wait sleeps only while the flag is still false, so a store made between the check and
    // the wait is not missed; the loop then checks again.
    while (!mDecode->finished.load(std::memory_order_acquire))
        mDecode->finished.wait(false, std::memory_order_acquire);
}

unsigned Texture::GetName() {
    if (mID == 0 && mDecode && glcall::HasContext())
        glGenTextures(1, &mID);
    return mID;
}

void Texture::Upload(bool mipmapped) {
    if (!IsDecoded() || !glcall::HasContext())
        return;
    GetName();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mID);
    Decode& decode = *mDecode;
    if (decode.pixels != nullptr) {
        mWrapS = GL_REPEAT;
        mWrapT = GL_REPEAT;
        mMinFilter = mMagFilter = mipmapped ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST;
        applyWFSettings();
        // Level 7 is the smallest one sampled, 1/128 of each side: 1024 texels go down to 8 and no
        // further.
        if (mipmapped)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 7);
        mWidth = decode.width;
        mHeight = decode.height;
        mChannels = decode.channels;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, mWidth, mHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, decode.pixels);
        glGenerateMipmap(GL_TEXTURE_2D);
        mCoverage = std::move(decode.coverage);
        mOpaque = decode.opaque;
        // OpenGL has its own copy by now. The pointer is cleared so that ~Decode does not free the
        // pixels a second time.
        stbi_image_free(decode.pixels);
        decode.pixels = nullptr;
    } else {
        Log::Line line;
        line << "Unable to load texture: " << mPath;
        if (decode.refusal.Failed())
            line << " (" << decode.refusal.Text() << ")";
    }
    // Cleared after a failure as well, so the message is logged once and later calls return at the
    // top.
    decode.decoded.store(false, std::memory_order_relaxed);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void Texture::Validate() { Upload(false); }

const FrameCoverage* Texture::Coverage(int cols, int rows, int frame) const {
    if (cols != mGrid.x || rows != mGrid.y || frame < 0 || static_cast<std::size_t>(frame) >= mCoverage.size())
        return nullptr;
    return &mCoverage[static_cast<std::size_t>(frame)];
}

// Whichever of this and Validate comes first after a decode does the upload; the other then finds
// nothing waiting. Only the upload made from here limits the mipmap levels.
unsigned Texture::getID() {
    Upload(true);
    return GetName();
}

void Texture::use(unsigned unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, GetName());
}

void Texture::remove() {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void Texture::applyWFSettings() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(mWrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(mWrapT));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    mAppliedMin = mAppliedMag = GL_NEAREST;
}

void Texture::UseFilters(unsigned minFilter, unsigned magFilter) {
    if (minFilter != mAppliedMin) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
        mAppliedMin = minFilter;
    }
    if (magFilter != 0 && magFilter != mAppliedMag) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter));
        mAppliedMag = magFilter;
    }
}

void Texture::SetDimensions(glm::uvec2 size) {
    if (!glcall::HasContext())
        return;
    if (mWidth == 0 && mHeight == 0) {
        glGenTextures(1, &mID);
        glBindTexture(GL_TEXTURE_2D, mID);
        applyWFSettings();
    }
    glBindTexture(GL_TEXTURE_2D, mID);
    // The null pointer reserves storage without filling it, so the contents are undefined until
    // something writes them.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    mWidth = static_cast<int>(size.x);
    mHeight = static_cast<int>(size.y);
}
