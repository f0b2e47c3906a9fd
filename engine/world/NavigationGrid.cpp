#include "world/NavigationGrid.h"

void NavigationGrid::AddNode(const NavNode& position) {
    NavNode& node = mCells.try_emplace(position, NavNode(position.x, position.y)).first->second;
    node.obstacle = false;
}

glm::vec2 NavigationGrid::CellCentre(const NavNode& cell) const {
    const float x = mCellWidth * (static_cast<float>(cell.x) + 0.5f) - mCellWidth * mMapWidth / 2.0f;
    const float y = mCellHeight * mMapHeight / 2.0f + mCellHeight / 2.0f - mCellHeight * static_cast<float>(cell.y) -
                    mCellWidth;
    return {x, y};
}

NavNode NavigationGrid::CellFromPosition(glm::vec2 position, glm::vec2 size) const {
    if (mCellWidth == 0.0f || mCellHeight == 0.0f)
        return NavNode(-1, -1);
    const float x = (position.x + mCellWidth * mMapWidth / 2.0f - size.x / 2.0f) / mCellWidth;
    const float y = (-position.y + mCellHeight * mMapHeight / 2.0f - size.y / 2.0f) / mCellHeight;
    return NavNode(static_cast<int>(x), static_cast<int>(y));
}
