// The views of transforms, physics bodies and colliders.
#include <imgui.h>

#include "editor/ComponentViews.h"

void ComponentViews::TransformView(std::string_view, ECS*, unsigned) {}
void ComponentViews::PhysicsView(std::string_view, ECS*, unsigned) {}
void ComponentViews::ColliderView(std::string_view, ECS*, unsigned) {}
