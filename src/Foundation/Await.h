#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>

namespace velmor {

namespace detail {

// QCoro's Task keeps its own exception_ptr in a variant, so it cannot return one itself.
struct Outcome
{
    std::exception_ptr Failure;
};

// QCoro 0.8's waitFor never returns when the awaited task ends with an exception, so the
// failure is caught inside a coroutine that always completes normally and rethrown after.
template <typename T>
QCoro::Task<Outcome> Capture(QCoro::Task<T> task, std::optional<T>& result)
{
    try {
        result.emplace(co_await std::move(task));
    } catch (...) {
        co_return Outcome{std::current_exception()};
    }
    co_return Outcome{};
}

inline QCoro::Task<Outcome> Capture(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        co_return Outcome{std::current_exception()};
    }
    co_return Outcome{};
}

} // namespace detail

// Runs a coroutine to completion on a nested event loop and returns its result (or
// rethrows its failure). Only for a thread that has nothing else to do meanwhile: the
// main thread of the headless agent role, tests and the probe. The desktop role never
// blocks its event loop this way.
template <typename T>
T Await(QCoro::Task<T>&& task)
{
    std::optional<T> result;
    if (const auto outcome = QCoro::waitFor(detail::Capture(std::move(task), result)); outcome.Failure)
        std::rethrow_exception(outcome.Failure);
    return std::move(*result);
}

inline void Await(QCoro::Task<void>&& task)
{
    if (const auto outcome = QCoro::waitFor(detail::Capture(std::move(task))); outcome.Failure)
        std::rethrow_exception(outcome.Failure);
}

} // namespace velmor
