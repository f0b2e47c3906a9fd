#pragma once
#include <atomic>

namespace slot_detail {
// Writes the one line that says a slot was read before anything was installed in it.
void ReportUnwired(const char* what);
} // namespace slot_detail

// Where a lower folder reaches something that lives above it: an interface, a table or a function.
// `Wire` (engine/registration/Wiring.h) fills every slot before the modules start and `Unwire` empties
// them; a test may install a fake of its own. The caller keeps ownership of what it installs.
//
// A slot read while empty answers its fallback (the platform's default, for input, window and sound)
// or null, and the caller carries on as if that service were not built in. Read before anything was
// ever installed, a slot without a fallback says so once, in one line of the trace log.
template <class T>
class Slot {
public:
    using Fallback = T* (*)();

    explicit constexpr Slot(const char* what, Fallback fallback = nullptr) : mWhat(what), mFallback(fallback) {}
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

    // Installs `value` (null empties the slot) and answers what was installed before.
    T* Install(T* value) {
        T* previous = mValue;
        mValue = value;
        mWired = true;
        return previous;
    }
    void Reset() { mValue = nullptr; }

    T* Get() const {
        if (mValue != nullptr)
            return mValue;
        if (mFallback != nullptr)
            return mFallback();
        if (!mWired && !mReported.exchange(true, std::memory_order_relaxed))
            slot_detail::ReportUnwired(mWhat);
        return nullptr;
    }

private:
    const char* mWhat;
    Fallback mFallback;
    T* mValue = nullptr;
    bool mWired = false;
    mutable std::atomic<bool> mReported{false};
};
