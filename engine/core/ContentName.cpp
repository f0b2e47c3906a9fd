#include "core/ContentName.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>

#include "core/Log.h"

namespace ContentName {

namespace {
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }
} // namespace

bool IsPlain(std::string_view name) {
    // A blank at either end would make a file that looks like another's name ("Level .scene").
    return !name.empty() && name.front() != ' ' && name.back() != ' ' && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.find("..") == std::string_view::npos &&
           std::none_of(name.begin(), name.end(), IsControl);
}

std::string Shown(std::string_view name) {
    std::string shown;
    for (char c : name) {
        if (!IsControl(c)) {
            shown += c;
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
        shown += escaped;
    }
    return shown;
}

bool Accept(std::string_view name, std::string_view what, std::string_view file, Report& report) {
    if (IsPlain(name))
        return true;
    std::string line = "Refused " + std::string(what) + " \"" + Shown(name) + "\"";
    if (!file.empty())
        line += " in " + Shown(file);
    return report.Fail(line + ": only a plain file name is accepted");
}

bool AcceptFile(std::string_view name, std::string_view longestFile, std::string_view what, std::string_view file,
                Report& report) {
    if (!Accept(name, what, file, report))
        return false;
    if (longestFile.size() <= kLongestFileName)
        return true;
    std::string line = "Refused " + std::string(what) + " \"" + Shown(name) + "\"";
    if (!file.empty())
        line += " in " + Shown(file);
    return report.Fail(line + ": its file name \"" + Shown(longestFile) + "\" has " +
                       std::to_string(longestFile.size()) + " bytes, more than the " +
                       std::to_string(kLongestFileName) + " a file name may have");
}

namespace {

namespace fs = std::filesystem;

// The system's own limit on links followed in one path.
constexpr int kMostLinks = 40;

// Where `path` lies once each link on it is followed in turn, as the system follows them, a link
// whose target does not exist yet included: an absolute path without links or "..". Empty when the
// links do not end.
fs::path Resolved(const fs::path& path, int links) {
    fs::path done;
    for (auto it = path.begin(); it != path.end(); ++it) {
        done /= *it;
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(done, ec)))
            continue;
        fs::path target = fs::read_symlink(done, ec);
        if (ec || links >= kMostLinks)
            return {};
        if (target.is_relative())
            target = done.parent_path() / target;
        for (auto rest = std::next(it); rest != path.end(); ++rest)
            target /= *rest;
        return Resolved(target, links + 1);
    }
    std::error_code ec;
    const fs::path absolute = fs::absolute(done, ec);
    return ec ? fs::path() : absolute.lexically_normal();
}

} // namespace

bool StaysInData(const std::string& path, Report& report) {
    const fs::path relative = fs::path(path).lexically_normal();
    if (relative.empty() || *relative.begin() != "Data")
        return true;
    const fs::path root = Resolved("Data", 0);
    // The path as written: a ".." after a link goes up from where the link leads.
    const fs::path real = Resolved(path, 0);
    if (!root.empty() && !real.empty()) {
        auto [end, at] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
        if (end == root.end())
            return true;
    }
    return report.Keep(Shown(relative.generic_string()) + " leads out of Data through a link");
}

bool KeptInData(const std::string& path, std::string_view doing, Report& report) {
    Report why;
    if (StaysInData(path, why))
        return true;
    return report.Fail(why.Text() + "; nothing is " + std::string(doing) + " there");
}

bool IsLink(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec));
}

} // namespace ContentName
