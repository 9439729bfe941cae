#pragma once

#include "gui/GuiEnvironment.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace velmor::test {

// Runs the registered benchmarks on a QApplication on the widget tests' fixed ground;
// `beforeExit` drops what must go before the application object does.
// The one fixture of a widget benchmark (`struct Fixture : WidgetFixture<Fixture>`): made on
// first use, dropped by `Drop` before the application object goes.
template <typename T>
struct WidgetFixture
{
    static T& Get()
    {
        if (!Instance())
            Instance() = std::make_unique<T>();
        return *Instance();
    }

    static void Drop() { Instance().reset(); }

private:
    static std::unique_ptr<T>& Instance()
    {
        static std::unique_ptr<T> fixture;
        return fixture;
    }
};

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
