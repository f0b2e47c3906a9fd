#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Handle of a dynamically loaded library (what dlopen returns).
using LibraryHandle = void*;

// A named multicast event. Subscribers name their callbacks and remove them by that name (or by
// name and subscriber, where several subscribers share a name).
//
// Raising is safe against handlers that subscribe or unsubscribe during the raise: a callback
// removed during a raise is not called any more, every other callback is called once, and a
// callback's storage stays alive while it runs.
template <class... Args>
class Action {
public:
    class Callback {
    public:
        using Function = std::function<void(Args...)>;
        using PlainFunction = void (*)(void* user, Args...);

        Callback() = default;
        // A callback tied to a library: it lives only while *owner is not null.
        Callback(const Function& fn, std::string_view name, LibraryHandle* owner)
            : mName(name), mFunction(fn), mOwner(owner) {}

        // The bound-method form: calls (object->*Method)(args...).
        template <auto Method, class C>
        static Callback Bind(C* object) {
            Callback callback;
            callback.mUser = object;
            callback.mPlain = &CallMethod<Method, C>;
            return callback;
        }

        explicit operator bool() const { return true; }

        void operator()(Args... args) const {
            if (mFunction)
                mFunction(args...);
            else if (mPlain)
                mPlain(mUser, args...);
        }

        const std::string& Name() const { return mName; }
        void SetName(std::string_view name) { mName = name; }
        LibraryHandle* Owner() const { return mOwner; }
        void* User() const { return mUser; }
        // False once the library the callback is tied to has been unloaded.
        bool Alive() const { return mOwner == nullptr || *mOwner != nullptr; }

    private:
        template <auto Method, class C>
        static void CallMethod(void* user, Args... args) {
            (static_cast<C*>(user)->*Method)(args...);
        }

        std::string mName;
        Function mFunction;
        LibraryHandle* mOwner = nullptr;
        void* mUser = nullptr;
        PlainFunction mPlain = nullptr;
    };

    Action() = default;
    Action(const Action& other) { CopyFrom(other); }
    Action& operator=(const Action& other) {
        if (this != &other) {
            std::vector<std::unique_ptr<Entry>> old;
            old.swap(mEntries);
            CopyFrom(other);
            // Entries of a raise in progress on this action stay alive until it ends.
            if (mRaising > 0)
                for (auto& entry : old)
                    mRetired.push_back(std::move(entry));
        }
        return *this;
    }
    ~Action() = default;

    Action& Subscribe(const std::function<void(Args...)>& fn, std::string_view name) {
        Add(Callback(fn, name, nullptr));
        return *this;
    }

    template <auto Method, class C>
    Action& SubscribeMethod(C* object, std::string_view name) {
        Callback callback = Callback::template Bind<Method>(object);
        callback.SetName(name);
        Add(std::move(callback));
        return *this;
    }

    // Adds a ready-made callback (for instance one tied to a script library).
    Action& Subscribe(const Callback& callback) {
        Add(callback);
        return *this;
    }

    // Removes the first callback of that name.
    Action& Unsubscribe(std::string_view name) {
        Remove(Find(name, nullptr, false));
        return *this;
    }

    // Removes the first callback of that name bound to `subscriber`.
    Action& Unsubscribe(std::string_view name, const void* subscriber) {
        Remove(Find(name, subscriber, true));
        return *this;
    }

    bool HasCallback(std::string_view name) const { return Find(name, nullptr, false) != npos; }
    bool HasCallback(std::string_view name, const void* subscriber) const {
        return Find(name, subscriber, true) != npos;
    }

    bool HasActions() const {
        for (const auto& entry : mEntries)
            if (!entry->removed)
                return true;
        return false;
    }

    // For a caller about to raise many events, each in memory of its own: starts fetching what a
    // raise (or HasActions) reads first. The list is fetched first; once it is at hand, the first
    // callback (reading the list's first pointer: call it only after the list has arrived).
    void FetchList() const { __builtin_prefetch(mEntries.data()); }
    void FetchFirst() const {
        if (!mEntries.empty()) {
            const Entry* first = mEntries.front().get();
            __builtin_prefetch(first);
            __builtin_prefetch(reinterpret_cast<const char*>(first) + sizeof(Entry) - 1);
        }
    }

    void Invoke(Args... args) {
        if (mEntries.empty())
            return;
        ++mRaising;
        // The raise ends even when a callback throws, so removed callbacks are still freed.
        struct EndRaise {
            Action& action;
            ~EndRaise() {
                if (--action.mRaising == 0) {
                    action.Compact();
                    action.mRetired.clear();
                }
            }
        } endRaise{*this};
        // The count is read again at every step: callbacks added during the raise are called too.
        for (size_t i = 0; i < mEntries.size(); ++i) {
            Entry* entry = mEntries[i].get();
            if (entry->removed)
                continue;
            if (!entry->callback.Alive()) {
                entry->removed = true;
                mDirty = true;
                continue;
            }
            entry->callback(args...);
        }
    }

private:
    struct Entry {
        explicit Entry(Callback cb) : callback(std::move(cb)) {}
        Callback callback;
        bool removed = false;
    };

    static constexpr size_t npos = static_cast<size_t>(-1);

    void Add(Callback callback) { mEntries.push_back(std::make_unique<Entry>(std::move(callback))); }

    size_t Find(std::string_view name, const void* subscriber, bool matchSubscriber) const {
        for (size_t i = 0; i < mEntries.size(); ++i) {
            const Entry& entry = *mEntries[i];
            if (entry.removed)
                continue;
            const std::string& own = entry.callback.Name();
            if (own.size() != name.size() || own.compare(0, own.size(), name.data(), name.size()) != 0)
                continue;
            if (matchSubscriber && entry.callback.User() != subscriber)
                continue;
            return i;
        }
        return npos;
    }

    void Remove(size_t index) {
        if (index == npos)
            return;
        if (mRaising > 0) {
            // Erased when the raise ends, so that the walk and a running callback stay intact.
            mEntries[index]->removed = true;
            mDirty = true;
        } else {
            mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(index));
        }
    }

    void Compact() {
        if (!mDirty)
            return;
        std::vector<std::unique_ptr<Entry>> kept;
        kept.reserve(mEntries.size());
        for (auto& entry : mEntries)
            if (!entry->removed)
                kept.push_back(std::move(entry));
        mEntries.swap(kept);
        mDirty = false;
    }

    void CopyFrom(const Action& other) {
        mEntries.reserve(other.mEntries.size());
        for (const auto& entry : other.mEntries)
            if (!entry->removed)
                Add(entry->callback);
    }

    std::vector<std::unique_ptr<Entry>> mEntries;
    std::vector<std::unique_ptr<Entry>> mRetired;
    int mRaising = 0;
    bool mDirty = false;
};
