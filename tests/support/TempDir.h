#pragma once
#include <filesystem>
#include <string>

namespace qwtest {

// A fresh folder under the system's temporary folder, removed with everything in it on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return mPath; }
    // Writes text to a file below the folder, creating the folders in between.
    std::filesystem::path Write(const std::string& relative, const std::string& text) const;
    std::string Read(const std::string& relative) const;

private:
    std::filesystem::path mPath;
};

// The project's source root, where Data/ and tools/ live.
const std::string& SourceDir();

// Switches the working directory for the lifetime of the object.
class ScopedCwd {
public:
    explicit ScopedCwd(const std::filesystem::path& dir);
    ~ScopedCwd();

private:
    std::filesystem::path mOld;
};

} // namespace qwtest
