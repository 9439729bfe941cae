#pragma once

#include "gui/GuiEnvironment.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>

namespace velmor::test {

// Runs the registered benchmarks on a QApplication on the widget tests' fixed ground;
// `beforeExit` drops what must go before the application object does.
inline int RunBenchmarksWithWidgets(int argc, char** argv, const std::function<void()>& beforeExit = {})
{
    PrepareGuiEnvironment();
    QApplication application(argc, argv);
    ApplyGuiSettings();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeExit)
        beforeExit();
    return 0;
}

} // namespace velmor::test
