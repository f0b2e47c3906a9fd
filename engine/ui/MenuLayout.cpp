/*
 * Loads a menu file into a tree of nodes and searches that tree by name. Read checks the path,
 * parses the text and hands the document to read_rec, which builds each node and then its
 * children. Find walks the finished tree depth first. A new tree replaces the old one only after
 * parsing has succeeded, and node pointers from Find die with the old tree.
 */
#include "ui/MenuLayout.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "core/ContentName.h"
#include "core/JsonHelper.h"
#include "core/Log.h"

bool MenuLayout::Read(const std::string& name, Report& report) {
    const std::string path = Path(name);
    if (Report out; !ContentName::StaysInData(path, out))
        return report.Keep(out.Text() + "; nothing is read there");
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        return report.Keep("cannot open " + path);
    std::stringstream text;
    text << file.rdbuf();
    rapidjson::Document doc;
    if (Report reason; !JsonHelper::ParseText(doc, text.str(), reason))
        return report.Keep(path + " is not valid JSON: " + reason.Text());
    // Valid JSON whose top value has no name gives a null root: the old tree is gone, yet Read
    // still returns true.
    mRoot = read_rec(doc);
    return true;
}

std::unique_ptr<MenuLayout::MenuNode> MenuLayout::read_rec(const rapidjson::Value& value) {
    // A name that is not a string makes the node nameless, like a missing one; so does a value that
    // is not an object at all.
    if (!JsonHelper::IsString(value, "NodeName")) {
        Log::Line() << "Menu layout being read, but node does not have a name";
        return nullptr;
    }
    auto node = std::make_unique<MenuNode>();
    node->nodeName = JsonHelper::GetString(value, "NodeName");
    node->mainLayerName = JsonHelper::GetString(value, "MainLayerName");
    node->backdropName = JsonHelper::GetString(value, "BackdropName");
    // Without a "NextNodes" array the node is a leaf. Nameless children come back null and are not
    // added, which keeps the list free of nulls.
    if (const rapidjson::Value* next = JsonHelper::GetArray(value, "NextNodes"))
        for (const rapidjson::Value& child : next->GetArray())
            if (std::unique_ptr<MenuNode> built = read_rec(child))
                node->nextNodes.push_back(std::move(built));
    return node;
}

MenuLayout::MenuNode* MenuLayout::Find(std::string_view name) const { return find_rec(mRoot.get(), name); }

MenuLayout::MenuNode* MenuLayout::find_rec(MenuNode* node, std::string_view name) {
    if (node == nullptr)
        return nullptr;
    if (node->nodeName == name)
        return node;
    for (const std::unique_ptr<MenuNode>& child : node->nextNodes)
        if (MenuNode* found = find_rec(child.get(), name))
            return found;
    return nullptr;
}
