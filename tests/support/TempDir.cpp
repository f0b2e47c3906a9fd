/*
 * Gives a test its own folder on disk, removed at the end, and a working directory that is put
 * back afterwards.
 */
#include "support/TempDir.h"

#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qwtest {

TempDir::TempDir() {
    // mkdtemp writes the unique name over the six X's, so the pattern must be a writable string.
    std::string pattern = (fs::temp_directory_path() / "qwtest-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    mPath = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Removal needs write permission on the folder, which a test may have taken away; ec keeps a
    // failure from throwing out of the destructor.
    fs::permissions(mPath, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(mPath, ec);
}

fs::path TempDir::Write(const std::string& relative, const std::string& text) const {
    fs::path target = mPath / relative;
    fs::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << text;
    return target;
}

std::string TempDir::Read(const std::string& relative) const {
    std::ifstream in(mPath / relative, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// The old directory is read in the initializer, before the change.
ScopedCwd::ScopedCwd(const fs::path& dir) : mOld(fs::current_path()) { fs::current_path(dir); }
ScopedCwd::~ScopedCwd() {
    std::error_code ec;
    fs::current_path(mOld, ec);
}

const std::string& SourceDir() {
    static const std::string dir = QW_SOURCE_DIR;
    return dir;
}

} // namespace qwtest
