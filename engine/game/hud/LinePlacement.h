#pragma once
#include <glm/vec2.hpp>

class ECS;
class TextManager;
class Transform;

// Where a speaker's line is drawn so that it can be read: inside what the main camera shows (a small
// margin from the window's edges), clear of the level's solid cells, of the other lines shown in its
// layer and of the HUD where the window shows it over the world. The line keeps the place it was given
// while that place is clear and in view; otherwise it takes the clear offset nearest to its resting
// one, up, down or to either side, brought into the view. Where no place in view is clear, it stays in
// view over what it crosses. A line larger than the view covers it where that is clear, else it
// stands clear.
namespace LinePlacement {

// The glyphs drawn for `box` low..high stand in view and cover no solid cell of the level, no piece of
// the HUD, and no other shown line of `ecs` than the one of the entity `self`.
bool Clear(ECS& ecs, unsigned self, glm::vec2 low, glm::vec2 high);

// The offset for `text`, on the entity `self` of `ecs` standing at `at`: its current one while clear
// and in view, else the nearest clear one to `rest` in view, else `rest` brought into view.
glm::vec2 Place(ECS& ecs, unsigned self, TextManager& text, const Transform& at, glm::vec2 rest);

// Sets the offset of `text` for this frame: `rest` while it says nothing (or has no layer or
// transform), else Place's.
void Keep(ECS* ecs, unsigned self, TextManager& text, const Transform* at, glm::vec2 rest);

} // namespace LinePlacement
