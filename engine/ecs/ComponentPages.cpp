#include "ecs/ComponentPages.h"

#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace {

struct Kept {
    std::mutex mutex;
    // Free pages by size; few sizes exist (one per component size), so a list is searched.
    std::vector<std::pair<std::size_t, std::vector<void*>>> bySize;
    std::size_t bytes = 0;
};

// Never destroyed: stores that outlive the statics still give their pages back at exit.
Kept& Pool() {
    static Kept* kept = new Kept;
    return *kept;
}

std::vector<void*>* Bucket(Kept& kept, std::size_t bytes) {
    for (auto& [size, pages] : kept.bySize)
        if (size == bytes)
            return &pages;
    return nullptr;
}

} // namespace

namespace ComponentPages {

void* Take(std::size_t bytes) {
    {
        Kept& kept = Pool();
        std::lock_guard<std::mutex> lock(kept.mutex);
        std::vector<void*>* pages = Bucket(kept, bytes);
        if (pages != nullptr && !pages->empty()) {
            void* page = pages->back();
            pages->pop_back();
            kept.bytes -= bytes;
            return page;
        }
    }
    return ::operator new (bytes, std::align_val_t{kAlignment});
}

void Give(void* page, std::size_t bytes) {
    if (page == nullptr)
        return;
    {
        Kept& kept = Pool();
        std::lock_guard<std::mutex> lock(kept.mutex);
        if (kept.bytes + bytes <= kKeptBytes) {
            std::vector<void*>* pages = Bucket(kept, bytes);
            if (pages == nullptr)
                pages = &kept.bySize.emplace_back(bytes, std::vector<void*>()).second;
            pages->push_back(page);
            kept.bytes += bytes;
            return;
        }
    }
    ::operator delete (page, std::align_val_t{kAlignment});
}

std::size_t KeptBytes() {
    Kept& kept = Pool();
    std::lock_guard<std::mutex> lock(kept.mutex);
    return kept.bytes;
}

} // namespace ComponentPages
