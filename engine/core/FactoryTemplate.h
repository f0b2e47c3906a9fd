#pragma once
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A table from names to creators. Names are compared byte for byte; each name is held once, and a
// name registered again keeps its first creator. The names are also kept in the order in which they
// were first registered, which is the order that GetNames returns (menus show them that way).
template <class T>
class FactoryTemplate {
public:
    using Creator = std::function<T()>;

    void Register(std::string_view name, Creator creator) {
        if (mCreators.find(name) != mCreators.end())
            return;
        mCreators.emplace(std::string(name), std::move(creator));
        mNames.emplace_back(name);
    }

    // Registers U under U::TypeName() with a creator that makes `new U()`.
    template <class U>
    void Register() {
        Register(U::TypeName(), [] { return T(new U()); });
    }

    // What the creator registered under `name` returns. Throws std::out_of_range for a name that is
    // not registered; callers that read names from content ask Has first.
    T Create(std::string_view name) const {
        auto found = mCreators.find(name);
        if (found == mCreators.end())
            throw std::out_of_range("invalid unordered_map<K, T> key");
        return found->second();
    }

    bool Has(std::string_view name) const { return mCreators.find(name) != mCreators.end(); }

    std::vector<std::string> GetNames() const { return mNames; }

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };

    std::unordered_map<std::string, Creator, NameHash, std::equal_to<>> mCreators;
    std::vector<std::string> mNames;
};
