#include "editor/ImGuiPannel.h"

#include "core/Time.h"

void ImGuiPannel::Init() { Time::Freeze(); }

void ImGuiPannel::Pannel() {}
