/*
 * Drives a SuggestionEndpoint over real Unix sockets in a temporary folder. Start creates the
 * socket and then writes an instance file holding the pipe name; SetReviewKey rewrites that file;
 * DisposeAsync removes it at once and ends the loop that serves clients. The loop takes one client
 * at a time: it reads a framed delivery, runs the handler and writes back a framed reply, or drops
 * the client without a byte if the input is bad. Endpoint and test mostly share one thread, so
 * waiting goes through Await or QTest::qWaitFor, which keep events running.
 */
#include "App/Agents/SuggestionEndpoint.h"

#include "App/Agents/SuggestionPipe.h"
#include "Foundation/ArgumentException.h"
#include "Foundation/IOException.h"
#include "Foundation/ManualTimeProvider.h"

#include "PipePeers.h"
#include "PipeSamples.h"
#include "common/Await.h"
#include "common/Printers.h"
#include "common/settle/Settle.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace velmor {
namespace {

using namespace std::chrono_literals;
using test::Await;
using test::Frame;
using test::FrameHeader;

// Returns the file type bits together with the permissions, so a comparison with S_IFSOCK | 0600
// checks both. lstat does not follow a link, which would otherwise report the mode of its target.
// A missing path gives 0, which equals none of the expected modes.
mode_t ModeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
}

// Answers every delivery with one reply and notes what it was given and on which thread.
struct RecordingHandler
{
    std::vector<SuggestionDelivery> Deliveries;
    std::vector<QThread*> Threads;
    // Can be changed by a test; the handler copies it at the time of the call.
    SuggestionDeliveryReply Reply = test::SampleReply();
    std::function<void()> During; // runs inside the handler

    // The returned function captures this, so the recorder must stay in place for as long as the
    // endpoint may call it. Tests declare it after the endpoint, which means it is destroyed
    // first; awaiting DisposeAsync before the end of the scope ends the loop in time.
    SuggestionEndpoint::Handler Handler()
    {
        return [this](const SuggestionDelivery& delivery) {
            Deliveries.push_back(delivery);
            Threads.push_back(QThread::currentThread());
            // The delivery is already noted here but the reply is not yet given, so During sees
            // the endpoint in the middle of serving a client.
            if (During)
                During();
            return Reply;
        };
    }
};

class SuggestionEndpointTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works with an invalid
    // folder.
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }

    QString Pipes() const { return m_root.filePath(QStringLiteral("pipes")); }
    InstanceRegistry Registry() const { return InstanceRegistry(m_root.filePath(QStringLiteral("instances"))); }
    // The path depends on the process id alone. Two endpoints of this process with the same
    // registry folder therefore share one instance file, unlike their sockets, which are named by
    // PipeName.
    QString InstanceFile() const { return Registry().PathOf(static_cast<qint32>(::getpid())); }
    QString SocketOf(const SuggestionEndpoint& endpoint) const { return QDir(Pipes()).filePath(endpoint.PipeName()); }

    // Sends through the real client and waits for the outcome. The result is std::nullopt if no
    // reply came back, which differs from a reply of NotShown.
    std::optional<SuggestionDeliveryReply> Send(const SuggestionEndpoint& endpoint,
                                                const SuggestionDelivery& delivery = test::SampleDelivery())
    {
        return Await(SuggestionPipe(Pipes()).SendAsync(endpoint.PipeName(), delivery, {}));
    }

    QTemporaryDir m_root;
};

TEST_F(SuggestionEndpointTest, ThePipeNameIsTheProcessIdAndTwelveRandomHexDigits)
{
    const SuggestionEndpoint first(Registry(), Pipes());
    const SuggestionEndpoint second(Registry(), Pipes());
    EXPECT_TRUE(SuggestionPipe::IsValidPipeName(first.PipeName())) << first.PipeName().toStdString();
    // The process id alone would give both endpoints the same name; the random part keeps them
    // apart.
    EXPECT_TRUE(first.PipeName().startsWith(QStringLiteral("velmor-%1-").arg(::getpid())));
    EXPECT_NE(first.PipeName(), second.PipeName());
    // Made without a socket or a file.
    EXPECT_FALSE(QFileInfo::exists(Pipes()));
    EXPECT_FALSE(QFileInfo::exists(InstanceFile()));
}

TEST_F(SuggestionEndpointTest, StartWithoutAHandlerFailsNamingItAndStartsNothing)
{
    SuggestionEndpoint endpoint(Registry(), Pipes());
    // EXPECT_THROW would not give access to the exception, and the parameter name has to be
    // checked too.
    try {
        endpoint.Start(nullptr, nullptr);
        ADD_FAILURE() << "Start took a missing handler";
    } catch (const ArgumentNullException& failure) {
        EXPECT_EQ(failure.ParamName(), QStringLiteral("handler"));
    }
    EXPECT_FALSE(QFileInfo::exists(SocketOf(endpoint)));
    EXPECT_FALSE(QFileInfo::exists(InstanceFile()));
    // Not started: SetReviewKey writes nothing.
    endpoint.SetReviewKey(test::SampleReviewKey());
    EXPECT_FALSE(QFileInfo::exists(InstanceFile()));
}

TEST_F(SuggestionEndpointTest, StartMakesAPrivateSocketThenAnnouncesTheWindowOnce)
{
    // An existing folder open to others is closed to them.
    ASSERT_TRUE(QDir().mkpath(Pipes()));
    // mkpath leaves the mode to the umask, so chmod sets a known open mode that Start then has to
    // narrow to 0700.
    ASSERT_EQ(::chmod(QFile::encodeName(Pipes()).constData(), 0755), 0);

    SuggestionEndpoint endpoint(Registry(), Pipes());
    RecordingHandler handler;
    endpoint.Start(nullptr, handler.Handler());
    EXPECT_EQ(ModeOf(Pipes()), static_cast<mode_t>(S_IFDIR | 0700));
    EXPECT_EQ(ModeOf(SocketOf(endpoint)), static_cast<mode_t>(S_IFSOCK | 0600));
    // No review has been shown yet, so the entry carries the pipe name without a key.
    EXPECT_EQ(InstanceRegistry::Read(InstanceFile()), (InstanceEntry{endpoint.PipeName(), std::nullopt}));

    // A second Start neither makes another socket nor writes the file again.
    struct stat before {};
    // The inode number identifies the socket file: a socket that was removed and made again under
    // the same name could show up as a different inode.
    ASSERT_EQ(::lstat(QFile::encodeName(SocketOf(endpoint)).constData(), &before), 0);
    // With the file gone, a second Start that announced the window again would be seen by the file
    // coming back.
    ASSERT_TRUE(QFile::remove(InstanceFile()));
    endpoint.Start(nullptr, handler.Handler());
    struct stat after {};
    ASSERT_EQ(::lstat(QFile::encodeName(SocketOf(endpoint)).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_FALSE(QFileInfo::exists(InstanceFile()));

    // The client is given the pipe name directly, so it gets through although the instance file
    // was removed above.
    EXPECT_EQ(Send(endpoint), test::SampleReply());
    EXPECT_EQ(handler.Deliveries.size(), 1u);
    Await(endpoint.DisposeAsync());
}

TEST_F(SuggestionEndpointTest, StartFailsWithoutLoopOrFileWhenTheSocketCannotBeMade)
{
    // A Linux socket address holds 108 bytes of path. This folder name takes 100, and the slash
    // and a pipe name of at least 21 characters (7 for the prefix, 1 or more for the process id, 1
    // dash, 12 digits) bring it to 122 before the temporary folder is counted.
    const QString deep = m_root.filePath(QString(100, u'd'));
    const struct
    {
        const char* Name;
        // Puts the obstacle in place. A failed ASSERT inside one of these functions returns from
        // that function alone, and the loop then carries on with the case.
        std::function<void()> Prepare;
        QString Folder;
        bool NeedsRoot;
    } cases[] = {
        {"a plain file named pipes", [&] { QFile file(Pipes()); ASSERT_TRUE(file.open(QIODevice::WriteOnly)); }, Pipes(), false},
        {"a link named pipes",
         [&] {
             ASSERT_TRUE(QDir().mkpath(m_root.filePath(QStringLiteral("elsewhere"))));
             ASSERT_TRUE(QFile::link(m_root.filePath(QStringLiteral("elsewhere")), Pipes()));
         },
         Pipes(), false},
        {"a folder of another user",
         [&] {
             ASSERT_TRUE(QDir().mkpath(Pipes()));
             ASSERT_EQ(::chown(QFile::encodeName(Pipes()).constData(), 65534, 65534), 0);
         },
         Pipes(), true},
        {"a path longer than a socket address", [] {}, deep, false},
    };
    for (const auto& c : cases) {
        // Giving a folder to another user takes root, so that row is passed over in an ordinary
        // run while the others still count.
        if (c.NeedsRoot && !test::CanSwitchUser())
            continue;
        // Clears what the previous row left. QFile::remove takes away a plain file or a link and
        // fails harmlessly on a folder, which removeRecursively then handles. Unlinking first
        // keeps the recursive removal from going through the link into its target.
        QFile::remove(Pipes());
        QDir(Pipes()).removeRecursively();
        c.Prepare();
        SuggestionEndpoint endpoint(Registry(), c.Folder);
        RecordingHandler handler;
        try {
            endpoint.Start(nullptr, handler.Handler());
            ADD_FAILURE() << c.Name << ": Start succeeded";
        } catch (const IOException& failure) {
            EXPECT_TRUE(failure.Message().startsWith(QStringLiteral("Velmor cannot listen for suggestions"))) << failure.Message().toStdString();
            EXPECT_TRUE(failure.Message().endsWith(u'.')) << failure.Message().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(InstanceFile())) << c.Name;
        // A failed Start must leave the endpoint as if it had not been called; otherwise this
        // would announce a window without a socket.
        endpoint.SetReviewKey(test::SampleReviewKey());
        EXPECT_FALSE(QFileInfo::exists(InstanceFile())) << c.Name;
        // Not started: disposal has nothing to wait for.
        QCoro::Task<> disposed = endpoint.DisposeAsync();
        EXPECT_TRUE(disposed.isReady()) << c.Name;
    }
}

TEST_F(SuggestionEndpointTest, SetReviewKeyRewritesTheFileOnlyWhileStarted)
{
    SuggestionEndpoint endpoint(Registry(), Pipes());
    RecordingHandler handler;
    endpoint.SetReviewKey(test::SampleReviewKey());
    EXPECT_FALSE(QFileInfo::exists(InstanceFile()));

    endpoint.Start(nullptr, handler.Handler());
    endpoint.SetReviewKey(test::SampleReviewKey());
    EXPECT_EQ(InstanceRegistry::Read(InstanceFile()), (InstanceEntry{endpoint.PipeName(), test::SampleReviewKey()}));
    EXPECT_EQ(Registry().PipesShowing(test::SampleReviewKey()), QStringList{endpoint.PipeName()});
    // Clearing the key rewrites the file and does not remove it. The raw text is read because the
    // field has to be left out altogether, not merely read back as no key.
    endpoint.SetReviewKey(std::nullopt);
    QFile file(InstanceFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("pullRequestKey"));

    Await(endpoint.DisposeAsync());
    // A late call must not bring back the file of a window that is closing for good.
    endpoint.SetReviewKey(test::SampleReviewKey());
    EXPECT_FALSE(QFileInfo::exists(InstanceFile()));
}

TEST_F(SuggestionEndpointTest, DisposeAsyncWithdrawsTheFileBeforeTheLoopEnds)
{
    SuggestionEndpoint endpoint(Registry(), Pipes());
    RecordingHandler handler;
    endpoint.Start(nullptr, handler.Handler());
    // The task is held without being awaited to look at the state in between. A QCoro task starts
    // running when it is called, so the file is gone on return, while the socket stays until the
    // loop has ended.
    QCoro::Task<> disposed = endpoint.DisposeAsync();
    EXPECT_FALSE(QFileInfo::exists(InstanceFile()));
    EXPECT_FALSE(disposed.isReady());
    EXPECT_TRUE(QFileInfo::exists(SocketOf(endpoint)));
    Await(std::move(disposed));
    EXPECT_FALSE(QFileInfo::exists(SocketOf(endpoint)));

    // A never started endpoint leaves the file of this process alone.
    SuggestionEndpoint unstarted(Registry(), Pipes());
    // Stands in for the file of another endpoint in this process, which has the same path.
    // Disposing an endpoint that was not started must not delete it.
    Registry().Write(QStringLiteral("velmor-1-0123456789ab"), std::nullopt);
    Await(unstarted.DisposeAsync());
    EXPECT_TRUE(QFileInfo::exists(InstanceFile()));
}

// Where the handler runs: on the context object's thread, or on the loop's without one.
TEST_F(SuggestionEndpointTest, TheHandlerRunsOnTheContextsThread)
{
    // This thread runs its own event loop, which is what lets calls queued to onWorker be carried
    // out there.
    QThread worker;
    worker.start();
    QObject onWorker;
    onWorker.moveToThread(&worker);
    QObject onThisThread;
    const struct
    {
        const char* Name;
        QObject* Context;
        QThread* Expected;
    } cases[] = {
        {"no context", nullptr, QThread::currentThread()},
        {"a context on this thread", &onThisThread, QThread::currentThread()},
        {"a context on another thread", &onWorker, &worker},
    };
    for (const auto& c : cases) {
        SuggestionEndpoint endpoint(Registry(), Pipes());
        RecordingHandler handler;
        // Without a context the handler is expected on the thread that called Start, which is this
        // one.
        endpoint.Start(c.Context, handler.Handler());
        EXPECT_EQ(Send(endpoint), test::SampleReply()) << c.Name;
        ASSERT_EQ(handler.Deliveries.size(), 1u) << c.Name;
        EXPECT_EQ(handler.Deliveries.front(), test::SampleDelivery()) << c.Name;
        EXPECT_EQ(handler.Threads.front(), c.Expected) << c.Name;
        Await(endpoint.DisposeAsync());
    }
    // Destroying a QThread that is still running aborts the program. Once wait returns, onWorker
    // can also be destroyed from this thread.
    worker.quit();
    worker.wait();
}

// Swallows the queued calls sent to one object, as if it had been destroyed before they
// ran.
class DropQueuedCalls : public QObject
{
public:
    // Returning true stops the event here. Qt delivers a queued call as a MetaCall event, so the
    // call vanishes without running and without an exception that the endpoint could catch.
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::MetaCall; }
};

TEST_F(SuggestionEndpointTest, AHandlerThatFailsOrNeverRunsAnswersNotShown)
{
    QObject context;
    DropQueuedCalls dropper;
    const struct
    {
        const char* Name;
        std::function<void(SuggestionEndpoint&)> Start;
    } cases[] = {
        {"a handler that throws",
         [](SuggestionEndpoint& endpoint) {
             endpoint.Start(nullptr, [](const SuggestionDelivery&) -> SuggestionDeliveryReply { throw IOException(QStringLiteral("Broken.")); });
         }},
        {"a handler that throws on its context",
         [&](SuggestionEndpoint& endpoint) {
             endpoint.Start(&context, [](const SuggestionDelivery&) -> SuggestionDeliveryReply { throw std::runtime_error("broken"); });
         }},
        {"a call that is dropped before it runs",
         [&](SuggestionEndpoint& endpoint) {
             // The filter stays on context for the rest of the test. The row before this one needs
             // its call to run, and the row after uses an object of its own, so the order of the
             // rows matters.
             context.installEventFilter(&dropper);
             endpoint.Start(&context, [](const SuggestionDelivery&) { return test::SampleReply(); });
         }},
        {"a context destroyed before the delivery",
         [](SuggestionEndpoint& endpoint) {
             // The object is destroyed as soon as this function returns, after Start has taken it.
             // A vanished context must not be treated like a null one, which would run the handler
             // and return the sample reply.
             auto gone = std::make_unique<QObject>();
             endpoint.Start(gone.get(), [](const SuggestionDelivery&) { return test::SampleReply(); });
         }},
    };
    for (const auto& c : cases) {
        SuggestionEndpoint endpoint(Registry(), Pipes());
        c.Start(endpoint);
        // The client gets a real answer, NotShown, and not a closed connection, which Send would
        // report as std::nullopt.
        EXPECT_EQ(Send(endpoint), SuggestionDeliveryReply::NotShown()) << c.Name;
        // The loop goes on.
        EXPECT_EQ(Send(endpoint), SuggestionDeliveryReply::NotShown()) << c.Name;
        Await(endpoint.DisposeAsync());
    }
}

TEST_F(SuggestionEndpointTest, AClientThatMisbehavesIsDroppedAndTheNextOneServed)
{
    // A delivery padded with blanks to exactly the largest frame a reader takes.
    QByteArray largest = test::ToJson(test::SampleDelivery());
    largest.append(QByteArray(SuggestionPipe::MaxPayloadBytes - largest.size(), ' '));
    // Handled tells the two outcomes apart. The limit is tested from both sides, at
    // MaxPayloadBytes and at one more. The payload cut short promises 100 bytes and sends 13. Half
    // a header needs an explicit length of 2, since its second byte is zero and would end a plain
    // string.
    const struct
    {
        const char* Name;
        QByteArray Sent;
        bool Handled;
    } cases[] = {
        {"a delivery", Frame(test::ToJson(test::SampleDelivery())), true},
        {"a delivery of exactly 16 MiB", Frame(largest), true},
        {"an empty frame", FrameHeader(0), false},
        {"a length one over the limit", FrameHeader(SuggestionPipe::MaxPayloadBytes + 1) + "{}", false},
        {"a length of minus one", QByteArray("\xFF\xFF\xFF\xFF{}"), false},
        {"half a header", QByteArray("\x10\x00", 2), false},
        {"a payload cut short", FrameHeader(100) + "{\"sourceId\": ", false},
        {"text that is not JSON", Frame("suggestions"), false},
        {"JSON null", Frame("null"), false},
        {"a JSON array", Frame("[]"), false},
        {"nothing", QByteArray(), false},
    };
    SuggestionEndpoint endpoint(Registry(), Pipes());
    RecordingHandler handler;
    endpoint.Start(nullptr, handler.Handler());
    for (const auto& c : cases) {
        // Clearing here makes the count below cover this client alone, not the deliveries of
        // earlier rows.
        handler.Deliveries.clear();
        test::RawClient client(SocketOf(endpoint), c.Sent);
        ASSERT_TRUE(client.WaitDone()) << c.Name;
        EXPECT_TRUE(client.Connected()) << c.Name;
        // A dropped client reads nothing at all; bad input is not answered with NotShown.
        EXPECT_EQ(client.Received(), c.Handled ? Frame(test::ToJson(handler.Reply)) : QByteArray()) << c.Name;
        EXPECT_EQ(handler.Deliveries.size(), c.Handled ? 1u : 0u) << c.Name;

        EXPECT_EQ(Send(endpoint, test::SampleDelivery(QStringLiteral("next"))), test::SampleReply()) << c.Name;
        ASSERT_FALSE(handler.Deliveries.empty()) << c.Name;
        EXPECT_EQ(handler.Deliveries.back().SourceId, QStringLiteral("next")) << c.Name;
    }
    Await(endpoint.DisposeAsync());
}

TEST_F(SuggestionEndpointTest, ASilentClientIsDroppedTenSecondsAfterItWasTaken)
{
    ManualTimeProvider time;
    SuggestionEndpoint endpoint(Registry(), Pipes(), time);
    RecordingHandler handler;
    endpoint.Start(nullptr, handler.Handler());
    // It sends nothing and keeps its write side open, so the endpoint sees neither bytes nor an
    // end of stream, and the time limit alone can end the connection.
    test::RawClient silent(SocketOf(endpoint), {}, /*closeWriteSide=*/false);
    // Taking a client removes the socket until the client is done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(SocketOf(endpoint)); }, 30'000));
    // The limit counts from the moment the client was taken, so the clock may move only after the
    // wait above. At 9,999 ms the socket is still absent, which means the client is still held;
    // one more millisecond makes 10 s.
    time.Advance(9'999ms);
    ASSERT_TRUE(test::Settle());
    EXPECT_FALSE(QFileInfo::exists(SocketOf(endpoint)));
    time.Advance(1ms);
    ASSERT_TRUE(silent.WaitDone());
    EXPECT_EQ(silent.Received(), QByteArray());
    EXPECT_EQ(Send(endpoint), test::SampleReply());
    Await(endpoint.DisposeAsync());
}

TEST_F(SuggestionEndpointTest, TheHandlersOwnTimeIsNotCountedAgainstTheConnection)
{
    ManualTimeProvider time;
    SuggestionEndpoint endpoint(Registry(), Pipes(), time);
    RecordingHandler handler;
    // 20 s is twice the limit of a connection, so the reply would be lost if the handler's time
    // were counted.
    handler.During = [&] { time.Advance(20s); };
    endpoint.Start(nullptr, handler.Handler());
    // The client keeps the real clock, so only the window's limit is in play.
    EXPECT_EQ(Send(endpoint), test::SampleReply());
    Await(endpoint.DisposeAsync());
}

TEST_F(SuggestionEndpointTest, TwoClientsAtOnceAreServedOneAfterTheOther)
{
    QObject context;
    SuggestionEndpoint endpoint(Registry(), Pipes());
    RecordingHandler handler;
    endpoint.Start(&context, handler.Handler());
    const SuggestionPipe pipe(Pipes());
    // Both sends are started before either is awaited, so the two clients compete for the
    // endpoint. The recorded order shows that the first is handled first and that the second is
    // served without sending again.
    QCoro::Task<std::optional<SuggestionDeliveryReply>> first =
        pipe.SendAsync(endpoint.PipeName(), test::SampleDelivery(QStringLiteral("first")), {});
    QCoro::Task<std::optional<SuggestionDeliveryReply>> second =
        pipe.SendAsync(endpoint.PipeName(), test::SampleDelivery(QStringLiteral("second")), {});
    EXPECT_EQ(Await(std::move(first)), test::SampleReply());
    EXPECT_EQ(Await(std::move(second)), test::SampleReply());
    ASSERT_EQ(handler.Deliveries.size(), 2u);
    EXPECT_EQ(handler.Deliveries[0].SourceId, QStringLiteral("first"));
    EXPECT_EQ(handler.Deliveries[1].SourceId, QStringLiteral("second"));
    Await(endpoint.DisposeAsync());
}

TEST_F(SuggestionEndpointTest, AClientKeptWaitingLongerThanItsConnectLimitGivesUp)
{
    QObject context;
    SuggestionEndpoint endpoint(Registry(), Pipes());
    RecordingHandler handler;
    ManualTimeProvider secondClock;
    std::optional<QCoro::Task<std::optional<SuggestionDeliveryReply>>> second;
    // While the first delivery is being handled, the second client tries for its 2 s.
    handler.During = [&] {
        // If the second delivery did reach the handler, this return would keep it from replacing
        // its own task. The count at the end would then show the mistake.
        if (second)
            return;
        second.emplace(SuggestionPipe(Pipes(), secondClock).SendAsync(endpoint.PipeName(), test::SampleDelivery(QStringLiteral("second")), {}));
        // Waiting here keeps the first client unanswered while events go on. The second client's
        // clock moves 50 ms at each check, so 2 s take 40 checks and little real time.
        EXPECT_TRUE(QTest::qWaitFor([&] { secondClock.Advance(50ms); return second->isReady(); }, 30'000));
    };
    endpoint.Start(&context, handler.Handler());
    EXPECT_EQ(Send(endpoint, test::SampleDelivery(QStringLiteral("first"))), test::SampleReply());
    ASSERT_TRUE(second);
    EXPECT_EQ(Await(std::move(*second)), std::nullopt);
    EXPECT_EQ(handler.Deliveries.size(), 1u);
    Await(endpoint.DisposeAsync());
}

TEST_F(SuggestionEndpointTest, AReplyThatComesAfterDisposalBeganIsNotWritten)
{
    QObject context;
    SuggestionEndpoint endpoint(Registry(), Pipes());
    RecordingHandler handler;
    // Kept outside the handler so that the task outlives the call that starts it and can be
    // awaited once the client has its result.
    std::optional<QCoro::Task<>> disposed;
    handler.During = [&] { disposed.emplace(endpoint.DisposeAsync()); };
    endpoint.Start(&context, handler.Handler());
    // The handler did run and returned a reply, as the count below shows, but the client is left
    // with none.
    EXPECT_EQ(Send(endpoint), std::nullopt);
    EXPECT_EQ(handler.Deliveries.size(), 1u);
    ASSERT_TRUE(disposed);
    Await(std::move(*disposed));
    EXPECT_FALSE(QFileInfo::exists(SocketOf(endpoint)));
    EXPECT_FALSE(QFileInfo::exists(InstanceFile()));
}

TEST_F(SuggestionEndpointTest, AClientOfAnotherUserIsDroppedUnread)
{
    if (!test::CanSwitchUser())
        GTEST_SKIP() << "switching to another user needs root";
    SuggestionEndpoint endpoint(Registry(), Pipes());
    RecordingHandler handler;
    endpoint.Start(nullptr, handler.Handler());
    // Open the way on purpose, as a mistaken folder mode would: the user check must hold.
    ASSERT_EQ(::chmod(QFile::encodeName(m_root.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(Pipes()).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(SocketOf(endpoint)).constData(), 0666), 0);
    // The frame is a valid delivery, so its contents give no reason to drop it.
    EXPECT_EQ(test::ExchangeAsOtherUser(SocketOf(endpoint), Frame(test::ToJson(test::SampleDelivery()))), 0);
    EXPECT_TRUE(handler.Deliveries.empty());
    // Refusing one client must not end the loop: the owner is served right after.
    EXPECT_EQ(Send(endpoint), test::SampleReply());
    EXPECT_EQ(handler.Deliveries.size(), 1u);
    Await(endpoint.DisposeAsync());
}

} // namespace
} // namespace velmor
