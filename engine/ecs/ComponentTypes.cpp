/*
 * Hands out numbers to strings in order of first request, with a hash map for string to number and
 * a deque for the way back, both under one lock.
 */
#include "ecs/ComponentTypes.h"

#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {
struct Registry {
    std::mutex mutex;
    std::unordered_map<std::string, std::uint32_t> indices;
    // Names by index; a deque, so that a name handed out keeps its place.
    std::deque<std::string> names;
};
Registry& Types() {
    static Registry registry;
    return registry;
}
} // namespace

namespace ComponentTypes {

std::uint32_t Index(std::string_view name) {
    Registry& types = Types();
    std::lock_guard<std::mutex> lock(types.mutex);
    // The new index is the count of names so far, so map and deque must grow together: with two
    // names held, the third gets 2 and becomes names[2].
    auto [found, added] = types.indices.try_emplace(std::string(name), static_cast<std::uint32_t>(types.names.size()));
    if (added)
        types.names.emplace_back(name);
    return found->second;
}

std::uint32_t Find(std::string_view name) {
    Registry& types = Types();
    std::lock_guard<std::mutex> lock(types.mutex);
    auto found = types.indices.find(std::string(name));
    return found == types.indices.end() ? kNone : found->second;
}

std::string_view Name(std::uint32_t index) {
    Registry& types = Types();
    std::lock_guard<std::mutex> lock(types.mutex);
    // Entries are never removed or changed, so the view stays good after the lock is released.
    return index < types.names.size() ? std::string_view(types.names[index]) : std::string_view();
}

} // namespace ComponentTypes
