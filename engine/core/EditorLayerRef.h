#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>

class EditorLayerRef;

// What a layer's reference may stand for: an object, not a pointer nor another reference.
template <class T>
concept LayerObject = !std::is_pointer_v<T> && !std::is_same_v<std::remove_cv_t<T>, EditorLayerRef>;

// The editor layer as the engine below the editor holds and passes it: an opaque pointer. Whoever
// holds the layer hands over its own pointer or reference; only the editor, which knows the
// layer's class, reads it back as one.
class EditorLayerRef {
public:
    EditorLayerRef() = default;
    EditorLayerRef(std::nullptr_t) {}
    template <class Layer>
    EditorLayerRef(Layer* layer) : mLayer(layer) {}
    template <LayerObject Layer>
    EditorLayerRef(Layer& layer) : mLayer(std::addressof(layer)) {}

    // The layer as the class it was handed over as.
    template <class Layer>
    operator Layer*() const {
        return static_cast<Layer*>(mLayer);
    }
    explicit operator bool() const { return mLayer != nullptr; }
    bool operator==(std::nullptr_t) const { return mLayer == nullptr; }

private:
    void* mLayer = nullptr;
};
