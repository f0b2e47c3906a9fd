#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "core/Report.h"

// One menu: a tree of named nodes read from "./Data/Menus/" + name + ".json". Each node names a main
// scene layer and a backdrop layer that are shown while the node is current; the layout itself knows
// nothing of scenes, input or which node is current. The layout owns its tree and can only be moved.
class MenuLayout {
public:
    struct MenuNode {
        std::string nodeName;
        std::string mainLayerName;
        std::string backdropName;
        // In file order; the first child is the node's default next node. Never null.
        std::vector<std::unique_ptr<MenuNode>> nextNodes;
    };

    MenuLayout() = default;
    MenuLayout(MenuLayout&&) = default;
    MenuLayout& operator=(MenuLayout&&) = default;
    MenuLayout(const MenuLayout&) = delete;
    MenuLayout& operator=(const MenuLayout&) = delete;

    // Reads the menu file of `name` and makes its tree the layout's. A file that cannot be opened or
    // is not valid JSON leaves the layout as it was and gives false, `report` keeping the reason (for
    // the caller's line). A node without a name is reported and left out with everything below it.
    bool Read(const std::string& name, Report& report);
    // Menus are never written.
    void Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>&) const {}
    // Frees the tree; the layout is empty afterwards.
    void Delete() { mRoot.reset(); }

    // The first node named `name` in pre-order (a node before its children, children in order);
    // null when there is none.
    MenuNode* Find(std::string_view name) const;
    const MenuNode* FirstNode() const { return mRoot.get(); }

    static std::string Path(const std::string& name) { return "./Data/Menus/" + name + ".json"; }

private:
    static std::unique_ptr<MenuNode> read_rec(const rapidjson::Value& value);
    static MenuNode* find_rec(MenuNode* node, std::string_view name);

    std::unique_ptr<MenuNode> mRoot;
};
