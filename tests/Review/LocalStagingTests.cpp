/*
 * Runs staging, unstaging, discarding and undo against real repositories and compares the index
 * and the working tree byte by byte. A typical test commits a base, edits the file, takes a
 * FileChange and its diff from the bench, and passes both with a LineSelection to LocalStaging.
 * The change and diff record what the user was shown, so they must be taken again after each
 * operation; tests that keep old ones expect a refusal. A discard returns a DiscardUndo, which
 * UndoAsync accepts only while the files are as the discard or an earlier undo left them. The
 * parameterized suites cover encodings, and the later tests cover links, file modes and failed
 * writes.
 */
#include "Review/LocalStaging.h"
#include "StagingBench.h"

#include "Core/ChangeSource.h"
#include "Core/TextDecoder.h"
#include "Diffing/TextDiffer.h"
#include "Foundation/ArgumentException.h"
#include "Foundation/InvalidOperationException.h"

#include "Foundation/IOException.h"

#include "common/ScopedFileSizeLimit.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;
using test::StagingBench;
using test::TestRepository;

// Copies the string's 16-bit units as they lie in memory, so the result is little-endian only on a
// little-endian machine. Each unit gives two bytes after the two of the mark: "one\n" becomes 2 +
// 8 = 10 bytes.
QByteArray EncodeUtf16Le(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

// UTF-32 little-endian code units, with the mark when asked.
QByteArray Utf32Le(std::initializer_list<char32_t> values, bool mark = false)
{
    // The length is given because the mark holds zero bytes. Without it the array would end at the
    // first one and keep only FF FE, which is the UTF-16 mark.
    QByteArray bytes = mark ? QByteArray("\xFF\xFE\x00\x00", 4) : QByteArray();
    for (const char32_t value : values) {
        // Lowest byte first, so 0x110000 is written as 00 00 11 00. Values are not checked, which
        // lets a test write one that is no Unicode character.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.append(static_cast<char>((value >> shift) & 0xFF));
    }
    return bytes;
}

// One file committed as Base; the working tree adds one line after the first (index 1 on
// the right) and changes the last one. Staging the added line alone must give Staged.
struct EncodingCase
{
    const char* Name;
    QByteArray Base;
    QByteArray Worktree;
    QByteArray Staged;
    QByteArray Discarded; // the working tree after discarding the added line
};

// Each row would show a different loss if the text were rebuilt carelessly: the mark, the CR in
// line ends, the two-byte units, bytes that are not UTF-8, or the missing last line end.
// "\x64\x65\x64" spells "ded" in escapes because a hex escape takes in every hex digit after it,
// so "\xF6ded" would be read as one oversized character.
const EncodingCase EncodingCases[] = {
    {"UTF-8 with a byte-order mark and CR LF endings", "\xEF\xBB\xBFone\r\ntwo\r\nthree\r\n",
     "\xEF\xBB\xBFone\r\nadded\r\ntwo\r\nTHREE\r\n", "\xEF\xBB\xBFone\r\nadded\r\ntwo\r\nthree\r\n",
     "\xEF\xBB\xBFone\r\ntwo\r\nTHREE\r\n"},
    {"UTF-16 little-endian with its mark", EncodeUtf16Le("one\ntwo\nthree\n"), EncodeUtf16Le("one\nadded\ntwo\nTHREE\n"),
     EncodeUtf16Le("one\nadded\ntwo\nthree\n"), EncodeUtf16Le("one\ntwo\nTHREE\n")},
    {"Latin-1", "caf\xE9\nna\xEFve\nthree\n", "caf\xE9\nad\xF6\x64\x65\x64\nna\xEFve\nTHREE\n",
     "caf\xE9\nad\xF6\x64\x65\x64\nna\xEFve\nthree\n", "caf\xE9\nna\xEFve\nTHREE\n"},
    {"a missing final line end", "one\ntwo\nthree", "one\nadded\ntwo\nTHREE", "one\nadded\ntwo\nthree", "one\ntwo\nTHREE"},
};

// Has no state of its own; every test builds its own bench, so rows cannot affect each other.
class LocalStagingEncodingTest : public ::testing::TestWithParam<EncodingCase>
{
};

// Runs one file through stage, unstage, discard and undo, each starting from the state the last
// one left. The changed last line is never selected, so it must stay out of the index and survive
// the discard.
TEST_P(LocalStagingEncodingTest, StagingUnstagingAndDiscardingOneLineKeepEveryOtherByte)
{
    const EncodingCase& row = GetParam();
    const QString path = QStringLiteral("docs/file.txt");
    StagingBench bench;
    bench.Repository().CommitFile(path, row.Base, QStringLiteral("base"));
    bench.Repository().WriteFile(path, row.Worktree);
    // The first list holds line indexes on the left side, the second those on the right, both from
    // zero. Index 1 on the right is the added line in all three diffs below, since "one" stands
    // before it in the index as well as on disk.
    const LineSelection addedLine{{}, {1}};

    const FileChange unstaged = bench.Change(ChangeSource::Unstaged(), path);
    Await(LocalStaging::StageAsync(bench.Git(), unstaged, bench.Diff(unstaged), addedLine, {}));
    EXPECT_EQ(bench.IndexBytes(path), row.Staged);
    // Staging a line writes to the index alone.
    EXPECT_EQ(bench.DiskBytes(path), row.Worktree);

    // Taken only now, because the index has just changed and the staged diff compares it with the
    // commit.
    const FileChange staged = bench.Change(ChangeSource::Staged(), path);
    Await(LocalStaging::UnstageAsync(bench.Git(), staged, bench.Diff(staged), addedLine, {}));
    EXPECT_EQ(StagingBench::Sha256(bench.IndexBytes(path)), StagingBench::Sha256(row.Base));

    // Unstaging changed the index entry again, so the first unstaged change no longer describes it
    // and cannot be reused.
    const FileChange again = bench.Change(ChangeSource::Unstaged(), path);
    const DiscardUndo undo = Await(LocalStaging::DiscardAsync(bench.Git(), again, bench.Diff(again), addedLine, {}));
    EXPECT_EQ(bench.DiskBytes(path), row.Discarded);
    // The description counts the selected lines and uses the bare file name, without "docs/".
    EXPECT_EQ(undo.What, QStringLiteral("1 line in file.txt"));

    Await(LocalStaging::UndoAsync(bench.Git(), undo, {}));
    EXPECT_EQ(StagingBench::Sha256(bench.DiskBytes(path)), StagingBench::Sha256(row.Worktree));
}

// Tests are named by index because the row names hold spaces and hyphens, which googletest does
// not allow in a test name.
INSTANTIATE_TEST_SUITE_P(Fixtures, LocalStagingEncodingTest, ::testing::ValuesIn(EncodingCases),
                         [](const ::testing::TestParamInfo<EncodingCase>& info) { return "Case" + std::to_string(info.index); });

// Gives the message of the refusal, so that a test can compare it in one line. It takes a callable
// rather than a started task: the call then happens inside the try, and a refusal is caught
// whether it is thrown at once or on awaiting. Exceptions of other types pass through and fail the
// test.
template <typename Operation>
QString RefusalOf(Operation&& operation)
{
    try {
        Await(operation());
    } catch (const InvalidOperationException& refusal) {
        return refusal.Message();
    }
    // Matches no real message, so an operation that wrongly succeeds shows up as a readable
    // mismatch.
    return QStringLiteral("(no refusal)");
}

// Files whose bytes their encoding cannot represent: decoding replaces those bytes, so
// a text written back from the lines would change them. Base and Worktree both hold them;
// the working tree adds a line after the first and changes the third.
struct UnrepresentableCase
{
    // Used as the test's name below, so it may hold only letters and digits.
    const char* Name;
    QByteArray Base;
    QByteArray Worktree;
};

// Found by googletest through the namespace of the row. Without it a failure would print the raw
// bytes of the struct.
void PrintTo(const UnrepresentableCase& row, std::ostream* os)
{
    *os << row.Name;
}

// 0xFF never occurs in valid UTF-8, a lone "x" is half a UTF-16 unit, and 0x110000 is one above
// the highest code point. The bad bytes are the same in Base and Worktree and lie outside the
// added line, so the refusal has to look at the whole file and not just at the selection.
const UnrepresentableCase UnrepresentableCases[] = {
    {"AUtf8MarkFollowedByInvalidUtf8", "\xEF\xBB\xBFone \xFF\ntwo\nthree\n", "\xEF\xBB\xBFone \xFF\nadded\ntwo\nTHREE\n"},
    {"Utf16WithAnOddLastByte", EncodeUtf16Le("one\ntwo\nthree\n") + "x", EncodeUtf16Le("one\nadded\ntwo\nTHREE\n") + "x"},
    {"Utf32WithAValueAboveU10FFFF", Utf32Le({'o', 'n', 'e', 0x110000, '\n', 't', 'w', 'o', '\n', 'x', '\n'}, true),
     Utf32Le({'o', 'n', 'e', 0x110000, '\n', 'a', '\n', 't', 'w', 'o', '\n', 'X', '\n'}, true)},
};

class LocalStagingUnrepresentableTest : public ::testing::TestWithParam<UnrepresentableCase>
{
};

// Goes through all three line operations and checks the bytes after the refusals, then shows that
// whole-file operations still carry the same bytes exactly. Those never turn the content into
// lines, so nothing is replaced.
TEST_P(LocalStagingUnrepresentableTest, LineOperationsAreRefusedAndChangeNothingButWholeFilesStillWork)
{
    const UnrepresentableCase& row = GetParam();
    const QString path = QStringLiteral("file.txt");
    const QString refusal = QStringLiteral("The file holds bytes that its encoding cannot represent, so it can only be staged or discarded whole.");
    StagingBench bench;
    bench.Repository().CommitFile(path, row.Base, QStringLiteral("base"));
    bench.Repository().WriteFile(path, row.Worktree);
    const LineSelection addedLine{{}, {1}};

    const FileChange unstaged = bench.Change(ChangeSource::Unstaged(), path);
    const FileDiffPtr unstagedDiff = bench.Diff(unstaged);
    // WhyNot gives the reason beforehand in the same words that the operations throw, so a caller
    // can show it without trying.
    EXPECT_EQ(LocalStaging::WhyNot(unstaged, unstagedDiff), refusal);
    EXPECT_EQ(RefusalOf([&] { return LocalStaging::StageAsync(bench.Git(), unstaged, unstagedDiff, addedLine, {}); }), refusal);
    EXPECT_EQ(RefusalOf([&] { return LocalStaging::DiscardAsync(bench.Git(), unstaged, unstagedDiff, addedLine, {}); }), refusal);
    EXPECT_EQ(StagingBench::Sha256(bench.IndexBytes(path)), StagingBench::Sha256(row.Base));
    EXPECT_EQ(StagingBench::Sha256(bench.DiskBytes(path)), StagingBench::Sha256(row.Worktree));

    // Stages the whole file through the git object, past LocalStaging, to get a staged change
    // whose line-by-line unstaging can be refused.
    Await(bench.Git()->StageAsync(QStringList{path}, {}));
    const FileChange staged = bench.Change(ChangeSource::Staged(), path);
    EXPECT_EQ(RefusalOf([&] { return LocalStaging::UnstageAsync(bench.Git(), staged, bench.Diff(staged), addedLine, {}); }), refusal);
    EXPECT_EQ(StagingBench::Sha256(bench.IndexBytes(path)), StagingBench::Sha256(row.Worktree));

    // Puts the index back to Base first, so that the discard below has the edited lines to remove
    // and restores Base on disk.
    Await(bench.Git()->UnstageAsync(QStringList{path}, {}));
    // The undo keeps the file's bytes and not its decoded text, which is why even the invalid ones
    // come back.
    const DiscardUndo undo = Await(LocalStaging::DiscardFilesAsync(bench.Git(), QStringList{path}, {}));
    EXPECT_EQ(StagingBench::Sha256(bench.DiskBytes(path)), StagingBench::Sha256(row.Base));
    Await(LocalStaging::UndoAsync(bench.Git(), undo, {}));
    EXPECT_EQ(StagingBench::Sha256(bench.DiskBytes(path)), StagingBench::Sha256(row.Worktree));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LocalStagingUnrepresentableTest, ::testing::ValuesIn(UnrepresentableCases),
                         [](const ::testing::TestParamInfo<UnrepresentableCase>& info) { return std::string(info.param.Name); });

// Staging one line would have to write the index text in a single encoding, with or without the
// new mark, and either choice changes more or less than was selected. So a mark gained since the
// commit refuses any line selection.
TEST(LocalStagingTest, AnEncodingChangeIsStagedWhole)
{
    StagingBench bench;
    bench.Repository().CommitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("base"));
    // The literal is split after the mark because "a" is a hex digit and would otherwise be read
    // as part of the last escape.
    bench.Repository().WriteFile(QStringLiteral("a.txt"), "\xEF\xBB\xBF" "a\nb\n");
    const FileChange change = bench.Change(ChangeSource::Unstaged(), QStringLiteral("a.txt"));
    const FileDiffPtr diff = bench.Diff(change);
    EXPECT_EQ(LocalStaging::WhyNot(change, diff), QStringLiteral("The file's encoding changed; stage it whole."));
    EXPECT_EQ(RefusalOf([&] { return LocalStaging::StageAsync(bench.Git(), change, diff, LineSelection{{}, {1}}, {}); }),
              QStringLiteral("The file's encoding changed; stage it whole."));
    EXPECT_EQ(bench.IndexBytes(QStringLiteral("a.txt")), QByteArray("a\n"));
}

// Git stores a link's target as its content, so a link has a diff like a one-line text. Staging by
// line is refused all the same, while a whole discard must bring back a link and not a file
// holding the target's name.
TEST(LocalStagingTest, ASymbolicLinkIsStagedWholeAndItsDiscardUndoesToTheSameLink)
{
    StagingBench bench;
    const QString link = bench.Repository().FilePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(QStringLiteral("target-a"), link));
    bench.Repository().Commit(QStringLiteral("link"));
    // QFile::link does not replace an existing path, so the old link has to go first.
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(QStringLiteral("target-b"), link));

    const FileChange change = bench.Change(ChangeSource::Unstaged(), QStringLiteral("link"));
    const FileDiffPtr diff = bench.Diff(change);
    // Selects the old and the new target, a pair that would be a valid replacement in a text file.
    // The refusal therefore comes from the kind of file and not from the selection.
    EXPECT_EQ(RefusalOf([&] { return LocalStaging::StageAsync(bench.Git(), change, diff, LineSelection{{0}, {0}}, {}); }),
              QStringLiteral("Links and submodules are staged whole."));

    const DiscardUndo undo = Await(LocalStaging::DiscardFilesAsync(bench.Git(), QStringList{"link"}, {}));
    // symLinkTarget gives an absolute path even for a relative link, hence the comparison with
    // FilePath.
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), bench.Repository().FilePath(QStringLiteral("target-a")));
    // An assertion that ends the test, because the next lines read the first entry.
    ASSERT_EQ(undo.Files.size(), 1u);
    EXPECT_TRUE(undo.Files[0].IsLink);
    // For a link the undo keeps the target exactly as stored, here relative, and not the content
    // of what it points to.
    EXPECT_EQ(undo.Files[0].Content, QByteArray("target-b"));

    Await(LocalStaging::UndoAsync(bench.Git(), undo, {}));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), bench.Repository().FilePath(QStringLiteral("target-b")));
}

// The commit holds a link to a file outside the working tree, and the user has replaced it with a
// plain file. The discard brings the link back, so an undo that simply opened a.txt for writing
// would overwrite the outside file. It must take the link away and then create the file.
TEST(LocalStagingTest, UndoNeverWritesThroughALinkThatTheDiscardPutBack)
{
    StagingBench bench;
    const QString outside = bench.Repository().Root() + QStringLiteral("/outside.txt");
    QFile outsideFile(outside);
    ASSERT_TRUE(outsideFile.open(QIODevice::WriteOnly));
    outsideFile.write("keep me\n");
    outsideFile.close();
    const QString file = bench.Repository().FilePath(QStringLiteral("a.txt"));
    ASSERT_TRUE(QFile::link(outside, file));
    bench.Repository().Commit(QStringLiteral("a link"));
    // Removes the link itself and not its target. Writing the edit without this would go through
    // the link and change outside.txt.
    QFile::remove(file);
    bench.Repository().WriteFile(QStringLiteral("a.txt"), "edited\n");

    const DiscardUndo undo = Await(LocalStaging::DiscardFilesAsync(bench.Git(), QStringList{"a.txt"}, {}));
    // Without the link in place the checks below would pass even for an undo that follows links.
    ASSERT_TRUE(QFileInfo(file).isSymLink());

    Await(LocalStaging::UndoAsync(bench.Git(), undo, {}));
    EXPECT_FALSE(QFileInfo(file).isSymLink());
    EXPECT_EQ(bench.DiskBytes(QStringLiteral("a.txt")), QByteArray("edited\n"));
    // The same file as outside above, reached from the working tree, which lies one folder below
    // Root().
    EXPECT_EQ(StagingBench::Sha256(bench.DiskBytes(QStringLiteral("../outside.txt"))), StagingBench::Sha256("keep me\n"));
}

// Each way the user can change a path after its discard; undo must keep every path as
// the user left it.
struct ChangedSinceDiscardCase
{
    const char* Name;
    // Run after the discard and before the undo, with the row's own repository.
    std::function<void(TestRepository&)> Change;
    QString Refusal;
};

// Three files are discarded together and one of them is then changed. The undo must refuse as a
// whole: a.txt is untouched and comes first, so an undo that checked and wrote file by file would
// already have restored it before finding the change in b.txt.
TEST(LocalStagingTest, UndoRefusesWhenAFileChangedSinceTheDiscard)
{
    const QString outside = QStringLiteral("../outside.txt");
    const QString changedB = QStringLiteral("b.txt changed since it was discarded; nothing was restored.");
    const std::vector<ChangedSinceDiscardCase> cases{
        {"edited", [](TestRepository& repository) { repository.WriteFile(QStringLiteral("b.txt"), "b\nmine\n"); }, changedB},
        {"deleted", [](TestRepository& repository) { QFile::remove(repository.FilePath(QStringLiteral("b.txt"))); }, changedB},
        {"replaced by a link",
         [&](TestRepository& repository) {
             // The link can be made only once the path is free.
             QFile::remove(repository.FilePath(QStringLiteral("b.txt")));
             QFile::link(repository.FilePath(outside), repository.FilePath(QStringLiteral("b.txt")));
         },
         changedB},
        // Undo would delete it again, as it was missing before the discard.
        {"a restored file edited", [](TestRepository& repository) { repository.WriteFile(QStringLiteral("gone.txt"), "new\n"); },
         QStringLiteral("gone.txt changed since it was discarded; nothing was restored.")},
    };
    for (const ChangedSinceDiscardCase& row : cases) {
        // A new repository for each row, as the row before has left its files changed.
        StagingBench bench;
        bench.Repository().CommitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("a"));
        bench.Repository().CommitFile(QStringLiteral("b.txt"), "b\n", QStringLiteral("b"));
        bench.Repository().CommitFile(QStringLiteral("gone.txt"), "gone\n", QStringLiteral("gone"));
        bench.Repository().WriteFile(QStringLiteral("a.txt"), "a\nlost\n");
        bench.Repository().WriteFile(QStringLiteral("b.txt"), "b\nlost\n");
        // Missing before the discard, so the discard brings it back and a successful undo would
        // delete it.
        QFile::remove(bench.Repository().FilePath(QStringLiteral("gone.txt")));
        const QStringList paths{"a.txt", "b.txt", "gone.txt"};
        const DiscardUndo undo = Await(LocalStaging::DiscardFilesAsync(bench.Git(), paths, {}));

        row.Change(bench.Repository());
        // Fingerprints are taken after the user's change and again after the refusal. They also
        // cover a missing path and a link, which a comparison of file bytes alone would not tell
        // apart.
        QStringList before;
        for (const QString& path : paths)
            before << Await(LocalStaging::SnapshotAsync(bench.Git(), path, {})).Fingerprint().toHex();

        EXPECT_EQ(RefusalOf([&] { return LocalStaging::UndoAsync(bench.Git(), undo, {}); }), row.Refusal) << row.Name;
        QStringList after;
        for (const QString& path : paths)
            after << Await(LocalStaging::SnapshotAsync(bench.Git(), path, {})).Fingerprint().toHex();
        EXPECT_EQ(after, before) << row.Name;
    }
}

TEST(LocalStagingTest, ALineDiscardUndoesAgainOnlyWhileTheFileIsLeftAlone)
{
    StagingBench bench;
    bench.Repository().CommitFile(QStringLiteral("app.cs"), "a\nb\n", QStringLiteral("base"));
    bench.Repository().WriteFile(QStringLiteral("app.cs"), "a\nb\nc\n");
    const FileChange change = bench.Change(ChangeSource::Unstaged(), QStringLiteral("app.cs"));
    // Index 2 on the right is the added "c".
    const DiscardUndo undo = Await(LocalStaging::DiscardAsync(bench.Git(), change, bench.Diff(change), LineSelection{{}, {2}}, {}));
    ASSERT_EQ(bench.DiskBytes(QStringLiteral("app.cs")), QByteArray("a\nb\n"));

    // Undoing twice writes the same bytes twice.
    Await(LocalStaging::UndoAsync(bench.Git(), undo, {}));
    // This second undo starts from the restored text and not from what the discard left, so both
    // states have to be accepted.
    Await(LocalStaging::UndoAsync(bench.Git(), undo, {}));
    EXPECT_EQ(bench.DiskBytes(QStringLiteral("app.cs")), QByteArray("a\nb\nc\n"));

    // Neither the discarded nor the restored text, so now the undo would overwrite work of the
    // user's own.
    bench.Repository().WriteFile(QStringLiteral("app.cs"), "a\n");
    EXPECT_EQ(RefusalOf([&] { return LocalStaging::UndoAsync(bench.Git(), undo, {}); }),
              QStringLiteral("app.cs changed since it was discarded; nothing was restored."));
    EXPECT_EQ(bench.DiskBytes(QStringLiteral("app.cs")), QByteArray("a\n"));
}

// The selection is an index into the diff that was shown, so it may be applied only to the same
// text. Here index 2 is still "c" after the edit, yet the discard is refused: any difference
// counts, not just one that moves the selected line.
TEST(LocalStagingTest, ADiscardOfAFileEditedSinceItWasShownWritesNothing)
{
    StagingBench bench;
    bench.Repository().CommitFile(QStringLiteral("src/app.cs"), "a\nb\n", QStringLiteral("base"));
    bench.Repository().WriteFile(QStringLiteral("src/app.cs"), "a\nb\nc\n");
    const FileChange change = bench.Change(ChangeSource::Unstaged(), QStringLiteral("src/app.cs"));
    const FileDiffPtr diff = bench.Diff(change);
    // Comes after the diff was taken, which makes that diff out of date.
    bench.Repository().WriteFile(QStringLiteral("src/app.cs"), "a\nb\nc\nd\n");

    EXPECT_EQ(RefusalOf([&] { return LocalStaging::DiscardAsync(bench.Git(), change, diff, LineSelection{{}, {2}}, {}); }),
              QStringLiteral("app.cs changed since it was shown; nothing was discarded."));
    EXPECT_EQ(bench.DiskBytes(QStringLiteral("src/app.cs")), QByteArray("a\nb\nc\nd\n"));
}

// Staging and unstaging both write a new index entry built from the one that was shown. If another
// program has replaced it in the meantime, writing would silently drop what that program staged.
TEST(LocalStagingTest, StageAndUnstageRefuseWhenTheIndexEntryChangedSinceItWasShown)
{
    StagingBench bench;
    bench.Repository().CommitFile(QStringLiteral("src/app.cs"), "a\nb\n", QStringLiteral("base"));
    bench.Repository().WriteFile(QStringLiteral("src/app.cs"), "a\nb\nc\n");
    const FileChange unstaged = bench.Change(ChangeSource::Unstaged(), QStringLiteral("src/app.cs"));
    const FileDiffPtr unstagedDiff = bench.Diff(unstaged);
    bench.Repository().Git({QStringLiteral("add"), QStringLiteral("src/app.cs")}); // staged from a terminal

    EXPECT_EQ(RefusalOf([&] { return LocalStaging::StageAsync(bench.Git(), unstaged, unstagedDiff, LineSelection{{}, {2}}, {}); }),
              QStringLiteral("app.cs changed in the index since it was shown; nothing was staged."));
    EXPECT_EQ(bench.IndexBytes(QStringLiteral("src/app.cs")), QByteArray("a\nb\nc\n"));

    // Taken from the index as it is now, so the staged part begins with an up-to-date change that
    // the next lines make stale in its turn.
    const FileChange staged = bench.Change(ChangeSource::Staged(), QStringLiteral("src/app.cs"));
    const FileDiffPtr stagedDiff = bench.Diff(staged);
    // The file is edited first because adding an unchanged file would leave the index entry as it
    // was.
    bench.Repository().WriteFile(QStringLiteral("src/app.cs"), "a\nb\nc\nd\n");
    bench.Repository().Git({QStringLiteral("add"), QStringLiteral("src/app.cs")});

    EXPECT_EQ(RefusalOf([&] { return LocalStaging::UnstageAsync(bench.Git(), staged, stagedDiff, LineSelection{{}, {2}}, {}); }),
              QStringLiteral("app.cs changed in the index since it was shown; nothing was unstaged."));
    EXPECT_EQ(bench.IndexBytes(QStringLiteral("src/app.cs")), QByteArray("a\nb\nc\nd\n"));
}

// With no entry in the index there is no old side to take an encoding from, so the mark and CR LF
// must come from the file itself. Staging only index 1 gives the mark followed by "two", without
// "one".
TEST(LocalStagingTest, AnUntrackedFileStagesAndDiscardsInItsOwnEncoding)
{
    StagingBench bench;
    bench.Repository().CommitFile(QStringLiteral("other.txt"), "x\n", QStringLiteral("base"));
    bench.Repository().WriteFile(QStringLiteral("new.txt"), "\xEF\xBB\xBF" "one\r\ntwo\r\n");
    const FileChange change = bench.Change(ChangeSource::Unstaged(), QStringLiteral("new.txt"));
    Await(LocalStaging::StageAsync(bench.Git(), change, bench.Diff(change), LineSelection{{}, {1}}, {}));
    EXPECT_EQ(bench.IndexBytes(QStringLiteral("new.txt")), QByteArray("\xEF\xBB\xBFtwo\r\n"));

    // Discarding every line leaves the file holding only its byte-order mark.
    bench.Repository().WriteFile(QStringLiteral("other.txt"), "\xEF\xBB\xBF" "one\r\ntwo\r\n");
    // Drops the index entry but leaves the file on disk, which makes it untracked.
    bench.Repository().Git({QStringLiteral("rm"), QStringLiteral("--cached"), QStringLiteral("-q"), QStringLiteral("other.txt")});
    const FileChange untracked = bench.Change(ChangeSource::Unstaged(), QStringLiteral("other.txt"));
    // Makes sure the discard below runs on an untracked file, since a modified one would be
    // compared with its old text.
    ASSERT_EQ(untracked.Status, FileChangeStatus::Untracked);
    const DiscardUndo undo = Await(LocalStaging::DiscardAsync(bench.Git(), untracked, bench.Diff(untracked), LineSelection{{}, {0, 1}}, {}));
    EXPECT_EQ(bench.DiskBytes(QStringLiteral("other.txt")), QByteArray("\xEF\xBB\xBF"));
    EXPECT_EQ(undo.What, QStringLiteral("2 lines in other.txt"));
}

// One path is described by its bare name and several by their number. The undo of a discarded
// deletion must delete the file again, since missing is the state it had before.
TEST(LocalStagingTest, FileDiscardsNameWhatTheyDiscardedAndUndoDeletesWhatWasNotThere)
{
    StagingBench bench;
    bench.Repository().WriteFile(QStringLiteral("a.txt"), "a\n");
    bench.Repository().CommitFile(QStringLiteral("b/c.txt"), "c\n", QStringLiteral("base"));
    QFile::remove(bench.Repository().FilePath(QStringLiteral("b/c.txt")));

    const DiscardUndo one = Await(LocalStaging::DiscardFilesAsync(bench.Git(), QStringList{"b/c.txt"}, {}));
    EXPECT_EQ(one.What, QStringLiteral("changes to c.txt"));
    EXPECT_EQ(bench.DiskBytes(QStringLiteral("b/c.txt")), QByteArray("c\n"));
    Await(LocalStaging::UndoAsync(bench.Git(), one, {}));
    EXPECT_FALSE(QFileInfo::exists(bench.Repository().FilePath(QStringLiteral("b/c.txt"))));

    bench.Repository().WriteFile(QStringLiteral("a.txt"), "changed\n");
    // The undo above deleted b/c.txt again, so both paths have something to discard.
    const DiscardUndo two = Await(LocalStaging::DiscardFilesAsync(bench.Git(), QStringList{"a.txt", "b/c.txt"}, {}));
    EXPECT_EQ(two.What, QStringLiteral("changes to 2 files"));
    // An empty list is no error; the discard succeeds and says that it covered nothing.
    EXPECT_EQ(Await(LocalStaging::DiscardFilesAsync(bench.Git(), QStringList{}, {})).What, QStringLiteral("changes to 0 files"));
}

// Calls WhyNot on changes put together by hand, with no repository, so each row can join a kind of
// file with a kind of diff freely. The link and submodule rows use an ordinary text diff to show
// that the file's kind alone is enough to refuse.
TEST(LocalStagingTest, WhyNotTellsWhichChangesAreStagedWhole)
{
    // Only the kind differs between versions; the other values are the same throughout.
    const auto version = [](FileKind kind) { return FileVersion{QStringLiteral("x"), kind, FileContentLocation::Stored}; };
    const FileDiffPtr text = TextDiffer::Diff(TextDecoder::Decode("a\n"), TextDecoder::Decode("b\n"));
    // The length is needed because the literal starts with a zero byte and would otherwise give an
    // empty array. That byte is what makes the content count as binary.
    const FileDiffPtr binary = TextDiffer::Diff(TextDecoder::Decode("a\n"), TextDecoder::Decode(QByteArray("\0", 1)));
    // One side has a byte-order mark and the other is empty. An empty side has no encoding of its
    // own, so this must not count as an encoding change.
    const FileDiffPtr againstEmpty = TextDiffer::Diff(TextDocument::Empty(), TextDecoder::Decode("\xEF\xBB\xBF" "a\n"));
    const struct {
        const char* Case;
        FileChange Change;
        FileDiffPtr Diff;
        // Empty when lines may be staged. The deleted link has no new version, so its kind has to
        // be read from the old one; a gained executable bit alone refuses nothing.
        std::optional<QString> Expected;
    } rows[] = {
        {"binary content", {FileChangeStatus::Modified, version(FileKind::Regular), version(FileKind::Regular)}, binary,
         QStringLiteral("Binary files are staged whole.")},
        {"a submodule", {FileChangeStatus::Modified, version(FileKind::Submodule), version(FileKind::Submodule)}, text,
         QStringLiteral("Links and submodules are staged whole.")},
        {"a deleted link", {FileChangeStatus::Deleted, version(FileKind::Symlink), std::nullopt}, text,
         QStringLiteral("Links and submodules are staged whole.")},
        {"an executable", {FileChangeStatus::Modified, version(FileKind::Regular), version(FileKind::Executable)}, text, std::nullopt},
        {"an empty side never refuses", {FileChangeStatus::Added, std::nullopt, version(FileKind::Regular)}, againstEmpty, std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(LocalStaging::WhyNot(row.Change, row.Diff), row.Expected) << row.Case;

    // A missing diff is an error of the caller and is thrown, not returned as a reason to show.
    EXPECT_THROW(LocalStaging::WhyNot(rows[0].Change, nullptr), ArgumentNullException);
    EXPECT_EQ(LocalStaging::FileName(QStringLiteral("src/app.cs")), QStringLiteral("app.cs"));
    EXPECT_EQ(LocalStaging::FileName(QStringLiteral("app.cs")), QStringLiteral("app.cs"));
}

// Gives the permission bits without the file type. It uses lstat, so a link is measured itself and
// not its target. A failed call gives 0, which no test here expects, so a missing file shows up as
// a mismatch.
unsigned ModeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// Returns nothing because googletest's ASSERT macros need a void function. A failure is recorded
// and leaves only this function, so the calling test goes on.
void SetMode(const QString& path, unsigned mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// Git records whether a file is executable but knows nothing of an untracked one, so the undo has
// to keep the mode itself. The discard gives tracked.sh its committed content and mode and deletes
// untracked.sh.
TEST(LocalStagingTest, AnExecutableComesBackExecutableAfterUndoTrackedOrNot)
{
    StagingBench bench;
    test::TestRepository& repository = bench.Repository();
    repository.CommitFile(QStringLiteral("tracked.sh"), "echo one\n", QStringLiteral("base"));
    repository.WriteFile(QStringLiteral("tracked.sh"), "echo two\n");
    SetMode(repository.FilePath(QStringLiteral("tracked.sh")), 0755); // made executable since
    repository.WriteFile(QStringLiteral("untracked.sh"), "echo three\n");
    SetMode(repository.FilePath(QStringLiteral("untracked.sh")), 0755);

    const DiscardUndo undo = Await(LocalStaging::DiscardFilesAsync(bench.Git(), QStringList{"tracked.sh", "untracked.sh"}, {}));
    // Git creates the file anew, so the exact bits come from the umask; 0644 is the result under
    // the usual 022.
    EXPECT_EQ(ModeOf(repository.FilePath(QStringLiteral("tracked.sh"))), 0644u);
    EXPECT_FALSE(QFileInfo::exists(repository.FilePath(QStringLiteral("untracked.sh"))));

    Await(LocalStaging::UndoAsync(bench.Git(), undo, {}));
    EXPECT_EQ(ModeOf(repository.FilePath(QStringLiteral("tracked.sh"))), 0755u);
    EXPECT_EQ(bench.DiskBytes(QStringLiteral("tracked.sh")), QByteArray("echo two\n"));
    EXPECT_EQ(ModeOf(repository.FilePath(QStringLiteral("untracked.sh"))), 0755u);
    EXPECT_EQ(bench.DiskBytes(QStringLiteral("untracked.sh")), QByteArray("echo three\n"));
}

// Uses 0750, which git cannot record, so the mode can be kept only by reading it from the file.
TEST(LocalStagingTest, ALineDiscardKeepsTheFilesModeAndItsUndoToo)
{
    StagingBench bench;
    const QString path = QStringLiteral("run.sh");
    bench.Repository().CommitFile(path, "a\nb\n", QStringLiteral("base"));
    bench.Repository().WriteFile(path, "a\nadded\nb\n");
    SetMode(bench.Repository().FilePath(path), 0750);
    const FileChange change = bench.Change(ChangeSource::Unstaged(), path);

    const DiscardUndo undo = Await(LocalStaging::DiscardAsync(bench.Git(), change, bench.Diff(change), LineSelection{{}, {1}}, {}));
    EXPECT_EQ(bench.DiskBytes(path), QByteArray("a\nb\n"));
    EXPECT_EQ(ModeOf(bench.Repository().FilePath(path)), 0750u);

    // A changed mode alone does not make the undo refuse, as the content is still what the discard
    // left. The undo puts back 0750, so it uses the mode it recorded and not the present one.
    SetMode(bench.Repository().FilePath(path), 0600);
    Await(LocalStaging::UndoAsync(bench.Git(), undo, {}));
    EXPECT_EQ(bench.DiskBytes(path), QByteArray("a\nadded\nb\n"));
    EXPECT_EQ(ModeOf(bench.Repository().FilePath(path)), 0750u);
}

// Shows that a write which breaks off leaves the old file whole. The base is 1690 bytes (10 lines
// of 7, 90 of 8 and 100 of 9), far above the limit of 100, so writing it must fail partway.
TEST(LocalStagingTest, ALineDiscardThatCannotBeWrittenFailsWithASentenceAndChangesNothing)
{
    StagingBench bench;
    const QString path = QStringLiteral("src/big.txt");
    QByteArray base;
    for (int i = 0; i < 200; ++i)
        base += "line " + QByteArray::number(i) + "\n";
    QByteArray edited = base;
    // Put in front of everything, so the added line is index 0 on the right.
    edited.insert(0, "added\n");
    bench.Repository().CommitFile(path, base, QStringLiteral("base"));
    bench.Repository().WriteFile(path, edited);
    const FileChange change = bench.Change(ChangeSource::Unstaged(), path);
    const FileDiffPtr diff = bench.Diff(change);
    const QString folder = bench.Repository().FilePath(QStringLiteral("src"));
    // Hidden and system entries are listed too, so that a temporary file left behind by the failed
    // write would be noticed.
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);

    // Stays empty if nothing is thrown, and the comparison of the message then fails. The inner
    // block ends the size limit before the checks run.
    QString failure;
    {
        // Smaller than the text the discard writes.
        const test::ScopedFileSizeLimit limit(100);
        try {
            Await(LocalStaging::DiscardAsync(bench.Git(), change, diff, LineSelection{{}, {0}}, {}));
        } catch (const IOException& error) {
            failure = error.Message();
        }
    }

    // The message names the full path of the user's file, even if the write went to another one
    // first, and ends with the system's own text for the error.
    EXPECT_EQ(failure, QStringLiteral("Could not write '%1': File too large.").arg(bench.Repository().FilePath(path)));
    EXPECT_EQ(StagingBench::Sha256(bench.DiskBytes(path)), StagingBench::Sha256(edited));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System), before);
}

} // namespace
} // namespace velmor
