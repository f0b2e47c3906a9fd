#pragma once
#include <string>

#include "support/TempDir.h"
#include "ui/MenuLayout.h"

namespace menutest {

// A temporary working folder; menu files go to its "Data/Menus/".
struct MenuFolder {
    void Menu(const std::string& file, const std::string& text) const { dir.Write("Data/Menus/" + file, text); }

    qwtest::TempDir dir;
    qwtest::ScopedCwd cwd{dir.Path()};
};

// The tree in pre-order as text: name, then [main|backdrop] when either is set, then the children
// in parentheses. "-" for an empty layout.
inline std::string Outline(const MenuLayout::MenuNode* node) {
    if (node == nullptr)
        return "-";
    std::string text = node->nodeName;
    if (!node->mainLayerName.empty() || !node->backdropName.empty())
        text += "[" + node->mainLayerName + "|" + node->backdropName + "]";
    if (!node->nextNodes.empty()) {
        text += "(";
        for (size_t i = 0; i < node->nextNodes.size(); ++i)
            text += (i == 0 ? "" : ",") + Outline(node->nextNodes[i].get());
        text += ")";
    }
    return text;
}

inline size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

constexpr const char* kNamelessLine = "Menu layout being read, but node does not have a name\n";

} // namespace menutest
