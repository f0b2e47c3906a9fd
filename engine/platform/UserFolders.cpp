#include "platform/UserFolders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/Log.h"
#include "core/SaveFile.h"

namespace fs = std::filesystem;

namespace UserFolders {
namespace {

void LogError(const char* what, const fs::path& path, const std::error_code& ec) {
    Log::Line() << "QWSys: cannot " << what << " \"" << path.string() << "\": " << ec.message();
}

// Creates the folder when it is missing (the parents too).
void EnsureFolder(const fs::path& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec))
        return;
    if (!fs::create_directories(path, ec) && ec)
        LogError("create", path, ec);
}

// "a/b/" names what the link "a/b" points at; the link itself is "a/b".
fs::path WithoutTrailingSlash(const std::string& folder) {
    fs::path path(folder);
    return path.has_filename() ? path : path.parent_path();
}

} // namespace

std::string DataRoot() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return std::string(home) + "/.local/share";
    return {};
}

void Empty(const std::string& folder) {
    const fs::path path = WithoutTrailingSlash(folder);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec) {
        LogError("inspect", path, ec);
        return;
    }
    if (!fs::is_directory(status)) {
        // A link or a file where the folder should be: remove it (never its target).
        if (!fs::remove(path, ec) && ec)
            LogError("remove", path, ec);
        EnsureFolder(path);
        return;
    }
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code removeError;
        // remove_all does not follow symbolic links: a link is removed, not what it points at.
        fs::remove_all(it->path(), removeError);
        if (removeError)
            LogError("remove", it->path(), removeError);
    }
    if (ec)
        LogError("list", path, ec);
}

std::string Prepare() {
    const std::string root = DataRoot();
    if (root.empty())
        return {};

    std::string docPath = root + "/Larkmoor/";
    EnsureFolder(docPath);
    docPath += "Mossgrave/";
    EnsureFolder(docPath);
    EnsureFolder(docPath + "ini/");

    std::error_code ec;
    const fs::path temp = WithoutTrailingSlash(docPath + "temp/");
    if (fs::exists(fs::symlink_status(temp, ec)))
        Empty(temp.string());
    // Saves a kill cut short here (the options file) are completed or undone before any is read.
    SaveFile::Recover(docPath);
    return docPath;
}

} // namespace UserFolders
