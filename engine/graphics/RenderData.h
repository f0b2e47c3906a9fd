#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

class Mesh;
class SpriteSource;

// Shapes of colliders, also the shapes of debug drawing.
enum class ColliderType : int { None = 0, Circle = 1, Square = 2, Hurt = 3, Point = 4, Line = 5 };

// A sprite's depth hint: the scene passes turn 1 into 0.99, 2 into -1 and anything else into 0.
enum DrawOrder : int { DrawOrderDefault = 0, DrawOrderFront = 1, DrawOrderBack = 2 };

// A sprite's outline settings: enabled flag and (colour, thickness) pairs.
struct Outline {
    bool enabled = false;
    std::vector<std::pair<glm::vec4, float>> outlines;
};

// One sprite of a batched draw: its model matrix, its tint (the alpha is the tint's weight, as in a
// single draw) and the texture offset of its frame. Laid out as the batch program's storage record.
struct SpriteInstance {
    glm::mat4 model{1.0f};
    glm::vec4 tint{1.0f};
    glm::vec2 frameOffset{0.0f};
    glm::vec2 unused{0.0f};
};
static_assert(sizeof(SpriteInstance) == 96, "uploaded bytewise as one storage record");

// One queued draw call, copied into a render queue.
struct RenderData {
    SpriteSource* spriteSource = nullptr;
    Mesh* mesh = nullptr;
    glm::mat4 model{1.0f};
    int frame = 0;
    glm::vec4 tint{1.0f};
    DrawOrder drawOrder = DrawOrderDefault;
    Outline outline;
    bool transparent = false;
    std::string shader;
    int uiLayer = 0;
    float depthOffset = 0.0f;
    glm::mat4 lightLocation{0.0f};
    float drawDistance = 0.0f;
    bool lit = false;
    bool isUI = false;
    // A batch: `instanceCount` sprites of the graphics module's frame instances from `instanceFirst`,
    // drawn in one instanced draw, each with its own model, tint and frame (`model`, `tint` and
    // `frame` above are then unused). Zero for a single sprite.
    std::size_t instanceFirst = 0;
    std::size_t instanceCount = 0;
};

// One queued debug line. Only x and y of start and end place it; its length is taken over all four
// components of end - start.
struct LineRenderData {
    glm::vec4 start{0.0f};
    glm::vec4 end{0.0f};
    glm::vec4 color{1.0f};
    float width = 1.0f;
    bool fixedLength = false;
};

// One queued debug shape.
struct DebugShape {
    glm::mat4 transform{1.0f};
    ColliderType type = ColliderType::None;
    glm::vec4 color{1.0f};
};

// The colour post effects of the combine pass.
struct RenderSettings {
    float chromaticAberration = 0.0f;
    float desaturation = 1.0f;
    float vignette = 0.0f;
    glm::vec3 vignetteColor{0.0f};
    float alpha = 1.0f;
};

// Draws of one frame, keyed by uiLayer: ascending keys, equal keys in submission order. Each draw is
// copied into the place of its submission number, which keeps its storage from frame to frame (the
// order is kept apart, as keys and places), so once a frame's worth of draws exists, queueing the same
// draws again allocates nothing, outline lists and shader names included.
class RenderQueue {
public:
    struct Entry {
        int first = 0;
        RenderData second;
    };

    // Walks the entries in key order; [n] is the entry n places on.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = const Entry*;
        using reference = const Entry&;

        Iterator() = default;
        Iterator(const Entry* entries, const std::pair<int, std::uint32_t>* at) : mEntries(entries), mAt(at) {}
        reference operator*() const { return mEntries[mAt->second]; }
        pointer operator->() const { return &mEntries[mAt->second]; }
        reference operator[](difference_type n) const { return mEntries[mAt[n].second]; }
        Iterator& operator++() {
            ++mAt;
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++mAt;
            return old;
        }
        bool operator==(const Iterator& other) const { return mAt == other.mAt; }
        bool operator!=(const Iterator& other) const { return mAt != other.mAt; }

    private:
        const Entry* mEntries = nullptr;
        const std::pair<int, std::uint32_t>* mAt = nullptr;
    };

    void Add(int key, const RenderData& data) { Place(key, data); }
    // As Add, with `outline` in place of the data's own outline (which is not copied).
    void Add(int key, const RenderData& data, const Outline& outline) {
        RenderData& placed = Place(key, data);
        placed.outline.enabled = outline.enabled;
        placed.outline.outlines = outline.outlines;
    }
    void clear() {
        mCount = 0;
        mOrder.clear();
    }

    Iterator begin() const { return Iterator(mEntries.data(), mOrder.data()); }
    Iterator end() const { return Iterator(mEntries.data(), mOrder.data() + mOrder.size()); }
    std::size_t size() const { return mCount; }
    bool empty() const { return mCount == 0; }

private:
    // The next submission's entry, a copy of `data` (which may be an entry of this queue), ordered
    // after every entry of an equal or lower key.
    RenderData& Place(int key, const RenderData& data) {
        const auto slot = static_cast<std::uint32_t>(mCount);
        if (mCount == mEntries.size()) {
            mEntries.push_back(Entry{key, data});
        } else {
            mEntries[slot].first = key;
            mEntries[slot].second = data;
        }
        ++mCount;
        auto place = std::upper_bound(mOrder.begin(), mOrder.end(), key,
                                      [](int k, const std::pair<int, std::uint32_t>& e) { return k < e.first; });
        mOrder.insert(place, {key, slot});
        return mEntries[slot].second;
    }

    std::vector<Entry> mEntries;
    std::size_t mCount = 0;
    // (key, entry) in drawing order.
    std::vector<std::pair<int, std::uint32_t>> mOrder;
};
