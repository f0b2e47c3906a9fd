#pragma once

class ECS;

// The store's collision pass. Each collider type collides only with its own kind: hurt, plain and
// interactive colliders pairwise, then environment and platforming colliders against the tile map
// (on the store's workers). Every collider manager is updated just before its turn.
void CheckCollisions(ECS& ecs);
