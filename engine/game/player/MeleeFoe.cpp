/*
 * Keeps finder functions in a fixed array filled from the front, and asks them in the order they
 * were added until one returns true with a unit set.
 */
#include "game/player/MeleeFoe.h"

#include <algorithm>
#include <iostream>

namespace {

MeleeFoes::Finder gFinders[MeleeFoes::kMaxFinders] = {};
int gCount = 0;

} // namespace

void MeleeFoes::Add(Finder finder) {
    if (finder == nullptr || std::find(gFinders, gFinders + gCount, finder) != gFinders + gCount)
        return;
    if (gCount == kMaxFinders) {
        std::cout << "Melee foes: no room for another enemy finder; it is not added" << std::endl;
        return;
    }
    gFinders[gCount++] = finder;
}

void MeleeFoes::Remove(Finder finder) {
    // Later finders move down one place, so their order holds; a finder that was not added leaves
    // the count unchanged.
    Finder* end = std::remove(gFinders, gFinders + gCount, finder);
    gCount = static_cast<int>(end - gFinders);
}

bool MeleeFoes::Find(ECS& ecs, unsigned entityId, MeleeFoe& out) {
    for (int i = 0; i < gCount; ++i)
        if (gFinders[i](ecs, entityId, out) && out.unit != nullptr)
            return true;
    return false;
}
