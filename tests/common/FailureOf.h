#pragma once

#include <optional>

namespace velmor::test {

// The failure of type E that `action` throws; none when it throws nothing. Any other
// failure escapes and fails the test.
template <typename E, typename F>
std::optional<E> FailureOf(F&& action)
{
    try {
        action();
    } catch (const E& failure) {
        return failure;
    }
    return std::nullopt;
}

} // namespace velmor::test
