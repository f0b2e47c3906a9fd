#include "core/ContentName.h"

#include <iostream>

namespace ContentName {

bool IsPlain(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

bool Accept(std::string_view name, std::string_view what, std::string_view file) {
    if (IsPlain(name))
        return true;
    std::cout << "Refused " << what << " \"" << name << "\"";
    if (!file.empty())
        std::cout << " in " << file;
    std::cout << ": only a plain file name is accepted" << std::endl;
    return false;
}

} // namespace ContentName
