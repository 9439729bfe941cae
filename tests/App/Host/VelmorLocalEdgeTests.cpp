// `velmor review-context --local` and `velmor suggest --local` through the real executable
// on clones at the edges: file and folder names that are not UTF-8, a context larger than
// any file, and the window that --open starts.

#include "VelmorRun.h"

#include "App/Reviews/JsonReviewStateStore.h"
#include "Foundation/FileNameCodec.h"

#include "common/Printers.h"
#include "common/TestRepository.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdio>

namespace velmor {
namespace {

const QString EdgeVelmorPath = QStringLiteral(VELMOR_EXECUTABLE_PATH);

// Writes a file whose name is given as bytes, which QFile cannot open.
void WriteAt(const QByteArray& path, const QByteArray& content)
{
    std::FILE* file = std::fopen(path.constData(), "wb");
    ASSERT_NE(file, nullptr) << path.toStdString();
    std::fwrite(content.constData(), 1, static_cast<size_t>(content.size()), file);
    std::fclose(file);
}

QString SnapshotOf(const test::VelmorResult& result)
{
    EXPECT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    return QJsonDocument::fromJson(result.Output)[QStringLiteral("local")][QStringLiteral("snapshot")].toString();
}

// Two files whose Latin-1 names differ only in a byte that is not UTF-8 ("café", "cafè").
class NonUtf8Names : public ::testing::Test
{
protected:
    void SetUp() override
    {
        repository.CommitFile(QStringLiteral("keep.txt"), "keep\n", QStringLiteral("first"));
        for (const QByteArray& name : {Acute, Grave})
            WriteAt(FileNameCodec::ToBytes(repository.Path()) + '/' + name, "one\ntwo\n");
        repository.Commit(QStringLiteral("second"));
        for (const QByteArray& name : {Acute, Grave})
            WriteAt(FileNameCodec::ToBytes(repository.Path()) + '/' + name, "one\nchanged\n");
    }

    // The temporary folder's removal goes through Qt, which cannot name these files.
    void TearDown() override
    {
        for (const QByteArray& name : {Acute, Grave})
            std::remove((FileNameCodec::ToBytes(repository.Path()) + '/' + name).constData());
    }

    test::VelmorResult Velmor(const QStringList& arguments, const QByteArray& input = {})
    {
        sandbox.SetInput(input);
        return sandbox.Run(arguments + QStringList{QStringLiteral("-C"), repository.Path()});
    }

    const QByteArray Acute = "caf\xE9.txt";
    const QByteArray Grave = "caf\xE8.txt";
    test::TestRepository repository;
    test::VelmorSandbox sandbox;
};

TEST_F(NonUtf8Names, ANoteSentBackOnTheDocumentsPathReachesThatFile)
{
    const test::VelmorResult context = Velmor({QStringLiteral("review-context"), QStringLiteral("--local")});
    ASSERT_EQ(context.ExitCode, 0) << context.Error.toStdString();
    // Each undecodable byte is its own escape, so the two names stay two.
    EXPECT_TRUE(context.Output.contains(R"("path": "caf\uDCE9.txt")")) << context.Output.toStdString();
    EXPECT_TRUE(context.Output.contains(R"("path": "caf\uDCE8.txt")")) << context.Output.toStdString();
    const QString snapshot = SnapshotOf(context);

    const QByteArray document = R"({"schema": "velmor.suggestions/1", "source": {"id": "agent"}, "snapshot": ")"
        + snapshot.toUtf8() + R"(", "suggestions": [
            {"path": "caf\uDCE9.txt", "startLine": 2, "body": "Acute."},
            {"path": "caf\uDCE8.txt", "startLine": 2, "body": "Grave."}]})";
    const test::VelmorResult suggest = Velmor({QStringLiteral("suggest"), QStringLiteral("--local")}, document);
    ASSERT_EQ(suggest.ExitCode, 0) << suggest.Error.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(suggest.Output)[QStringLiteral("accepted")].toInt(), 2) << suggest.Output.toStdString();

    // reviews.json keeps the names byte for byte and reads them back.
    const ReviewState state = JsonReviewStateStore(sandbox.DataFolder()).LoadLocal(repository.Path());
    ASSERT_EQ(state.Suggestions.size(), 2u);
    EXPECT_EQ(state.Suggestions[0].Suggestion.Anchor.Path, FileNameCodec::ToText(Acute));
    EXPECT_EQ(state.Suggestions[1].Suggestion.Anchor.Path, FileNameCodec::ToText(Grave));
    ASSERT_EQ(state.LocalSnapshots.size(), 1u);
    EXPECT_NE(state.LocalSnapshots.front().Files.Find(FileNameCodec::ToText(Acute)), nullptr);
    EXPECT_NE(state.LocalSnapshots.front().Files.Find(FileNameCodec::ToText(Grave)), nullptr);
    const QByteArray stored = test::ReadFileBytes(QDir(sandbox.DataFolder()).filePath(QStringLiteral("reviews.json")));
    EXPECT_TRUE(stored.contains(R"("caf\udce9.txt")")) << stored.toStdString();
}

TEST_F(NonUtf8Names, ACloneInAFolderWhoseNameIsNotUtf8Opens)
{
    // The same clone moved to a folder named "dépôt" in Latin-1, and back for the clean-up.
    const QByteArray root = FileNameCodec::ToBytes(repository.Root());
    const QByteArray moved = root + "/d\xE9p\xF4t";
    ASSERT_EQ(std::rename(FileNameCodec::ToBytes(repository.Path()).constData(), moved.constData()), 0);
    struct MoveBack
    {
        QByteArray From, To;
        ~MoveBack() { std::rename(From.constData(), To.constData()); }
    } moveBack{moved, FileNameCodec::ToBytes(repository.Path())};

    // Started inside the folder, and pointed at it with -C.
    const test::VelmorResult inside = sandbox.Run(
        {QStringLiteral("-c"), QStringLiteral("cd \"$1/$(printf 'd\\351p\\364t')\" && exec \"$0\" review-context --local"), EdgeVelmorPath,
         repository.Root()},
        QStringLiteral("sh"));
    ASSERT_EQ(inside.ExitCode, 0) << inside.Error.toStdString();
    EXPECT_TRUE(inside.Output.contains(R"("root": ")" + repository.Root().toUtf8() + R"(/d\uDCE9p\uDCF4t")"))
        << inside.Output.toStdString();

    sandbox.SetInput(R"({"source": {"id": "agent"}, "snapshot": ")" + SnapshotOf(inside).toUtf8()
                     + R"(", "suggestions": [{"path": "caf\uDCE9.txt", "startLine": 0, "body": "Acute."}]})");
    const test::VelmorResult suggest = sandbox.Run(
        {QStringLiteral("-c"), QStringLiteral("exec \"$0\" suggest --local -C \"$1/$(printf 'd\\351p\\364t')\""), EdgeVelmorPath,
         repository.Root()},
        QStringLiteral("sh"));
    ASSERT_EQ(suggest.ExitCode, 0) << suggest.Error.toStdString();
    // Sentences show each byte that is not UTF-8 as U+FFFD.
    EXPECT_EQ(suggest.Error, QStringLiteral(u"Saved 1 private note; they show when you open %1/d\uFFFDp\uFFFDt in Velmor.\n")
                                 .arg(repository.Root()));
    EXPECT_EQ(JsonReviewStateStore(sandbox.DataFolder()).LoadLocal(FileNameCodec::ToText(moved)).Suggestions.size(), 1u);
}

TEST(VelmorContextTest, AContextBeyondTheFileMeansTheWholeFile)
{
    test::TestRepository repository;
    QByteArray lines;
    for (int line = 1; line <= 20; ++line)
        lines += "line " + QByteArray::number(line) + '\n';
    repository.CommitFile(QStringLiteral("a.txt"), lines, QStringLiteral("first"));
    repository.WriteFile(QStringLiteral("a.txt"), QByteArray(lines).replace("line 3\n", "three\n").replace("line 17\n", "seventeen\n"));
    const test::VelmorSandbox sandbox;
    const auto export_ = [&](const QString& context) {
        return sandbox.Run({QStringLiteral("review-context"), QStringLiteral("--local"), QStringLiteral("--context"), context,
                            QStringLiteral("-C"), repository.Path()});
    };

    const test::VelmorResult whole = export_(QStringLiteral("20"));
    ASSERT_EQ(whole.ExitCode, 0) << whole.Error.toStdString();
    const QJsonObject file = QJsonDocument::fromJson(whole.Output)[QStringLiteral("files")][0].toObject();
    ASSERT_EQ(file[QStringLiteral("hunks")].toArray().size(), 1);
    EXPECT_EQ(file[QStringLiteral("hunks")][0][QStringLiteral("lines")].toArray().size(), 22);
    for (const QString& context : {QStringLiteral("1073741824"), QStringLiteral("2147483647")}) {
        SCOPED_TRACE(context.toStdString());
        const test::VelmorResult result = export_(context);
        EXPECT_EQ(result.ExitCode, 0) << result.Error.toStdString();
        EXPECT_EQ(QString::fromUtf8(result.Output), QString::fromUtf8(whole.Output));
    }
}

TEST(VelmorOpenTest, TheWindowThatOpenStartsHoldsNoneOfTheCommandsStreams)
{
    test::TestRepository repository;
    repository.CommitFile(QStringLiteral("a.txt"), "one\n", QStringLiteral("first"));
    repository.WriteFile(QStringLiteral("a.txt"), "two\n");
    test::VelmorSandbox sandbox;
    // Whatever the window process is, it fails at once here and says so on its standard
    // error, without a display to open.
    sandbox.SetVariable(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("velmor-no-such-platform"));
    const test::VelmorResult context =
        sandbox.Run({QStringLiteral("review-context"), QStringLiteral("--local"), QStringLiteral("-C"), repository.Path()});
    sandbox.SetInput(R"({"source": {"id": "agent"}, "snapshot": ")" + SnapshotOf(context).toUtf8()
                     + R"(", "suggestions": [{"path": "a.txt", "startLine": 1, "body": "Two?"}]})");

    // Both streams go through one pipe that cat reads to its end, as out=$(...) would:
    // all that arrives is the command's own output, and it ends when the command does.
    const auto suggest = [&](const QString& extra) {
        return sandbox.Run({QStringLiteral("-c"), QStringLiteral("\"$0\" suggest --local -C \"$1\" $2 2>&1 | cat"), EdgeVelmorPath,
                            repository.Path(), extra},
                           QStringLiteral("sh"));
    };
    const test::VelmorResult plain = suggest(QString());
    const test::VelmorResult opened = suggest(QStringLiteral("--open"));
    EXPECT_EQ(plain.ExitCode, 0);
    EXPECT_TRUE(plain.Output.contains("Saved 1 private note")) << plain.Output.toStdString();
    EXPECT_EQ(QString::fromUtf8(opened.Output), QString::fromUtf8(plain.Output));
}

} // namespace
} // namespace velmor
