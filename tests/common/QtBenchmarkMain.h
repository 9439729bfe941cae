#pragma once

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace velmor::test {

// Runs the registered benchmarks with a Qt application object, for benchmarks whose
// work runs coroutines, child processes or timers on an event loop.
inline int RunBenchmarksWithQt(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace velmor::test
