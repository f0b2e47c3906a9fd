#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

// The process-wide numbering of component type names: every name gets one small index, the same in
// every store, so that per-frame code compares and finds types by number instead of by name.
namespace ComponentTypes {

constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);

// The index of the name, numbered now when it had none.
std::uint32_t Index(std::string_view name);
// The index of the name, or kNone when no one has numbered it.
std::uint32_t Find(std::string_view name);
// The name behind an index; empty for one never given out.
std::string_view Name(std::uint32_t index);

template <class T>
std::uint32_t IndexOf() {
    static const std::uint32_t index = Index(T::TypeName());
    return index;
}

} // namespace ComponentTypes
