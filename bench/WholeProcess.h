#pragma once

// Whole-process runs for benchmarks that compare a Velmor command with git's own: the
// child's CPU time and peak memory come from wait4, so a busy machine disturbs them less
// than the wall time (reported beside it).
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace velmor::bench {

struct ProcessRun
{
    double Seconds = 0;    // wall time
    double CpuSeconds = 0; // user + system time of the child and what it waited for
    long PeakKilobytes = 0;
};

// Runs a program with its output sent to /dev/null and its input read from `inputPath`
// (nothing when empty).
inline ProcessRun Run(const QStringList& arguments, const QString& inputPath = {})
{
    std::vector<QByteArray> storage;
    std::vector<char*> argv;
    for (const QString& argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    for (QByteArray& argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const QByteArray input = inputPath.isEmpty() ? QByteArray("/dev/null") : inputPath.toLocal8Bit();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.constData(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        qFatal("Cannot start %s", argv[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    posix_spawn_file_actions_destroy(&actions);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
            seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_maxrss};
}

// Times one whole process per iteration (the iteration time is its CPU time) and adds its
// wall time and peak memory, also per byte of `inputBytes` when given.
inline void ReportProcess(benchmark::State& state, const QStringList& arguments, const QString& inputPath = {}, qint64 inputBytes = 0)
{
    long peak = 0;
    double wall = 0;
    for (auto _ : state) {
        const ProcessRun run = Run(arguments, inputPath);
        state.SetIterationTime(run.CpuSeconds);
        wall += run.Seconds;
        peak = std::max(peak, run.PeakKilobytes);
    }
    state.counters["wall_ms"] = 1000.0 * wall / static_cast<double>(state.iterations());
    state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
    if (inputBytes > 0)
        state.counters["peak_per_input"] = static_cast<double>(peak) * 1024.0 / static_cast<double>(inputBytes);
}

// The probe, built beside the benchmarks: build/bench/.. -> build/tests/probe.
inline QString ProbePath(const char* benchmarkPath)
{
    return QDir(QFileInfo(QString::fromLocal8Bit(benchmarkPath)).absolutePath()).filePath(QStringLiteral("../tests/probe/velmor-probe"));
}

} // namespace velmor::bench
