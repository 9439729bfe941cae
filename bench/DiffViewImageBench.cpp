// The image comparison while a 6,000 × 4,000 PNG decodes: the longest the UI thread is
// kept from its events, from setting the bytes to the first frame painted with the picture.
// Turns are timed in the UI thread's own CPU time, so that a busy machine taking the
// processor away from it for a while does not count as the view's stall.
#include "App/Controls/Diff/ImageDiffView.h"
#include "gui/GuiBenchmarkMain.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>

#include <time.h>

using namespace velmor;

namespace {

// A photo-like picture: smooth gradients with noise, so that it neither compresses to
// nothing nor decodes in no time.
QByteArray Photo(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    std::mt19937 random(11);
    std::uniform_int_distribution<int> noise(0, 15);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb((x * 255 / size.width() + noise(random)) & 0xFF, (y * 255 / size.height() + noise(random)) & 0xFF, noise(random) * 8);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

using Clock = std::chrono::steady_clock;

// CPU time of the calling thread, in milliseconds.
double ThreadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Each iteration's time is its longest stall: setting the bytes, every turn of the event
// loop while the decode runs on the pool (the result's arrival among them), and the first
// frame painted with the picture.
void LongestStallWhileALargePngDecodes(benchmark::State& state)
{
    const QByteArray bytes = Photo({6000, 4000});
    ImageDiffView view;
    view.resize(1200, 800);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        qFatal("The image view's window was not exposed.");
    const auto since = [](double start) { return ThreadMilliseconds() - start; };
    std::vector<double> stalls;
    double decode = 0;
    for (auto _ : state) {
        view.SetRightImage({});
        QCoreApplication::processEvents();
        const Clock::time_point wallStart = Clock::now();
        const double start = ThreadMilliseconds();
        view.SetRightImage(bytes);
        double stall = since(start);
        while (view.RightSide().Bitmap().isNull()) {
            const double before = ThreadMilliseconds();
            QCoreApplication::processEvents();
            stall = std::max(stall, since(before));
        }
        const double before = ThreadMilliseconds();
        view.repaint();
        stall = std::max(stall, since(before));
        decode += std::chrono::duration<double, std::milli>(Clock::now() - wallStart).count();
        stalls.push_back(stall);
        state.SetIterationTime(stall / 1000.0);
    }
    std::sort(stalls.begin(), stalls.end());
    state.counters["median_stall_ms"] = stalls[stalls.size() / 2];
    state.counters["max_stall_ms"] = stalls.back();
    state.counters["decode_to_frame_ms"] = decode / static_cast<double>(state.iterations());
    state.counters["png_mb"] = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
}
BENCHMARK(LongestStallWhileALargePngDecodes)->Unit(benchmark::kMillisecond)->Iterations(15)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithWidgets(argc, argv);
}
