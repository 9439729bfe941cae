/*
 * Reads git objects through a long-lived cat-file process and checks that each request gets its
 * own answer, also after crashes, malformed replies and cancellation. Most tests put a scripted
 * git in place before the first read; it misbehaves for the first cat-file process and hands later
 * calls to the real git. Counting the cat-file runs then shows whether a process was reused (1) or
 * replaced (2). Marker files in the repository's root tell the script which process is the first
 * and tell the test how far that process has got.
 */
#include "Foundation/ArgumentException.h"
#include "Foundation/OperationCanceledException.h"
#include "Git/CatFileBatch.h"
#include "Git/GitException.h"

#include "FakeGit.h"
#include "common/Await.h"
#include "common/Printers.h"
#include "common/Processes.h"
#include "common/TestRepository.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace velmor {
namespace {

using test::Await;
using test::FakeGit;
using test::TestRepository;

// A fake git that hands every command to the real one, so that starts can be counted.
QByteArray Delegating()
{
    // exec replaces the shell, so the real git keeps the script's process id and stays a direct
    // child of whoever started it. The kill test relies on this to find and hit git itself.
    return "exec '" + FakeGit::RealGit().toUtf8() + "' \"$@\"";
}

// A fake git whose first "cat-file" process reads one request, answers it with
// `firstAnswer`, and then waits for its input to end (or, when `thenExit`, exits at once);
// later ones are the real git.
QByteArray FirstBatchAnswers(const QString& folder, const QByteArray& firstAnswer, bool thenExit = false)
{
    // The marker outlives the process, which is how the next cat-file process knows it is not the
    // first. Each test therefore needs a fresh folder.
    const QByteArray marker = folder.toUtf8() + "/first-batch-done";
    // Reading on until the input ends keeps the process alive but silent, so requests sent after
    // the first stay unanswered rather than failing at once.
    const QByteArray afterwards = thenExit ? "" : "cat > /dev/null; ";
    // firstAnswer is the format string of the shell's printf: a line feed is passed as a backslash
    // and an n, and a percent sign would be taken as a directive. The marker is touched after the
    // printf, so once it exists the answer has been written. Calls other than cat-file, and later
    // cat-file calls, fall through to the real git.
    return "case \"$*\" in *cat-file*)\n"
           "  if [ ! -f '" + marker + "' ]; then\n"
           "    read request; printf '" + firstAnswer + "'; touch '" + marker + "'; " + afterwards + "exit 0\n"
           "  fi;;\n"
           "esac\n" + Delegating();
}

QString HashObject(TestRepository& repository, const QByteArray& content)
{
    // -w stores the blob as well as computing its id; without it cat-file would report the object
    // as missing.
    return repository.Git({QStringLiteral("hash-object"), QStringLiteral("-w"), QStringLiteral("--stdin")}, content);
}

TEST(CatFileBatchTests, ServesManyRequestsThroughOneProcess)
{
    TestRepository repository;
    FakeGit git(repository.Root() + QStringLiteral("/bin"), "git version 2.45.0\n", Delegating());
    std::vector<std::pair<QString, QByteArray>> blobs;
    for (int i = 0; i < 40; ++i) {
        // The contents differ in length, from 7 bytes for i = 0 to 1,451 for i = 39, so a reader
        // that loses count of the bytes would spoil the answers that follow.
        const QByteArray content = QByteArray("blob ") + QByteArray::number(i) + QByteArray(i * 37, 'x') + '\n';
        blobs.emplace_back(HashObject(repository, content), content);
    }
    // An empty blob must come back as an empty array, distinct from the nullopt of a missing
    // object.
    blobs.emplace_back(HashObject(repository, {}), QByteArray());

    CatFileBatch reader(repository.Path());
    for (const auto& [id, content] : blobs)
        EXPECT_EQ(Await(reader.ReadAsync(id, {})), std::optional<QByteArray>(content));
    EXPECT_EQ(Await(reader.ReadAsync(QStringLiteral("0123456789012345678901234567890123456789"), {})), std::nullopt);
    // Reading a known blob after the missing one shows that a "missing" reply, which has no
    // content, leaves the stream in step.
    EXPECT_EQ(Await(reader.ReadAsync(blobs.front().first, {})), std::optional<QByteArray>(blobs.front().second));
    Await(reader.DisposeAsync());
    EXPECT_EQ(git.CountRuns(QStringLiteral("cat-file")), 1);
}

// Three small blobs whose contents are their names.
struct ThreeBlobs
{
    // The ids come from the real git, so the tests build this before putting the fake in place.
    explicit ThreeBlobs(TestRepository& repository)
        : First(HashObject(repository, "first\n"))
        , Second(HashObject(repository, "second\n"))
        , Third(HashObject(repository, "third\n"))
    {
    }
    QStringList Ids() const { return {First, Second, Third}; }

    QString First;
    QString Second;
    QString Third;
};

// Starts every read at once, so that the requests are written before their answers are read.
std::vector<QCoro::Task<std::optional<QByteArray>>> StartReads(CatFileBatch& reader, const QStringList& ids,
                                                               const std::vector<std::stop_token>& tokens = {})
{
    // A QCoro::Task runs as soon as it is created, up to its first suspension, so calling
    // ReadAsync already starts the request. Tasks that waited for co_await would make these reads
    // run one after another.
    std::vector<QCoro::Task<std::optional<QByteArray>>> reads;
    // tokens must be empty or hold one entry for each id. A default stop_token can never be
    // stopped.
    for (qsizetype i = 0; i < ids.size(); ++i)
        reads.push_back(reader.ReadAsync(ids[i], tokens.empty() ? std::stop_token() : tokens[i]));
    return reads;
}

TEST(CatFileBatchTests, RequestsInFlightTogetherEachGetTheirOwnAnswer)
{
    TestRepository repository;
    FakeGit git(repository.Root() + QStringLiteral("/bin"), "git version 2.45.0\n", Delegating());
    const QString missing = QStringLiteral("0123456789012345678901234567890123456789");
    QStringList ids;
    std::vector<std::optional<QByteArray>> expected;
    // The largest is i = 25: 625 * 307 = 191,875 filler bytes. The remainder keeps the filler
    // below 200,000 bytes; i = 29 gives 258,187, which wraps to 58,187.
    for (int i = 0; i < 30; ++i) {
        // Sizes from empty to well past a pipe's capacity, so that answers arrive in pieces.
        const QByteArray content = i == 7 ? QByteArray() : QByteArray("blob ") + QByteArray::number(i) + QByteArray((i * i * 307) % 200'000, 'a' + i % 26);
        ids.append(HashObject(repository, content));
        expected.push_back(content);
        // The missing id follows blobs 12 and 13, so replies without content sit between replies
        // with content and a mix-up would shift the later answers.
        if (i == 12 || i == 13) {
            ids.append(missing);
            expected.push_back(std::nullopt);
        }
    }
    // The first id is asked for again while its first request may still be in flight; both must be
    // answered.
    ids.append(ids.front());
    expected.push_back(expected.front());

    CatFileBatch reader(repository.Path());
    std::vector<QCoro::Task<std::optional<QByteArray>>> reads = StartReads(reader, ids);
    for (size_t i = 0; i < reads.size(); ++i)
        EXPECT_EQ(Await(std::move(reads[i])), expected[i]) << "request " << i;
    Await(reader.DisposeAsync());
    EXPECT_EQ(git.CountRuns(QStringLiteral("cat-file")), 1);
}

TEST(CatFileBatchTests, RequestsWaitingOnAProcessThatDiesAreSentToTheNextOne)
{
    // A batch reply is a header with id, type and size, then the content, then one more line feed.
    // "first\n" is 6 bytes, so the scripted answer ends in two line feeds: the content's own and
    // the closing one.
    TestRepository repository;
    const ThreeBlobs blobs(repository);
    // The first process answers the first request and exits with the other two unanswered.
    FakeGit git(repository.Root() + QStringLiteral("/bin"), "git version 2.45.0\n",
                FirstBatchAnswers(repository.Root(), blobs.First.toUtf8() + " blob 6\\nfirst\\n\\n", true));
    CatFileBatch reader(repository.Path());
    std::vector<QCoro::Task<std::optional<QByteArray>>> reads = StartReads(reader, blobs.Ids());
    EXPECT_EQ(Await(std::move(reads[0])), std::optional<QByteArray>("first\n"));
    EXPECT_EQ(Await(std::move(reads[1])), std::optional<QByteArray>("second\n"));
    EXPECT_EQ(Await(std::move(reads[2])), std::optional<QByteArray>("third\n"));
    // One replacement serves both unanswered requests; a restart for each would give 3.
    EXPECT_EQ(git.CountRuns(QStringLiteral("cat-file")), 2);
}

TEST(CatFileBatchTests, CancellingARequestMidBatchLeavesTheRequestsBehindItTheirAnswers)
{
    TestRepository repository;
    const ThreeBlobs blobs(repository);
    // The first process answers the first request, then leaves the other two waiting.
    FakeGit git(repository.Root() + QStringLiteral("/bin"), "git version 2.45.0\n",
                FirstBatchAnswers(repository.Root(), blobs.First.toUtf8() + " blob 6\\nfirst\\n\\n"));
    CatFileBatch reader(repository.Path());
    std::stop_source cancel;
    // Only the second request can be cancelled. It is then the oldest one unanswered, with the
    // third queued behind it on the same process.
    std::vector<QCoro::Task<std::optional<QByteArray>>> reads =
        StartReads(reader, blobs.Ids(), {std::stop_token(), cancel.get_token(), std::stop_token()});
    EXPECT_EQ(Await(std::move(reads[0])), std::optional<QByteArray>("first\n"));
    // The fake leaves its mark after answering; a process started before it would answer again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(repository.Root() + QStringLiteral("/first-batch-done")); }, 10'000));
    cancel.request_stop();
    EXPECT_THROW(Await(std::move(reads[1])), OperationCanceledException);
    // The first process never answers the third request, so this content can only come from a
    // second process to which the request was sent again.
    EXPECT_EQ(Await(std::move(reads[2])), std::optional<QByteArray>("third\n"));
    // Cancelling ends that one request only; the same id can be read again, and on the process
    // already running, as the count of 2 shows.
    EXPECT_EQ(Await(reader.ReadAsync(blobs.Second, {})), std::optional<QByteArray>("second\n"));
    EXPECT_EQ(git.CountRuns(QStringLiteral("cat-file")), 2);
}

// cat-file takes one request per line, so this name would count as two. The extra reply would then
// be taken as the answer to the next request.
TEST(CatFileBatchTests, ANameWithALineFeedFailsBeforeAnyProcessStarts)
{
    TestRepository repository;
    FakeGit git(repository.Root() + QStringLiteral("/bin"), "git version 2.45.0\n", Delegating());
    CatFileBatch reader(repository.Path());
    try {
        Await(reader.ReadAsync(QStringLiteral("HEAD\ncontents HEAD"), {}));
        FAIL() << "expected ArgumentException";
    } catch (const ArgumentException& failure) {
        EXPECT_EQ(failure.Message(), QStringLiteral("Object names cannot contain line breaks."));
        EXPECT_EQ(failure.ParamName(), QStringLiteral("objectName"));
    }
    EXPECT_EQ(git.CountRuns(QStringLiteral("cat-file")), 0);
}

TEST(CatFileBatchTests, AProcessKilledBetweenRequestsIsRestartedOnce)
{
    TestRepository repository;
    FakeGit git(repository.Root() + QStringLiteral("/bin"), "git version 2.45.0\n", Delegating());
    const QString first = HashObject(repository, "first\n");
    const QString second = HashObject(repository, "second\n");
    CatFileBatch reader(repository.Path());
    // The first read starts the process, so that there is one to kill.
    ASSERT_EQ(Await(reader.ReadAsync(first, {})), std::optional<QByteArray>("first\n"));

    const std::vector<qint64> processes = test::FindChildProcesses(QCoreApplication::applicationPid(), QStringLiteral("cat-file"));
    ASSERT_EQ(processes.size(), 1u);
    ::kill(static_cast<pid_t>(processes.front()), SIGKILL);
    // The signal takes effect asynchronously. Waiting for the process to be gone ensures that the
    // next read meets a dead process, not a dying one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !test::IsProcessAlive(processes.front()); }, 10'000));

    EXPECT_EQ(Await(reader.ReadAsync(second, {})), std::optional<QByteArray>("second\n"));
    EXPECT_EQ(Await(reader.ReadAsync(first, {})), std::optional<QByteArray>("first\n"));
    // The original and one replacement. The last read reuses the replacement.
    EXPECT_EQ(git.CountRuns(QStringLiteral("cat-file")), 2);
}

TEST(CatFileBatchTests, AnUnreadableHeaderStopsTheProcessSoItsBytesReachNoLaterRequest)
{
    struct Row
    {
        const char* name;
        QByteArray header;
    };
    // 2147483648 is 2^31, one more than a signed 32-bit integer holds. A lenient number parser
    // would accept "+5", and the last two rows lack fields that a found object's header has.
    const Row rows[] = {
        {"a size above the largest array", "1111111111111111111111111111111111111111 blob 2147483648"},
        {"a size with a sign", "1111111111111111111111111111111111111111 blob +5"},
        {"a header without a blank", "garbage"},
        {"a header with two fields", "1111111111111111111111111111111111111111 5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new repository for each row gives a new marker and a new run count, so each row meets
        // a misbehaving first process.
        TestRepository repository;
        const QString id = HashObject(repository, "wanted\n");
        // After the bad header come bytes that look like a complete answer to the next request.
        const QByteArray answer = row.header + "\\n" + id.toUtf8() + " blob 5\\nEVIL!\\n";
        FakeGit git(repository.Root() + QStringLiteral("/bin"), "git version 2.45.0\n", FirstBatchAnswers(repository.Root(), answer));
        CatFileBatch reader(repository.Path());
        try {
            Await(reader.ReadAsync(id, {}));
            FAIL() << "expected GitException";
        } catch (const GitException& failure) {
            // The message quotes the header without its line feed, and nothing of the bytes behind
            // it.
            EXPECT_EQ(failure.Message(), QStringLiteral("Unexpected cat-file response: ") + QString::fromUtf8(row.header));
        }
        // The same id is asked for again on purpose: had the old process been kept, its leftover
        // bytes would answer this read with "EVIL!".
        EXPECT_EQ(Await(reader.ReadAsync(id, {})), std::optional<QByteArray>("wanted\n"));
        EXPECT_EQ(git.CountRuns(QStringLiteral("cat-file")), 2);
    }
}

// A stream that ends early is treated as a dead process, so the request is sent again and the
// caller sees no error. A header that cannot be read is reported instead.
TEST(CatFileBatchTests, AShortAnswerIsRetriedOnAFreshProcess)
{
    TestRepository repository;
    const QString id = HashObject(repository, "wanted\n");
    // The first process announces 50 bytes, sends 3 and exits.
    const QByteArray body = "case \"$*\" in *cat-file*)\n"
                            "  if [ ! -f '" + repository.Root().toUtf8() + "/short-done' ]; then\n"
                            "    read request; printf '" + id.toUtf8() + " blob 50\\nabc'; touch '" + repository.Root().toUtf8() + "/short-done'; exit 0\n"
                            "  fi;;\n"
                            "esac\n" + Delegating();
    FakeGit git(repository.Root() + QStringLiteral("/bin"), "git version 2.45.0\n", body);
    CatFileBatch reader(repository.Path());
    EXPECT_EQ(Await(reader.ReadAsync(id, {})), std::optional<QByteArray>("wanted\n"));
    EXPECT_EQ(git.CountRuns(QStringLiteral("cat-file")), 2);
}

// The header promises 7 bytes and only "wan" arrives, so the read waits for 4 more that never
// come. Those bytes would still be owed if the process were reused, hence the second run.
TEST(CatFileBatchTests, CancellingARequestWhileItWaitsForContentStopsTheProcess)
{
    TestRepository repository;
    const QString id = HashObject(repository, "wanted\n");
    const QString marker = repository.Root() + QStringLiteral("/first-batch-done");
    FakeGit git(repository.Root() + QStringLiteral("/bin"), "git version 2.45.0\n",
                FirstBatchAnswers(repository.Root(), id.toUtf8() + " blob 7\\nwan"));
    CatFileBatch reader(repository.Path());
    std::stop_source cancel;
    QCoro::Task<std::optional<QByteArray>> read = reader.ReadAsync(id, cancel.get_token());
    // Once the marker exists the partial answer has been written, and the next cat-file process
    // will be the real git. Cancelling earlier could let a second process play the first one's
    // part.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 10'000));
    cancel.request_stop();
    EXPECT_THROW(Await(std::move(read)), OperationCanceledException);

    EXPECT_EQ(Await(reader.ReadAsync(id, {})), std::optional<QByteArray>("wanted\n"));
    EXPECT_EQ(git.CountRuns(QStringLiteral("cat-file")), 2);
}

TEST(CatFileBatchTests, CancellingTheReadOfALargeBlobKillsTheReaderInsteadOfDrainingIt)
{
    TestRepository repository;
    const QString root = repository.Root();
    // 300 MB of zeros: quick to store, and far more than any pipe holds.
    QProcess store;
    // hash-object stores into the repository of its working directory, so the blob lands where the
    // reader looks for it.
    store.setWorkingDirectory(repository.Path());
    store.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("head -c 314572800 /dev/zero | git hash-object -w --stdin")});
    ASSERT_TRUE(store.waitForFinished(120'000));
    const QString large = QString::fromLatin1(store.readAllStandardOutput()).trimmed();
    // A SHA-1 id has 40 hex digits; any other length means the pipeline failed to store the blob.
    ASSERT_EQ(large.size(), 40);
    const QString small = HashObject(repository, "small\n");

    // The first reader's input passes through a cat that leaves a mark when the input
    // ends, and its output through a dd that leaves a mark once content flows. A reader
    // that is killed never sees the end of its input; one that is stopped by closing its
    // input does, and only then writes out the rest of the object.
    const QByteArray folder = root.toUtf8();
    // "first" is touched before the pipeline starts, so a process started after the cancellation
    // goes to the real git. dd collects a full 65,536 bytes before passing them on, so "flowing"
    // means that content, not just the header, has come through; cat then forwards the rest.
    const QByteArray body = "case \"$*\" in *cat-file*)\n"
                            "  if [ ! -f '" + folder + "/first' ]; then\n"
                            "    touch '" + folder + "/first'\n"
                            "    { cat; touch '" + folder + "/input-ended'; } | '" + FakeGit::RealGit().toUtf8() + "' \"$@\" |"
                            " { dd bs=65536 count=1 iflag=fullblock 2>/dev/null; touch '" + folder + "/flowing'; exec cat; }\n"
                            "    exit 0\n"
                            "  fi;;\n"
                            "esac\n" + Delegating();
    FakeGit git(root + QStringLiteral("/bin"), "git version 2.45.0\n", body);

    CatFileBatch reader(repository.Path());
    std::stop_source cancel;
    QCoro::Task<std::optional<QByteArray>> read = reader.ReadAsync(large, cancel.get_token());
    // Cancelling before content flows would test a request still waiting for its header, not one
    // in the middle of a large object.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(root + QStringLiteral("/flowing")); }, 30'000));
    cancel.request_stop();
    EXPECT_THROW(Await(std::move(read)), OperationCanceledException);
    // Checked before the next read, while the cancelled request is the only thing that could have
    // closed the input.
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/input-ended"))) << "the reader was left to finish the object";

    EXPECT_EQ(Await(reader.ReadAsync(small, {})), std::optional<QByteArray>("small\n"));
    EXPECT_EQ(git.CountRuns(QStringLiteral("cat-file")), 2);
}

// Both tasks are started before either is awaited, so disposal begins with the read in flight. The
// read must still return its content, and disposal must complete only after that.
TEST(CatFileBatchTests, DisposalWaitsForARunningRequest)
{
    TestRepository repository;
    const QString id = HashObject(repository, "wanted\n");
    CatFileBatch reader(repository.Path());
    QCoro::Task<std::optional<QByteArray>> read = reader.ReadAsync(id, {});
    QCoro::Task<void> dispose = reader.DisposeAsync();
    EXPECT_EQ(Await(std::move(read)), std::optional<QByteArray>("wanted\n"));
    Await(std::move(dispose));
    // Once disposal has completed, the process has already exited and does not linger as a child
    // of the test.
    EXPECT_TRUE(test::FindChildProcesses(QCoreApplication::applicationPid(), QStringLiteral("cat-file")).empty());
}

} // namespace
} // namespace velmor
