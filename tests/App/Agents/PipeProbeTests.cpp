/*
 * Drives the probe program as separate processes, so that instance files and sockets are tested
 * between processes and not within one. ProbeWindow plays the window: it starts an endpoint, waits
 * until it has announced its pipe name and then takes commands on its input. Short runs through
 * RunProbe play the other side, listing instances or sending a delivery. They meet in the
 * fixture's temporary folder, passed as --dir, where the tests also look at the instance files and
 * sockets directly.
 */
#include "App/Agents/AgentJsonContext.h"
#include "App/Agents/InstanceRegistry.h"
#include "App/Agents/SuggestionPipe.h"

#include "common/Fixtures.h"
#include "common/Printers.h"
#include "common/ProbeRun.h"
#include "common/RunningProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmor {
namespace {

using test::ProbeResult;
using test::RunProbe;

const QString PipeKey = QStringLiteral("github|https://github.com/o/r|7");

QString Fixture(const char* name)
{
    return test::FixturesFolder() + QStringLiteral("/Agents/") + QLatin1String(name);
}

// A probe hosting an endpoint in place of a window, with its pipe name.
class ProbeWindow
{
public:
    explicit ProbeWindow(QStringList arguments)
        : m_probe(QStringList{QStringLiteral("endpoint")} + arguments)
    {
        // The output may arrive in pieces, so the name is taken only once the end of its line is
        // there too; until then the wait polls again. The name starts 10 characters after the
        // start of "Listening ", the length of that word and its blank.
        const auto listening = [this] {
            const QByteArray output = m_probe.Output();
            const qsizetype start = output.indexOf("Listening ");
            const qsizetype end = output.indexOf('\n', start);
            if (start < 0 || end < 0)
                return false;
            m_name = QString::fromLatin1(output.mid(start + 10, end - start - 10));
            return true;
        };
        // Stays false when nothing was announced within 30 seconds, so a test asserts Listening()
        // before it uses Name().
        m_listening = QTest::qWaitFor(listening, 30'000);
    }

    bool Listening() const { return m_listening; }
    const QString& Name() const { return m_name; }
    test::RunningProbe& Process() { return m_probe; }

private:
    test::RunningProbe m_probe;
    QString m_name;
    bool m_listening = false;
};

class PipeProbeTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_data.isValid()); }

    QString Data() const { return m_data.path(); }
    InstanceRegistry Registry() const { return InstanceRegistry(InstanceRegistry::FolderIn(Data())); }
    QString SocketOf(const QString& name) const { return SuggestionPipe(SuggestionPipe::FolderIn(Data())).SocketPath(name); }

    QTemporaryDir m_data;
};

TEST_F(PipeProbeTest, InstanceWriteAndListShowTheLiveWindowsNewestFirst)
{
    // A process id that was real and no longer runs: the child leaves at once through _exit, which
    // skips the exit handlers and buffers it copied from the test program.
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    // Until it is waited for, the ended child stays in the process table as a zombie and its id
    // would still look taken.
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const struct
    {
        qint64 ProcessId;
        const char* Pipe;
        int Second; // of the file's last write
    } windows[] = {
        {::getpid(), "velmor-1-aaaaaaaaaaaa", 10},
        {::getppid(), "velmor-2-bbbbbbbbbbbb", 20},
        {ended, "velmor-3-cccccccccccc", 30},
    };
    for (const auto& window : windows) {
        const ProbeResult written = RunProbe({QStringLiteral("instance-write"), QStringLiteral("--dir"), Data(), QStringLiteral("--pid"),
                                              QString::number(window.ProcessId), QLatin1String(window.Pipe), PipeKey});
        ASSERT_EQ(written.ExitCode, 0) << written.Error.toStdString();
        // The times are set by hand, so the order doesn't depend on how fast the files were
        // written. The ended process gets the latest one, 30, and would come first if it were
        // listed.
        const timespec times[2] = {{1'800'000'000 + window.Second, 0}, {1'800'000'000 + window.Second, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(Registry().PathOf(static_cast<qint32>(window.ProcessId))).constData(), times, 0), 0);
    }
    const ProbeResult listed = RunProbe({QStringLiteral("instance-list"), QStringLiteral("--dir"), Data(), PipeKey});
    EXPECT_EQ(listed.ExitCode, 0) << listed.Error.toStdString();
    // Second 20 comes before 10; 30 is left out because its process is gone, and listing has also
    // deleted its file.
    EXPECT_EQ(listed.Output, "velmor-2-bbbbbbbbbbbb\nvelmor-1-aaaaaaaaaaaa\n");
    EXPECT_FALSE(QFileInfo::exists(Registry().PathOf(static_cast<qint32>(ended))));

    // Without a key the window shows no review.
    ASSERT_EQ(RunProbe({QStringLiteral("instance-write"), QStringLiteral("--dir"), Data(), QStringLiteral("--pid"), QString::number(::getpid()),
                        QStringLiteral("velmor-1-aaaaaaaaaaaa")})
                  .ExitCode,
              0);
    EXPECT_EQ(RunProbe({QStringLiteral("instance-list"), QStringLiteral("--dir"), Data(), PipeKey}).Output, "velmor-2-bbbbbbbbbbbb\n");
}

TEST_F(PipeProbeTest, AnEndpointAnswersPipeSendAndFollowsItsInput)
{
    ProbeWindow window({QStringLiteral("--dir"), Data(), QStringLiteral("--reply"), Fixture("reply.json"), QStringLiteral("--key"), PipeKey});
    ASSERT_TRUE(window.Listening());
    EXPECT_TRUE(SuggestionPipe::IsValidPipeName(window.Name())) << window.Name().toStdString();
    const QString instanceFile = Registry().PathOf(static_cast<qint32>(window.Process().ProcessId()));
    EXPECT_EQ(InstanceRegistry::Read(instanceFile), (InstanceEntry{window.Name(), PipeKey}));

    const ProbeResult sent = RunProbe({QStringLiteral("pipe-send"), QStringLiteral("--dir"), Data(), window.Name(), Fixture("delivery.json")});
    EXPECT_EQ(sent.ExitCode, 0) << sent.Error.toStdString();
    // The expected line is made from the parsed fixture, so the layout of the JSON file doesn't
    // matter.
    const auto reply = AgentJsonContext::Shared().ParseUtf8<SuggestionDeliveryReply>(test::ReadFixture(QStringLiteral("Agents/reply.json")));
    EXPECT_EQ(sent.Output, reply->ToString().toUtf8() + '\n');
    const auto delivery = AgentJsonContext::Shared().ParseUtf8<SuggestionDelivery>(test::ReadFixture(QStringLiteral("Agents/delivery.json")));
    // The endpoint's output reaches the test in its own time, possibly after pipe-send has ended,
    // so it is awaited and not read once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.Process().Output().contains("Delivery: " + delivery->ToString().toUtf8() + '\n'); }, 30'000));

    // Each command rewrites the same file under the same pipe name: nokey leaves no key, key puts
    // in the text after it.
    window.Process().Write("nokey\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return InstanceRegistry::Read(instanceFile) == InstanceEntry{window.Name(), std::nullopt}; }, 30'000));
    window.Process().Write("key local|/work/clone\n");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return InstanceRegistry::Read(instanceFile) == InstanceEntry{window.Name(), QStringLiteral("local|/work/clone")}; }, 30'000));

    window.Process().Write("quit\n");
    ASSERT_TRUE(window.Process().WaitForExit());
    EXPECT_EQ(window.Process().ExitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(instanceFile));
    EXPECT_FALSE(QFileInfo::exists(SocketOf(window.Name())));
}

TEST_F(PipeProbeTest, AThrowingEndpointAnswersNotShownAndASignalWithdrawsIt)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        ProbeWindow window({QStringLiteral("--dir"), Data(), QStringLiteral("--throw")});
        ASSERT_TRUE(window.Listening());
        const ProbeResult sent = RunProbe({QStringLiteral("pipe-send"), QStringLiteral("--dir"), Data(), window.Name()},
                                          test::ReadFixture(QStringLiteral("Agents/delivery.json")));
        EXPECT_EQ(sent.Output, SuggestionDeliveryReply::NotShown().ToString().toUtf8() + '\n');
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.Process().Output().contains("Delivery: "); }, 30'000));

        const QString instanceFile = Registry().PathOf(static_cast<qint32>(window.Process().ProcessId()));
        // Makes sure the file was there, so that its absence below is the work of the signal.
        ASSERT_TRUE(QFileInfo::exists(instanceFile));
        ::kill(static_cast<pid_t>(window.Process().ProcessId()), signal);
        ASSERT_TRUE(window.Process().WaitForExit());
        // The process must still end by the signal itself, not by a normal exit after tidying up,
        // so that whoever started it sees the true cause.
        EXPECT_EQ(window.Process().EndingSignal(), signal);
        EXPECT_FALSE(QFileInfo::exists(instanceFile));
        EXPECT_FALSE(QFileInfo::exists(SocketOf(window.Name())));
    }
}

TEST_F(PipeProbeTest, PipeSendToNoWindowPrintsNoReply)
{
    // This is no plain pipe name, as it climbs out of the folder. Reaching nobody isn't a failure
    // of the command: it ends with 0 and says so in its output.
    const ProbeResult invalid = RunProbe({QStringLiteral("pipe-send"), QStringLiteral("--dir"), Data(), QStringLiteral("../elsewhere"),
                                          Fixture("delivery.json")});
    EXPECT_EQ(invalid.ExitCode, 0) << invalid.Error.toStdString();
    EXPECT_EQ(invalid.Output, "no reply\n");
}

} // namespace
} // namespace velmor
