#pragma once

#include <QCoroTask>

namespace velmor::test {

// Runs a coroutine to completion on a nested event loop and returns its result (or
// rethrows its failure). For tests and the probe only: product code never blocks.
template <typename T>
T Await(QCoro::Task<T>&& task)
{
    return QCoro::waitFor(std::move(task));
}

inline void Await(QCoro::Task<void>&& task)
{
    QCoro::waitFor(std::move(task));
}

} // namespace velmor::test
