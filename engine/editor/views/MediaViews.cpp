// The views of sprites, animation, buttons, lights, sound, particles and HUD components.
#include <imgui.h>

#include "editor/ComponentViews.h"

void ComponentViews::SpriteView(std::string_view, ECS*, unsigned) {}
void ComponentViews::AnimationView(std::string_view, ECS*, unsigned) {}
void ComponentViews::AnimatorView(std::string_view, ECS*, unsigned) {}
void ComponentViews::ButtonView(std::string_view, ECS*, unsigned) {}
void ComponentViews::LightSourceView(std::string_view, ECS*, unsigned) {}
void ComponentViews::AudioView(std::string_view, ECS*, unsigned) {}
void ComponentViews::ParticleEmitterView(std::string_view, ECS*, unsigned) {}
void ComponentViews::StatBarView(std::string_view, ECS*, unsigned) {}
void ComponentViews::TextManagerView(std::string_view, ECS*, unsigned) {}
