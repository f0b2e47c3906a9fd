// The views of tile maps and behaviour trees, and the outline of a tree.
#include <imgui.h>

#include "editor/ComponentViews.h"

void ComponentViews::TilemapView(std::string_view, ECS*, unsigned) {}
void ComponentViews::BehaviourTreeView(std::string_view, ECS*, unsigned) {}
void ComponentViews::DrawBranchOutline(Branch*) {}
