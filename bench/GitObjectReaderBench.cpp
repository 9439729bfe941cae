// Reading 10,000 blobs through the object reader (256 requests in flight over one
// "cat-file --batch-command" process, and one at a time) against one "git cat-file --batch"
// run fed all ids:
// in process, and as whole processes (the probe's cat-batch against git run from a shell
// with the ids on its standard input, its output thrown away or read through a pipe).
#include "Foundation/ProcessRunner.h"
#include "Git/CatFileBatch.h"
#include "Git/GitProcess.h"

#include "common/Await.h"

#include "WholeProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "common/QtBenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <deque>

namespace velmor {
namespace {

constexpr int BlobCount = 10'000;

// A repository holding BlobCount blobs of 200 bytes to about 8 KiB, and their ids.
class BlobRepository
{
public:
    BlobRepository()
    {
        RunGit({QStringLiteral("init"), QStringLiteral("--quiet")}, {});
        QByteArray stream;
        for (int i = 1; i <= BlobCount; ++i) {
            QByteArray content;
            for (int line = 0; line < 5 + (i * 7919) % 200; ++line)
                content += "line " + QByteArray::number(line) + " of blob " + QByteArray::number(i) + " with some text\n";
            stream += "blob\nmark :" + QByteArray::number(i) + "\ndata " + QByteArray::number(content.size()) + '\n' + content + '\n';
        }
        const QString marks = m_folder.filePath(QStringLiteral("marks"));
        RunGit({QStringLiteral("fast-import"), QStringLiteral("--quiet"), QStringLiteral("--export-marks=") + marks}, stream);
        QFile file(marks);
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.isEmpty())
                m_ids.append(QString::fromLatin1(line.split(' ').value(1)));
        }
        QFile ids(IdsPath());
        const QByteArray idLines = m_ids.join(QLatin1Char('\n')).toLatin1() + '\n';
        if (!ids.open(QIODevice::WriteOnly) || ids.write(idLines) != idLines.size())
            std::abort();
    }

    QString Path() const { return m_folder.path(); }
    const QStringList& Ids() const { return m_ids; }
    // The ids, one a line.
    QString IdsPath() const { return m_folder.filePath(QStringLiteral("ids")); }

private:
    void RunGit(const QStringList& arguments, const QByteArray& input)
    {
        QProcess git;
        git.setWorkingDirectory(m_folder.path());
        git.start(QStringLiteral("git"), arguments);
        git.write(input);
        git.closeWriteChannel();
        if (!git.waitForFinished(-1) || git.exitCode() != 0)
            std::abort();
    }

    QTemporaryDir m_folder;
    QStringList m_ids;
};

const BlobRepository& Blobs()
{
    static const BlobRepository repository;
    return repository;
}

QCoro::Task<qint64> ReadAll(CatFileBatch& reader, QStringList ids, size_t inFlight)
{
    qint64 total = 0;
    std::deque<QCoro::Task<std::optional<QByteArray>>> reads;
    for (const QString& id : ids) {
        reads.push_back(reader.ReadAsync(id, {}));
        if (reads.size() < inFlight)
            continue;
        QCoro::Task<std::optional<QByteArray>> oldest = std::move(reads.front());
        reads.pop_front();
        total += (co_await std::move(oldest))->size();
    }
    for (QCoro::Task<std::optional<QByteArray>>& read : reads)
        total += (co_await std::move(read))->size();
    co_return total;
}

void ObjectReader10000Blobs(benchmark::State& state)
{
    const BlobRepository& blobs = Blobs();
    CatFileBatch reader(blobs.Path());
    test::Await(reader.ReadAsync(blobs.Ids().front(), {})); // the process start is not measured
    for (auto _ : state)
        benchmark::DoNotOptimize(test::Await(ReadAll(reader, blobs.Ids(), static_cast<size_t>(state.range(0)))));
    test::Await(reader.DisposeAsync());
    state.SetItemsProcessed(state.iterations() * BlobCount);
}
// The argument is the number of reads in flight.
BENCHMARK(ObjectReader10000Blobs)->Arg(256)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void GitCatFileBatch10000Blobs(benchmark::State& state)
{
    const BlobRepository& blobs = Blobs();
    const QByteArray input = blobs.Ids().join(QLatin1Char('\n')).toLatin1() + '\n';
    for (auto _ : state) {
        const ProcessStartInfo info = GitProcess::CreateStartInfo(blobs.Path(), {QStringLiteral("cat-file"), QStringLiteral("--batch")});
        benchmark::DoNotOptimize(test::Await(ProcessRunner::RunAsync(info, input, {})).Output.size());
    }
    state.SetItemsProcessed(state.iterations() * BlobCount);
}
BENCHMARK(GitCatFileBatch10000Blobs)->Unit(benchmark::kMillisecond)->Iterations(3);

QString g_probePath;

void ProbeCatBatchProcess10000Blobs(benchmark::State& state)
{
    const BlobRepository& blobs = Blobs();
    bench::ReportProcess(state, {g_probePath, QStringLiteral("cat-batch"), QStringLiteral("-C"), blobs.Path()}, blobs.IdsPath());
}
BENCHMARK(ProbeCatBatchProcess10000Blobs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void ShellGitCatFileBatchProcess10000Blobs(benchmark::State& state)
{
    const BlobRepository& blobs = Blobs();
    bench::ReportProcess(state, {QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("exec git -C \"$0\" cat-file --batch"), blobs.Path()},
                         blobs.IdsPath());
}
BENCHMARK(ShellGitCatFileBatchProcess10000Blobs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The same with git's output read through a pipe, as any reader of it must.
void ShellGitCatFileBatchThroughPipeProcess10000Blobs(benchmark::State& state)
{
    const BlobRepository& blobs = Blobs();
    bench::ReportProcess(state, {QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("git -C \"$0\" cat-file --batch | cat"), blobs.Path()},
                         blobs.IdsPath());
}
BENCHMARK(ShellGitCatFileBatchThroughPipeProcess10000Blobs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace velmor

int main(int argc, char** argv)
{
    velmor::g_probePath = velmor::bench::ProbePath(argv[0]);
    return velmor::test::RunBenchmarksWithQt(argc, argv);
}
