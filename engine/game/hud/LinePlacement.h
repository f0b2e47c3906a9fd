#pragma once
#include <glm/vec2.hpp>

class ECS;
class TextManager;
class Transform;

// Where a speaker's line is drawn so that it can be read: clear of the level's solid cells, of the
// other lines shown in its layer and of the HUD where the window shows it over the world. The line
// keeps the place it was given while that place is clear; otherwise it takes the clear offset nearest
// to its resting one, up, down or to either side.
namespace LinePlacement {

// The glyphs drawn for `box` low..high cover no solid cell of the level, no piece of the HUD, and no
// other shown line of `ecs` than the one of the entity `self`.
bool Clear(ECS& ecs, unsigned self, glm::vec2 low, glm::vec2 high);

// The offset for `text`, on the entity `self` of `ecs` standing at `at`: its current one while clear,
// else the nearest clear one to `rest`, else `rest`.
glm::vec2 Place(ECS& ecs, unsigned self, TextManager& text, const Transform& at, glm::vec2 rest);

// Sets the offset of `text` for this frame: `rest` while it says nothing (or has no layer or
// transform), else Place's.
void Keep(ECS* ecs, unsigned self, TextManager& text, const Transform* at, glm::vec2 rest);

} // namespace LinePlacement
