/*
 * Reads a file into a string, after checking that its path stays in Data.
 */
#include "scene/SceneFiles.h"

#include <fstream>
#include <sstream>

#include "core/ContentName.h"

namespace SceneFiles {

bool ReadWhole(const std::string& path, std::string& text, Report& report) {
    if (!ContentName::StaysInData(path, report))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
        return report.Keep("cannot open " + path);
    std::stringstream buffer;
    // An empty file sets only the buffer's failbit, so it reads as empty text.
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

} // namespace SceneFiles
