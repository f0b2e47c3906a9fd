// The views of tile maps and behaviour trees, and the outline of a tree.
#include <imgui.h>

#include <filesystem>

#include "behaviour_tree/BehaviourTree.h"
#include "core/JsonHelper.h"
#include "editor/BehaviourEditorPannel.h"
#include "editor/ComponentViews.h"
#include "editor/FileOpener.h"
#include "editor/ImGuiPannel.h"
#include "world/Tilemap.h"

namespace {
// Ends in a slash because the dropped file name is appended to it directly.
constexpr const char* kTilemapFolder = "./Data/Tilemaps/";
constexpr const char* kMapEditorMissing = "Failed to launch Tiled. Try make sure you have it downloaded.";

// Reads the map file at `path` into the component, which forgets the map it held before. A file
// that does not open or parse changes nothing (the reader says why in one line).
void ReadMap(Tilemap& map, const std::string& path) {
    // Parsed just to learn whether the file can be read; the contents are dropped again. The test
    // has to come before the component is overwritten, or a bad file would cost the user the
    // current map.
    rapidjson::Document check;
    if (Report unread; !JsonHelper::ReadContentFile(check, path, unread))
        return;
    // The component is given a bare name and not a path: "./Data/Tilemaps/Cave.tmj" becomes
    // "Cave".
    const std::string stem = std::filesystem::path(path).stem().string();
    rapidjson::Document named;
    named.SetObject();
    // Passing the allocator makes rapidjson copy the characters into the document. SetObject must
    // come first, as members can be added only to an object.
    named.AddMember("name", rapidjson::Value(stem.c_str(), named.GetAllocator()), named.GetAllocator());
    // Layers and tilesets of the previous map must not stay beside the new one's.
    Tilemap fresh(map.ID());
    // The assignment below replaces the whole component, so the fresh map needs the old one's id
    // and manager beforehand to keep its place in the store.
    fresh.ParentManager(map.Manager());
    map = fresh;
    map.Read(named);
}

// A status without a colour of its own keeps the one passed in, which in the outline is the
// previous sibling's, or the text colour for a first child.
ImVec4 StatusColour(BranchStatus status, const ImVec4& current) {
    switch (status) {
    case BranchStatus::Running:
        return ImVec4(1.0f, 1.0f, 0.0f, 1.0f);
    case BranchStatus::Failure:
        return ImVec4(1.0f, 0.0f, 0.0f, 1.0f);
    case BranchStatus::Success:
        return ImVec4(0.0f, 1.0f, 0.0f, 1.0f);
    default:
        return current;
    }
}
} // namespace

void ComponentViews::TilemapView(std::string_view, ECS* store, unsigned entity) {
    Tilemap* map = Find<Tilemap>(store, entity);
    if (map == nullptr)
        return;
    ItemWidth(100.0f);
    Label("Tileset:");
    const std::string& path = map->getFilePath();
    ImGui::Button(path.empty() ? "Drop tmx" : path.c_str(), ImVec2(250.0f, 25.0f));
    std::string file;
    if (FileDrop(".tmj", file) && PlainFileName(file, "tile map"))
        ReadMap(*map, kTilemapFolder + file);

    // The button is tested first so that it is drawn even when no map is set; with the tests
    // swapped, && would skip it. The extension is replaced because the stored path may have
    // another one: "Cave.tmx" opens "Cave.tmj".
    if (ImGui::Button("Open Editor", ImVec2(100.0f, 30.0f)) && !map->getFilePath().empty())
        FileOpener::Open(std::filesystem::path(map->getFilePath()).replace_extension(".tmj").string(),
                         kMapEditorMissing);
    if (ImGui::Button("Reload map", ImVec2(100.0f, 30.0f)) && !map->getFilePath().empty()) {
        // ReadMap takes the path by reference and overwrites the component, so it is given a copy
        // that does not depend on the map.
        const std::string current = map->getFilePath();
        ReadMap(*map, current);
    }
    ImGui::Separator();
}

void ComponentViews::BehaviourTreeView(std::string_view, ECS* store, unsigned entity) {
    BehaviourTree* tree = Find<BehaviourTree>(store, entity);
    if (tree == nullptr)
        return;
    const std::string& name = tree->GetFilename();
    ImGui::Button(name.empty() ? "Drop Behaviour Tree" : name.c_str(), ImVec2(100.0f, 25.0f));
    std::string file;
    // The drop is read directly after its own button, but acted on only after the Edit button has
    // been drawn.
    const bool dropped = FileDrop(".json", file) && PlainFileName(file, "behaviour tree");
    if (ImGui::Button("Edit") && mHost != nullptr && mHost->GetBehaviourEditor() != nullptr)
        mHost->GetBehaviourEditor()->Edit(*tree);
    if (dropped) {
        // The value passed to Read is a JSON null and carries no file name, so the new name has to
        // be in the tree before Read runs.
        tree->SetFilename(std::filesystem::path(file).stem().string());
        tree->Shutdown();
        rapidjson::Value none;
        tree->Read(none);
    }
    // The root is fetched after a possible reload, so the outline does not start from a pointer
    // taken before it.
    DrawBranchOutline(tree->GetRoot());
}

void ComponentViews::DrawBranchOutline(Branch* node) { DrawBranchNode(node, 0); }

// Draws the node and, when it is open, its children by recursion. The result is the screen height
// of the middle of the node's own row, where the caller ends its connecting line. A null node
// draws nothing and gives the current cursor height.
float ComponentViews::DrawBranchNode(Branch* node, int index) {
    if (node == nullptr)
        return ImGui::GetCursorScreenPos().y;
    const std::string_view name = node->GetName();
    // Siblings of one name each get a node of their own.
    ImGui::PushID(index);
    // The length is passed along with the characters because a string_view need not end in a
    // terminator.
    const bool open = ImGui::TreeNode("##branch", "%.*s", static_cast<int>(name.size()), name.data());
    // Taken at once, since ImGui reports the rectangle of the last item and the children would
    // replace it. A row from 100 to 118 gives 109.
    const float middle = (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) / 2.0f;
    // A closed TreeNode has pushed nothing, so only the id is popped here; TreePop belongs to the
    // open case.
    if (!open) {
        ImGui::PopID();
        return middle;
    }
    const ImGuiStyle& style = ImGui::GetStyle();
    ImVec4 colour = style.Colors[ImGuiCol_Text];
    colour.w *= style.Alpha;
    // The cursor is already indented under the open node, which puts the vertical line to the left
    // of the children. With no children lastY stays at the start and that line has no length.
    const ImVec2 start = ImGui::GetCursorScreenPos();
    float lastY = start.y;
    ImDrawList* draw = ImGui::GetWindowDrawList();

    int childIndex = 0;
    auto child = [&](Branch* branch) {
        colour = StatusColour(branch->mStatus, colour);
        // The child is drawn before its connector because its height is known only from the
        // result. The counter gives siblings their ids.
        const float y = DrawBranchNode(branch, childIndex++);
        draw->AddLine(ImVec2(start.x, y), ImVec2(start.x + 8.0f, y), ImGui::GetColorU32(colour), 1.0f);
        lastY = y;
    };
    // A single child takes precedence over a list. Null entries of a list are skipped and use up
    // no index.
    if (Branch* only = node->GetChild())
        child(only);
    else if (std::vector<Branch*>* children = node->GetChildren())
        for (Branch* branch : *children)
            if (branch != nullptr)
                child(branch);
    // Drawn last because its length depends on the last child. It stops at the middle of that
    // child's row, not at the end of its subtree, and takes the colour left by that child.
    draw->AddLine(start, ImVec2(start.x, lastY), ImGui::GetColorU32(colour), 1.0f);
    ImGui::TreePop();
    ImGui::PopID();
    return middle;
}
