// The view of the Script component.
#include <imgui.h>

#include "editor/ComponentViews.h"

void ComponentViews::ScriptView(std::string_view, ECS*, unsigned) {}
