#pragma once
#include <vector>

class Scene;

// One frame of the world, between the graphics frame's begin and end: each layer in list order, one
// after the other.
namespace WorldStep {

// Every layer of the list. Walked by index: a step may change the list. Whether game time stands
// still is read once, before the first layer.
void StepLayers(std::vector<Scene*>& layers);

// One layer: the build watcher of its scripts; then, while the layer is active, its store's update,
// the collision pass (not while game time stands still) and its draw.
void StepLayer(Scene& layer, bool frozen);

} // namespace WorldStep
