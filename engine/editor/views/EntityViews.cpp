// The views of tags, children, owners and stat pools.
#include <imgui.h>

#include "editor/ComponentViews.h"

void ComponentViews::TagView(std::string_view, ECS*, unsigned) {}
void ComponentViews::ChildrenView(std::string_view, ECS*, unsigned) {}
void ComponentViews::OwnerView(std::string_view, ECS*, unsigned) {}
void ComponentViews::PoolView(std::string_view, ECS*, unsigned) {}
