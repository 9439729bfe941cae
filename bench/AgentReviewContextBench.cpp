// `velmor review-context --local` as a whole process: a working tree with 2,000 changed
// files, and one with a single 500,000-line file changed in 1% of its lines. Reports the
// child's CPU and wall time, its peak resident memory and the size of the document.
#include "common/QtBenchmarkMain.h"
#include "common/TestRepository.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

// Prepares a repository whose working tree differs from its commit, then starts the program on it
// once per iteration and takes the resource usage the kernel reports for that child. The time
// handed to the benchmark library is the child's CPU time; wall time, peak memory and output size
// become counters. The program's path is worked out in main before the benchmarks start, and each
// benchmark keeps its repository in a function static, so building it stays outside the measured
// runs.
extern char** environ;

namespace {

using namespace velmor;

QString g_velmorPath;

QByteArray Line(int file, int line, bool changed)
{
    return (changed ? "    changed(" : "    value(") + QByteArray::number(file) + ", " + QByteArray::number(line)
        + ");\n";
}

QByteArray Source(int file, int lines, int changeEvery)
{
    QByteArray text;
    text.reserve(lines * 56);
    for (int line = 0; line < lines; ++line)
        text += Line(file, line, changeEvery > 0 && line % changeEvery == changeEvery / 2);
    return text;
}

// A clone whose working tree changes `files` files of `lines` lines each, one line in
// `changeEvery`; its own data folder, so the recorded snapshots stay apart.
struct Fixture
{
    Fixture(int files, int lines, int changeEvery)
    {
        for (int file = 0; file < files; ++file)
            Repository.WriteFile(QStringLiteral("src/f%1.cpp").arg(file), Source(file, lines, 0));
        // The commit has to stand between the two writing passes: the second pass then leaves its
        // changes uncommitted in the working tree.
        Repository.Commit(QStringLiteral("base"));
        for (int file = 0; file < files; ++file)
            Repository.WriteFile(QStringLiteral("src/f%1.cpp").arg(file), Source(file, lines, changeEvery));
        // The output goes to the separate temporary folder, so it never shows up as a changed file
        // of the repository. Each run writes to this same path.
        Output = QDir(ConfigHome.path()).filePath(QStringLiteral("context.json"));
    }

    test::TestRepository Repository;
    QTemporaryDir ConfigHome;
    QString Output;
};

struct ProcessRun
{
    double Seconds = 0;
    double CpuSeconds = 0;
    long PeakKilobytes = 0;
};

ProcessRun Run(const QStringList& arguments, const QString& configHome)
{
    // `storage` owns the bytes that argv points into, so it is filled before the first pointer is
    // taken and has to live until the spawn.
    std::vector<QByteArray> storage;
    std::vector<char*> argv;
    for (const QString& argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    for (QByteArray& argument : storage)
        argv.push_back(argument.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    // Set in this process because the child receives `environ`; it must happen before the spawn.
    qputenv("XDG_CONFIG_HOME", configHome.toLocal8Bit());
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        qFatal("Cannot start %s", argv[0]);
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child, where RUSAGE_CHILDREN would mix the peaks of
    // earlier runs into it.
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        qFatal("velmor review-context failed");
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
            seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_maxrss};
}

void ReviewContext(benchmark::State& state, const Fixture& fixture)
{
    double wall = 0;
    long peak = 0;
    for (auto _ : state) {
        const ProcessRun run = Run({g_velmorPath, QStringLiteral("review-context"), QStringLiteral("--local"), QStringLiteral("-C"),
                                    fixture.Repository.Path(), QStringLiteral("-o"), fixture.Output},
                                   fixture.ConfigHome.path());
        // Pairs with UseManualTime() in the registrations: this value, not the loop's own clock,
        // becomes the reported time.
        state.SetIterationTime(run.CpuSeconds);
        wall += run.Seconds;
        peak = std::max(peak, run.PeakKilobytes);
    }
    // Wall time is averaged over the runs while the peak is the largest of them; ru_maxrss is in
    // kilobytes on Linux, hence 1024.
    state.counters["wall_ms"] = 1000.0 * wall / static_cast<double>(state.iterations());
    state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
    state.counters["output_MB"] = static_cast<double>(QFileInfo(fixture.Output).size()) / 1e6;
}

void TwoThousandFiles(benchmark::State& state)
{
    // 4 changed lines in each of 2,000 files make 8,000 changes.
    static const Fixture fixture(2000, 40, 10);
    ReviewContext(state, fixture);
}
BENCHMARK(TwoThousandFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void OneHalfMillionLineFile(benchmark::State& state)
{
    // One line in 100 makes 5,000 changes, all in one file.
    static const Fixture fixture(1, 500000, 100);
    ReviewContext(state, fixture);
}
BENCHMARK(OneHalfMillionLineFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // velmor is built beside the benchmarks: build/bench/.. -> build/src.
    g_velmorPath = QDir(QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath()).filePath(QStringLiteral("../src/velmor"));
    return velmor::test::RunBenchmarksWithQt(argc, argv);
}
