// A real `velmor` window ended by a termination signal withdraws itself from the agents'
// view, as closing it would: no instance file naming it, no socket left in the pipes
// folder.
#include "VelmorRun.h"

#include "App/Agents/InstanceRegistry.h"
#include "App/Agents/SuggestionPipe.h"
#include "common/TestRepository.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace velmor {
namespace {

// Each round starts a window, waits until it has announced itself, sends the signal and checks
// that both traces are gone. The rounds share the sandbox, but the instance file is found by
// process id.
TEST(VelmorWindowSignalTest, ASignalRemovesTheWindowsInstanceFileAndSocket)
{
    test::TestRepository repository;
    const QString clone = repository.CreateRepository(QStringLiteral("clone"));
    const test::VelmorSandbox sandbox;
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        // Built by hand because VelmorSandbox::Run returns only after the program ends, while this
        // window must stay open until the signal. The offscreen platform needs no display.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), sandbox.Home());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), sandbox.ConfigHome());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess window;
        window.setProcessEnvironment(environment);
        // Runs in the child before the program is loaded. An ignored signal stays ignored across
        // exec, so a test run started with SIGHUP ignored would otherwise pass that on to the
        // window.
        window.setChildProcessModifier([] {
            std::signal(SIGTERM, SIG_DFL);
            std::signal(SIGHUP, SIG_DFL);
        });
        window.start(QStringLiteral(VELMOR_EXECUTABLE_PATH), {QStringLiteral("-C"), clone});
        ASSERT_TRUE(window.waitForStarted(10'000));

        const InstanceRegistry registry(InstanceRegistry::FolderIn(sandbox.DataFolder()));
        const QString instanceFile = registry.PathOf(static_cast<qint32>(window.processId()));
        // Polled because the file appears some time after the process starts; the last successful
        // read supplies the socket's name.
        std::optional<InstanceEntry> entry;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (entry = InstanceRegistry::Read(instanceFile)).has_value(); }, 30'000));
        ASSERT_TRUE(entry);
        const QString socket = SuggestionPipe(SuggestionPipe::FolderIn(sandbox.DataFolder())).SocketPath(entry->PipeName);
        EXPECT_TRUE(QFileInfo::exists(socket));

        ::kill(static_cast<pid_t>(window.processId()), signal);
        ASSERT_TRUE(window.waitForFinished(30'000));
        // QProcess reports death by a signal as a crash, so a window that cleaned up and then
        // exited normally would fail here.
        EXPECT_EQ(window.exitStatus(), QProcess::CrashExit);
        EXPECT_FALSE(QFileInfo::exists(instanceFile));
        EXPECT_FALSE(QFileInfo::exists(socket));
    }
}

} // namespace
} // namespace velmor
