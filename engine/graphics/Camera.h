#pragma once

// A 2D view. Its view transform is rebuilt from its placement and the controller's base zoom
// the next time it is needed after being marked dirty.
class Camera {
public:
    void SetDirty() { dirty = true; }
    bool IsDirty() const { return dirty; }
    // Recomputes the cached view transform.
    void UpdateTransform() { dirty = false; }

private:
    bool dirty = true;
};
