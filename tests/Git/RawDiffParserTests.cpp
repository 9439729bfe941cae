/*
 * Feeds hand-made output in git's NUL-separated formats to the parsers for raw diffs and line
 * counts, without running git. Record builds well-formed raw records from their fields, while
 * Bytes passes on literals as they are, for malformed records and line counts. The two locations
 * given to RawDiffParser::Parse say where the old and new sides lie, and they also change the
 * outcome, as the unmerged path shows.
 */
#include "Git/GitException.h"
#include "Git/NumstatParser.h"
#include "Git/RawDiffParser.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

const QString IdA = QStringLiteral("1111111111111111111111111111111111111111");
const QString IdB = QStringLiteral("2222222222222222222222222222222222222222");
// The raw format has this id where a side has no object or where git has not computed one, as for
// a changed file on disk.
const QString Zero = QStringLiteral("0000000000000000000000000000000000000000");

// Builds one record: the colon, five fields separated by blanks, then the paths. A NUL goes before
// each path and one more ends the record, so status M with path "a" ends in "M", NUL, "a", NUL,
// and a rename carries the old path before the new one.
QByteArray Record(const QString& oldMode, const QString& newMode, const QString& oldId, const QString& newId,
                  const QString& status, const QStringList& paths)
{
    QString text = QStringLiteral(":%1 %2 %3 %4 %5").arg(oldMode, newMode, oldId, newId, status);
    for (const QString& path : paths)
        text += QLatin1Char('\0') + path;
    return (text + QLatin1Char('\0')).toUtf8();
}

// A byte array from a literal that holds NUL characters.
template <size_t N>
QByteArray Bytes(const char (&text)[N])
{
    // N counts the NUL that ends every string literal, so one is taken off. Without the explicit
    // length the array would end at the first NUL inside the text.
    return QByteArray(text, N - 1);
}

constexpr auto Stored = FileContentLocation::Stored;
constexpr auto Worktree = FileContentLocation::Worktree;
constexpr auto IndexForWorktree = FileContentLocation::IndexForWorktree;

TEST(RawDiffParser, RenameKeepsBothPathsAndItsSimilarity)
{
    const auto changes = RawDiffParser::Parse(Record("100644", "100755", IdA, IdB, "R087", {"old name", "new/näme"}), Stored, Stored);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], (FileChange{FileChangeStatus::Renamed, FileVersion{"old name", FileKind::Regular, Stored, IdA},
                                      FileVersion{"new/näme", FileKind::Executable, Stored, IdB}, 87}));
}

TEST(RawDiffParser, WorktreeSideHasNoIdAndZeroIdsAreAbsent)
{
    // The two zero ids on the new side do not make that side absent, because its mode is set. The
    // old side of the second record has mode 000000 as well, and so there is no old version at
    // all.
    const auto changes = RawDiffParser::Parse(Record("100644", "100644", IdA, Zero, "M", {"a"})
                                                  + Record("000000", "120000", Zero, Zero, "A", {"link"}),
                                              IndexForWorktree, Worktree);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].Old, (FileVersion{"a", FileKind::Regular, IndexForWorktree, IdA}));
    EXPECT_EQ(changes[0].New, (FileVersion{"a", FileKind::Regular, Worktree, std::nullopt}));
    EXPECT_FALSE(changes[0].Similarity);
    EXPECT_FALSE(changes[1].Old);
    EXPECT_EQ(changes[1].New, (FileVersion{"link", FileKind::Symlink, Worktree, std::nullopt}));
}

TEST(RawDiffParser, UnmergedPathAppearsOnceInTheWorktreeListingAndNotInAStoredOne)
{
    // For a file in conflict git lists a U record and then an ordinary M record for the same path.
    // The second must be dropped, so three records give two changes, and "other" shows that only
    // the repeated path is affected.
    const QByteArray output = Record("000000", "000000", Zero, Zero, "U", {"both"})
                              + Record("100644", "100644", IdA, Zero, "M", {"both"})
                              + Record("100644", "100644", IdA, Zero, "M", {"other"});
    const auto unstaged = RawDiffParser::Parse(output, IndexForWorktree, Worktree);
    ASSERT_EQ(unstaged.size(), 2u);
    EXPECT_EQ(unstaged[0], (FileChange{FileChangeStatus::Unmerged, std::nullopt, FileVersion{"both", FileKind::Regular, Worktree, std::nullopt}, std::nullopt}));
    EXPECT_EQ(unstaged[1].Path(), "other");

    // With a stored new side the U record gives no change at all, not even an empty one.
    const auto stored = RawDiffParser::Parse(Record("000000", "000000", Zero, Zero, "U", {"both"}), Stored, Stored);
    EXPECT_TRUE(stored.empty());
}

TEST(RawDiffParser, ModesAndStatusLettersMapToKindsAndStatuses)
{
    // Mode 100664 is the group-writable form of a regular file and maps to the same kind as
    // 100644.
    EXPECT_EQ(RawDiffParser::ParseMode(u"100664"), FileKind::Regular);
    EXPECT_EQ(RawDiffParser::ParseMode(u"160000"), FileKind::Submodule);
    EXPECT_EQ(RawDiffParser::ParseMode(u"000000"), std::nullopt);
    EXPECT_EQ(RawDiffParser::ParseStatus(QLatin1Char('T')), FileChangeStatus::TypeChanged);
    // A letter without a status of its own falls back to Modified, whereas an unexpected mode
    // fails the parse.
    EXPECT_EQ(RawDiffParser::ParseStatus(QLatin1Char('X')), FileChangeStatus::Modified);
    EXPECT_EQ(RawDiffParser::NullIfZero(QString()), std::nullopt);
}

struct BadOutput
{
    const char* name;
    QByteArray output;
    const char* message;
};

// GoogleTest finds this function through the type's namespace when it prints a parameter; without
// it the row would appear as a dump of its bytes.
void PrintTo(const BadOutput& row, std::ostream* out)
{
    *out << row.name;
}

class UnreadableRawOutput : public ::testing::TestWithParam<BadOutput>
{
};

// One bad record must throw, so a caller never takes a partial list of changes for the full one.
TEST_P(UnreadableRawOutput, FailsTheWholeListing)
{
    try {
        RawDiffParser::Parse(GetParam().output, Stored, Stored);
        FAIL() << "no failure";
    } catch (const GitException& error) {
        EXPECT_EQ(error.Message(), QString::fromUtf8(GetParam().message));
    }
}

// The messages quote the record only up to its first NUL. The row names double as test names,
// where GoogleTest accepts just letters, digits and underscores, hence no blanks.
INSTANTIATE_TEST_SUITE_P(
    RawDiffParser, UnreadableRawOutput,
    ::testing::Values(BadOutput{"ARecordWithoutAColon", Bytes("100644 100644 a b M\0p\0"), "Unexpected raw diff record: 100644 100644 a b M"},
                      BadOutput{"ARecordWithFourFields", Bytes(":100644 100644 a M\0p\0"), "Unexpected raw diff record: :100644 100644 a M"},
                      BadOutput{"ARecordWithoutItsPath", Bytes(":100644 100644 a b M\0"), "Unexpected raw diff record: :100644 100644 a b M"},
                      BadOutput{"ATreeMode", Bytes(":040000 040000 a b M\0p\0"), "Unexpected file mode: 040000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NumstatParser, CountsTextBinaryAndRenamedFilesByTheirNewPath)
{
    // The literal is split before "5" and "1" because a digit right after \0 would be read as part
    // of the octal escape. The renamed file has an empty path after its second tab, followed by
    // the old and new names as fields of their own.
    const QByteArray output = Bytes("3\t1\tplain.txt\0-\t-\timage.png\0" "5\t0\t\0old.txt\0new.txt\0" "1\t2\twith\ttab\0");
    const auto stats = NumstatParser::Parse(output);
    ASSERT_EQ(stats.size(), 4u);
    EXPECT_EQ(stats.at("plain.txt"), (LineStats{3, 1}));
    // Git prints dashes for a binary file, and they become absent counts, which differ from zero
    // changed lines.
    EXPECT_EQ(stats.at("image.png"), (LineStats{}));
    EXPECT_EQ(stats.at("new.txt"), (LineStats{5, 0}));
    // Only the first two tabs separate fields; the rest belong to the file name.
    EXPECT_EQ(stats.at("with\ttab"), (LineStats{1, 2}));
    EXPECT_EQ(stats.at("image.png").ToString(), "LineStats { Added = , Deleted =  }");
}

} // namespace
} // namespace velmor
