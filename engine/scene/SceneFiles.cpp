#include "scene/SceneFiles.h"

#include <fstream>
#include <sstream>

#include "core/ContentName.h"

namespace SceneFiles {

bool ReadWhole(const std::string& path, std::string& text, std::string& why) {
    if (!ContentName::StaysInData(path, why))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        why = "cannot open " + path;
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

bool ReadWhole(const std::string& path, std::string& text) {
    std::string why;
    return ReadWhole(path, text, why);
}

} // namespace SceneFiles
