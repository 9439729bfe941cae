/*
 * Checks how a delivery travels to a window over a Unix socket and how its reply comes back. The
 * framing tests wrap one end of a socket pair in a PipeStream and move raw bytes at the other end,
 * so lengths, limits and cut-off data can be set byte by byte. The delivery tests put a socket
 * file into a temporary folder and call SendAsync with its name. Their clock is a
 * ManualTimeProvider, so a retry or a time limit passes when the test advances it; a server must
 * therefore listen before the call unless the test moves the clock afterwards.
 */
#include "App/Agents/SuggestionPipe.h"

#include "App/Agents/PipeSocket.h"
#include "Foundation/IOException.h"
#include "Foundation/ManualTimeProvider.h"
#include "Foundation/OperationCanceledException.h"

#include "PipePeers.h"
#include "PipeSamples.h"
#include "common/Await.h"
#include "common/Printers.h"
#include "common/settle/Settle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmor {
namespace {

using namespace std::chrono_literals;
using test::Await;
using test::Frame;
using test::FrameHeader;

// 2^24 bytes, the longest payload a frame may carry. A header with this very length is read, and
// one with 16,777,217 is refused.
constexpr quint32 Limit = 16'777'216;

// Our end of a connected socket pair as the stream the pipe code reads and writes, and
// the other end's descriptor for the test.
struct StreamPair
{
    // Null when no pair could be made, which is why the tests assert it before they use the pair.
    std::unique_ptr<PipeStream> Ours;
    // A bare descriptor without an owner: whoever takes it, a helper or the test itself, has to
    // close it.
    int Theirs = -1;
};

StreamPair MakeStreamPair()
{
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return {};
    // The first descriptor now belongs to the stream and closes with it; the second goes out bare.
    return {std::make_unique<PipeStream>(UniqueFd(fds[0])), fds[1]};
}

// Runs on its own thread, because a frame near the limit does not fit the socket buffer and send
// would block until the other side reads. The close at the end matters as much as the bytes: it
// turns a short frame into an end of stream instead of an endless wait.
void WriteAndClose(int fd, QByteArray bytes)
{
    for (qsizetype sent = 0; sent < bytes.size();) {
        // send may take fewer bytes than offered, so the loop goes on from what was sent.
        // MSG_NOSIGNAL makes a closed peer an error result; without it SIGPIPE would end the test
        // process.
        const ssize_t written = ::send(fd, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (written <= 0)
            break;
        sent += written;
    }
    ::close(fd);
}

// Returns once recv reports the end of the stream, so the caller must close its own end before it
// waits for this.
QByteArray ReadToEndAndClose(int fd)
{
    QByteArray bytes;
    char buffer[65536];
    for (ssize_t read; (read = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        bytes.append(buffer, read);
    ::close(fd);
    return bytes;
}

TEST(SuggestionPipeFramingTest, ReadAsyncTakesOneWholeFrameWithinTheLimit)
{
    const QByteArray full(Limit, 'x');
    // An empty frame is a payload of no bytes, while none means that no whole frame came.
    // 0x80000000 is 2,147,483,648 unsigned and -2,147,483,648 signed; both lie outside the limit,
    // as does the all-ones header that reads as minus one.
    const struct
    {
        const char* Name;
        QByteArray Sent; // then the other end closes
        std::optional<QByteArray> Expected;
    } cases[] = {
        {"an empty frame", FrameHeader(0), QByteArray("")},
        {"a small frame", Frame("abc"), QByteArray("abc")},
        {"only the first frame", Frame("abc") + Frame("def"), QByteArray("abc")},
        {"exactly the limit", FrameHeader(Limit) + full, full},
        {"one byte over the limit", FrameHeader(Limit + 1) + "x", std::nullopt},
        {"minus one", QByteArray("\xFF\xFF\xFF\xFF"), std::nullopt},
        {"the smallest negative length", FrameHeader(0x80000000u), std::nullopt},
        {"nothing at all", QByteArray(), std::nullopt},
        {"half a header", QByteArray("\x03\x00", 2), std::nullopt},
        {"a payload cut short", FrameHeader(10) + "abc", std::nullopt},
        {"a large payload cut short", FrameHeader(Limit) + full.left(Limit - 1), std::nullopt},
    };
    for (const auto& c : cases) {
        StreamPair pair = MakeStreamPair();
        ASSERT_TRUE(pair.Ours) << c.Name;
        std::thread writer(WriteAndClose, pair.Theirs, c.Sent);
        // Reading comes before the join: the writer of a 16 MiB frame finishes only when its bytes
        // are drained.
        const std::optional<QByteArray> payload = Await(SuggestionPipe::ReadAsync(pair.Ours.get(), {}));
        writer.join();
        EXPECT_EQ(payload, c.Expected) << c.Name;
    }
}

TEST(SuggestionPipeFramingTest, WriteAsyncWritesTheLengthLittleEndianThenThePayload)
{
    // Three million bytes are far more than a socket buffer usually holds, so the write has to
    // carry on after a partial one. Their length is 0x2DC6C0, on the wire C0 C6 2D 00.
    for (const QByteArray& payload : {QByteArray(), QByteArray("{}"), QByteArray(3'000'000, 'y')}) {
        StreamPair pair = MakeStreamPair();
        ASSERT_TRUE(pair.Ours);
        QByteArray received;
        std::thread reader([&] { received = ReadToEndAndClose(pair.Theirs); });
        Await(SuggestionPipe::WriteAsync(pair.Ours.get(), payload, {}));
        // Closing our end is what lets the reader see the end of the stream; joining first would
        // wait forever.
        pair.Ours.reset();
        reader.join();
        EXPECT_EQ(received.left(4), FrameHeader(static_cast<quint32>(payload.size())));
        EXPECT_EQ(received.mid(4), payload);
    }
}

TEST(SuggestionPipeFramingTest, WriteAsyncFailsWhenTheOtherEndHasGone)
{
    StreamPair pair = MakeStreamPair();
    ASSERT_TRUE(pair.Ours);
    ::close(pair.Theirs);
    // The peer is closed before the write starts, and the failure has to surface as an IOException
    // from the awaited task.
    EXPECT_THROW(Await(SuggestionPipe::WriteAsync(pair.Ours.get(), QByteArray(3'000'000, 'z'), {})), IOException);
}

TEST(SuggestionPipeNameTest, OnlyNamesOfTheEndpointsFormArePipeNames)
{
    // The valid form is lower-case "velmor-", decimal digits, a hyphen and exactly twelve
    // lower-case hex digits. The whole string must match: the case with a final line feed catches
    // a pattern whose end anchor tolerates one, and those with slashes catch names that would lead
    // out of the folder.
    const struct
    {
        const char* Name;
        bool Valid;
    } cases[] = {
        {"velmor-4242-0123456789ab", true},
        {"velmor-1-ffffffffffff", true},
        {"velmor-4242-0123456789AB", false},
        {"velmor-4242-0123456789a", false},
        {"velmor-4242-0123456789abc", false},
        {"velmor--0123456789ab", false},
        {"velmor-+1-0123456789ab", false},
        {"Velmor-4242-0123456789ab", false},
        {"velmor-4242-0123456789ab\n", false},
        {"../velmor-4242-0123456789ab", false},
        {"velmor-4242-0123456789ab/..", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SuggestionPipe::IsValidPipeName(QString::fromLatin1(c.Name)), c.Valid) << c.Name;
}

class SuggestionPipeTest : public ::testing::Test
{
protected:
    // Sockets live in a subfolder, so that "../evil" still ends inside the temporary folder, which
    // is deleted with the fixture.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir().mkpath(Folder()));
    }

    QString Folder() const { return m_root.filePath(QStringLiteral("pipes")); }
    // Joins without checking the name.
    QString PathOf(const QString& name) const { return QDir(Folder()).filePath(name); }

    const QString m_name = QStringLiteral("velmor-4242-0123456789ab");
    QTemporaryDir m_root;
    // One clock for the whole test: in a loop it keeps the time of earlier rounds, so the steps
    // below are relative to each call.
    ManualTimeProvider m_time;
};

TEST_F(SuggestionPipeTest, SendAsyncWritesOneFrameAndReadsTheReply)
{
    // The reply parser allows comments, trailing commas and unknown keys, and takes a missing
    // "accepted" as false. Keys are case-sensitive, so "Accepted" counts as missing. Null, an
    // array or broken framing gives none, which differs from a refusal.
    const struct
    {
        const char* Name;
        std::optional<QByteArray> Reply; // none: the window closes without one
        std::optional<SuggestionDeliveryReply> Expected;
    } cases[] = {
        {"an acceptance", Frame(test::ToJson(test::SampleReply())), test::SampleReply()},
        {"a refusal", Frame(test::ToJson(SuggestionDeliveryReply::NotShown())), SuggestionDeliveryReply::NotShown()},
        {"extra keys and comments", Frame("// window\n{\"accepted\": true, \"extra\": {\"x\": [1,]}, /* none */ \"ignored\": [],}"),
         SuggestionDeliveryReply{true, {}}},
        {"no \"accepted\"", Frame("{\"ignored\": []}"), SuggestionDeliveryReply{false, {}}},
        {"\"Accepted\" in another letter case", Frame("{\"Accepted\": true}"), SuggestionDeliveryReply{false, {}}},
        {"JSON null", Frame("null"), std::nullopt},
        {"an empty payload", FrameHeader(0), std::nullopt},
        {"text that is not JSON", Frame("accepted"), std::nullopt},
        {"a JSON array", Frame("[true]"), std::nullopt},
        {"a length over the limit", FrameHeader(Limit + 1), std::nullopt},
        {"a negative length", QByteArray("\xFF\xFF\xFF\xFF"), std::nullopt},
        {"half a header", QByteArray("\x02\x00", 2), std::nullopt},
        {"a payload cut short", FrameHeader(20) + "{\"accepted\": true}", std::nullopt},
        {"no reply", std::nullopt, std::nullopt},
    };
    const SuggestionDelivery delivery = test::SampleDelivery();
    for (const auto& c : cases) {
        // Listens before SendAsync starts; otherwise the first attempt would fail and wait on a
        // clock that nobody advances here.
        test::RawServer server(PathOf(m_name), c.Reply);
        ASSERT_TRUE(server.Listening()) << c.Name;
        const std::optional<SuggestionDeliveryReply> reply = Await(SuggestionPipe(Folder(), m_time).SendAsync(m_name, delivery, {}));
        EXPECT_EQ(reply, c.Expected) << c.Name;
        // Checked for unusable replies too: what comes back must not change what was sent.
        EXPECT_EQ(server.Request(), Frame(test::ToJson(delivery))) << c.Name;
        // bind refuses a path that exists, so the socket file goes before the next round.
        QFile::remove(PathOf(m_name));
    }
}

TEST_F(SuggestionPipeTest, NamesThatAreNoPipeNamesOrDoNotFitAnAddressAreNoneAtOnce)
{
    // Pads the path to 121 characters: the root, a slash and 120 minus the root's length of 'd'. A
    // Unix socket address on Linux has room for 108 bytes, so the folder alone is too long.
    const QString deep = m_root.filePath(QString(120 - m_root.path().size(), u'd'));
    const struct
    {
        const char* Name;
        QString Folder;
        QString PipeName;
    } cases[] = {
        {"a path outside the folder", Folder(), QStringLiteral("../evil")},
        {"upper-case digits", Folder(), QStringLiteral("velmor-4242-0123456789AB")},
        {"a path over the address size", deep, m_name},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(QDir().mkpath(c.Folder));
        // Something that answers listens where a name inside the folder would lead.
        std::optional<test::RawServer> server;
        // Only the too long path goes without a server, as it could not be bound. For "../evil"
        // the cleaned path lies beside the pipes folder, and a reply from there would show that
        // the name was followed.
        if (c.Folder == Folder())
            server.emplace(QDir::cleanPath(QDir(c.Folder).filePath(c.PipeName)), Frame(test::ToJson(test::SampleReply())));
        QCoro::Task<std::optional<SuggestionDeliveryReply>> sent =
            SuggestionPipe(c.Folder, m_time).SendAsync(c.PipeName, test::SampleDelivery(), {});
        // Ready without any wait: the refusal comes before the first suspension.
        EXPECT_TRUE(sent.isReady()) << c.Name;
        EXPECT_EQ(Await(std::move(sent)), std::nullopt) << c.Name;
    }
}

TEST_F(SuggestionPipeTest, AWindowThatIsNotThereIsRetriedForTwoSeconds)
{
    enum class AtPath
    {
        Nothing,
        DeadSocket,
    };
    // A missing file and a socket without a listener make connect fail with different errors, and
    // both have to be retried.
    for (const AtPath at : {AtPath::Nothing, AtPath::DeadSocket}) {
        QFile::remove(PathOf(m_name));
        UniqueFd dead;
        if (at == AtPath::DeadSocket) {
            // Bound but never listening, as a window that crashed leaves its socket.
            dead.Reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
            const std::optional<sockaddr_un> address = PipeSocket::AddressOf(PathOf(m_name));
            ASSERT_EQ(::bind(dead.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(sockaddr_un)), 0);
        }
        // The SuggestionPipe is a temporary that is gone after this statement, while the task runs
        // on through the steps below.
        QCoro::Task<std::optional<SuggestionDeliveryReply>> sent =
            SuggestionPipe(Folder(), m_time).SendAsync(m_name, test::SampleDelivery(), {});
        // 39 steps of 50 ms make 1,950 ms, and 49 more reach 1,999 with the task still waiting.
        // The last millisecond completes two seconds and ends it.
        for (int step = 0; step < 39; ++step) {
            m_time.Advance(50ms);
            ASSERT_TRUE(test::Settle());
        }
        m_time.Advance(49ms);
        ASSERT_TRUE(test::Settle());
        EXPECT_FALSE(sent.isReady());
        m_time.Advance(1ms);
        EXPECT_EQ(Await(std::move(sent)), std::nullopt);
    }
}

TEST_F(SuggestionPipeTest, AWindowThatAppearsWithinTheConnectLimitIsReached)
{
    QCoro::Task<std::optional<SuggestionDeliveryReply>> sent =
        SuggestionPipe(Folder(), m_time).SendAsync(m_name, test::SampleDelivery(), {});
    // One jump close to the limit. The server then appears at 1,900 ms and 50 ms more suffice for
    // the next attempt, at 1,950 of 2,000.
    m_time.Advance(1'900ms);
    ASSERT_TRUE(test::Settle());
    test::RawServer server(PathOf(m_name), Frame(test::ToJson(test::SampleReply())));
    m_time.Advance(50ms);
    EXPECT_EQ(Await(std::move(sent)), test::SampleReply());
}

TEST_F(SuggestionPipeTest, AWindowThatNeverAnswersGivesNoneTenSecondsAfterTheCall)
{
    test::RawServer server(PathOf(m_name), std::nullopt, /*hang=*/true);
    QCoro::Task<std::optional<SuggestionDeliveryReply>> sent =
        SuggestionPipe(Folder(), m_time).SendAsync(m_name, test::SampleDelivery(), {});
    // Waits until the request has arrived, so that the reply limit is tested and not the two
    // seconds for connecting.
    ASSERT_TRUE(server.WaitRequest());
    m_time.Advance(9'999ms);
    ASSERT_TRUE(test::Settle());
    EXPECT_FALSE(sent.isReady());
    m_time.Advance(1ms);
    EXPECT_EQ(Await(std::move(sent)), std::nullopt);
}

TEST_F(SuggestionPipeTest, TheCallersStopEndsSendAsyncWithACancellation)
{
    for (const bool windowThere : {false, true}) {
        QFile::remove(PathOf(m_name));
        std::optional<test::RawServer> server;
        if (windowThere)
            server.emplace(PathOf(m_name), std::nullopt, /*hang=*/true);
        std::stop_source stop;
        QCoro::Task<std::optional<SuggestionDeliveryReply>> sent =
            SuggestionPipe(Folder(), m_time).SendAsync(m_name, test::SampleDelivery(), stop.get_token());
        if (windowThere) {
            ASSERT_TRUE(server->WaitRequest());
        }
        // 100 ms is well below both the connect and the reply limit, so only the stop can end the
        // task. It must throw, since none would look like a window that did not answer.
        m_time.Advance(100ms);
        ASSERT_TRUE(test::Settle());
        stop.request_stop();
        EXPECT_THROW(Await(std::move(sent)), OperationCanceledException) << (windowThere ? "waiting for the reply" : "connecting");
    }
}

TEST_F(SuggestionPipeTest, AWindowOfAnotherUserIsNeverWrittenTo)
{
    if (!test::CanSwitchUser())
        GTEST_SKIP() << "switching to another user needs root";
    // The other user must be able to make its socket here.
    ASSERT_EQ(::chmod(QFile::encodeName(m_root.path()).constData(), 0755), 0);
    // Making a socket file needs write permission on its folder; for the root above, permission to
    // pass through is enough.
    ASSERT_EQ(::chmod(QFile::encodeName(Folder()).constData(), 0777), 0);
    test::OtherUserServer server(PathOf(m_name));
    ASSERT_TRUE(server.Listening());
    // The clock stands still, so this none cannot come from a time limit.
    EXPECT_EQ(Await(SuggestionPipe(Folder(), m_time).SendAsync(m_name, test::SampleDelivery(), {})), std::nullopt);
    // The owner has to be checked before the first byte goes out, since the request already
    // carries the delivery.
    EXPECT_EQ(server.ReceivedBytes(), 0);
}

} // namespace
} // namespace velmor
