#include "editor/ContentReferrers.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <string_view>

#include "core/SaveFile.h"

namespace fs = std::filesystem;

namespace {
constexpr std::array<std::string_view, 5> kContentExtensions = {".json", ".qws", ".scene", ".tsj", ".tmj"};
} // namespace

std::vector<std::string> ContentReferrers(const fs::path& root, const std::string& name, const fs::path& except) {
    std::vector<std::string> found;
    if (name.empty())
        return found;
    const std::string quoted = "\"" + name + "\"";
    std::error_code ec;
    const fs::path skip = fs::weakly_canonical(except, ec);
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (!it->is_regular_file(kind) || it->is_symlink(kind))
            continue;
        const fs::path& path = it->path();
        const std::string extension = path.extension().string();
        if (std::find(kContentExtensions.begin(), kContentExtensions.end(), extension) == kContentExtensions.end() ||
            SaveFile::IsTemporary(path.filename().string()))
            continue;
        std::error_code same;
        if (fs::weakly_canonical(path, same) == skip)
            continue;
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.find(quoted) != std::string::npos)
            found.push_back(fs::relative(path, root, same).generic_string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string ReferrerLines(const std::vector<std::string>& files, const std::string& name, size_t shown) {
    if (files.empty())
        return std::string();
    std::string text = std::to_string(files.size()) +
                       (files.size() == 1 ? " content file names" : " content files name") + " \"" + name +
                       "\" and would no longer find it:\n";
    for (size_t i = 0; i < files.size() && i < shown; ++i)
        text += "    " + files[i] + "\n";
    if (files.size() > shown)
        text += "    ... and " + std::to_string(files.size() - shown) + " more\n";
    return text;
}
