#include "core/ContentName.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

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

bool Accept(std::string_view name, std::string_view what, std::string_view file) {
    if (IsPlain(name))
        return true;
    Log::Line line;
    line << "Refused " << what << " \"" << Shown(name) << "\"";
    if (!file.empty())
        line << " in " << file;
    line << ": only a plain file name is accepted";
    return false;
}

bool AcceptFile(std::string_view name, std::string_view longestFile, std::string_view what, std::string_view file) {
    if (!Accept(name, what, file))
        return false;
    if (longestFile.size() <= kLongestFileName)
        return true;
    Log::Line line;
    line << "Refused " << what << " \"" << Shown(name) << "\"";
    if (!file.empty())
        line << " in " << file;
    line << ": its file name \"" << Shown(longestFile) << "\" has " << longestFile.size() << " bytes, more than the "
         << kLongestFileName << " a file name may have";
    return false;
}

bool StaysInData(const std::string& path, std::string& why) {
    namespace fs = std::filesystem;
    const fs::path relative = fs::path(path).lexically_normal();
    if (relative.empty() || *relative.begin() != "Data")
        return true;
    std::error_code ec;
    const fs::path root = fs::weakly_canonical("Data", ec);
    const fs::path folder = ec ? fs::path() : fs::weakly_canonical(relative.parent_path(), ec);
    if (!ec) {
        auto [end, at] = std::mismatch(root.begin(), root.end(), folder.begin(), folder.end());
        if (end == root.end())
            return true;
    }
    why = relative.parent_path().generic_string() + " leads out of Data (a link on the way); nothing is written there";
    return false;
}

} // namespace ContentName
