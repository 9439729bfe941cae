/*
 * Checks the values a FileItemViewModel derives from one FileChange, such as its status letter,
 * file name, old path and blob mark, and from the counts set on it later. The changes come from
 * ChangeOf, so no repository is involved. Tables cover the statuses and the count texts, and a
 * signal spy checks which property names are announced and in what order.
 */
#include "App/ViewModels/FileItemViewModel.h"

#include "FileListTestSupport.h"
#include "common/Printers.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::ChangeOf;

// What one status must give. Renamed says whether RenamedFrom returns the old path, which is true
// for a copy as well.
struct GlyphCase
{
    const char* Name;
    FileChangeStatus Status;
    const char* Glyph;
    bool IsAdded;
    bool IsDeleted;
    bool Renamed;
};

class FileItemGlyphTest : public testing::TestWithParam<GlyphCase>
{
};

// Hands the same old path to ChangeOf in every case, though only a rename or a copy may report it.
TEST_P(FileItemGlyphTest, ShowsTheStatusLetterAndKind)
{
    const GlyphCase& c = GetParam();
    const FileItemViewModel item(ChangeOf(QStringLiteral("src/new.txt"), c.Status, QStringLiteral("src/old.txt")));
    EXPECT_EQ(item.StatusGlyph(), QString::fromLatin1(c.Glyph));
    EXPECT_EQ(item.IsAdded(), c.IsAdded);
    EXPECT_EQ(item.IsDeleted(), c.IsDeleted);
    EXPECT_EQ(item.RenamedFrom(), c.Renamed ? std::optional<QString>(QStringLiteral("src/old.txt")) : std::nullopt);
}

// Copied and untracked files count as added too. The value 42 has no letter of its own and falls
// back to M, with both flags false.
INSTANTIATE_TEST_SUITE_P(
    Statuses, FileItemGlyphTest,
    testing::Values(GlyphCase{"Added", FileChangeStatus::Added, "A", true, false, false},
                    GlyphCase{"Deleted", FileChangeStatus::Deleted, "D", false, true, false},
                    GlyphCase{"Modified", FileChangeStatus::Modified, "M", false, false, false},
                    GlyphCase{"RenamedShowsItsOldPath", FileChangeStatus::Renamed, "R", false, false, true},
                    GlyphCase{"CopiedCountsAsAddedAndShowsItsSource", FileChangeStatus::Copied, "C", true, false, true},
                    GlyphCase{"TypeChanged", FileChangeStatus::TypeChanged, "T", false, false, false},
                    GlyphCase{"Untracked", FileChangeStatus::Untracked, "U", true, false, false},
                    GlyphCase{"Unmerged", FileChangeStatus::Unmerged, "!", false, false, false},
                    GlyphCase{"AnUnknownStatusReadsAsModified", static_cast<FileChangeStatus>(42), "M", false, false, false}),
    [](const testing::TestParamInfo<GlyphCase>& info) { return std::string(info.param.Name); });

// A path without a slash is its own file name.
TEST(FileItemViewModel, FileNameIsTheLastSegment)
{
    EXPECT_EQ(FileItemViewModel(ChangeOf(QStringLiteral("src/app/main.cpp"))).FileName(), QStringLiteral("main.cpp"));
    EXPECT_EQ(FileItemViewModel(ChangeOf(QStringLiteral("README.md"))).FileName(), QStringLiteral("README.md"));
}

struct StatsCase
{
    const char* Name;
    std::optional<int> Added;
    std::optional<int> Deleted;
    // UTF-16 because the minus is the sign U+2212 and not a hyphen, which Latin-1 text could not
    // hold.
    const char16_t* Stats;
};

class FileItemStatsTest : public testing::TestWithParam<StatsCase>
{
};

// One known count is enough to show both, with the absent one as zero: 5 and nothing give +5 and
// −0. The text is empty only when both are absent.
TEST_P(FileItemStatsTest, ReadsPlusAddedMinusDeleted)
{
    const StatsCase& c = GetParam();
    FileItemViewModel item(ChangeOf(QStringLiteral("a.txt")));
    item.SetAdded(c.Added);
    item.SetDeleted(c.Deleted);
    EXPECT_EQ(item.Stats(), QString::fromUtf16(c.Stats));
}

INSTANTIATE_TEST_SUITE_P(
    Counts, FileItemStatsTest,
    testing::Values(StatsCase{"BothAbsentIsEmpty", std::nullopt, std::nullopt, u""},
                    StatsCase{"BothKnown", 12, 3, u"+12 \u22123"},
                    StatsCase{"AnAbsentCountIsZero", 5, std::nullopt, u"+5 \u22120"},
                    StatsCase{"OnlyDeleted", std::nullopt, 7, u"+0 \u22127"}),
    [](const testing::TestParamInfo<StatsCase>& info) { return std::string(info.param.Name); });

// A derived text has no setter, so its name must be announced right after the count it depends on.
// The second SetComments(1) changes nothing and stays silent, which leaves 2 + 2 = 4 signals.
TEST(FileItemViewModel, CountChangesAlsoAnnounceTheirTexts)
{
    FileItemViewModel item(ChangeOf(QStringLiteral("a.txt")));
    QSignalSpy changed(&item, &ObservableObject::PropertyChanged);
    item.SetAdded(2);
    item.SetComments(1);
    item.SetComments(1);
    // Stops the test on a wrong count, because the lines below index up to the fourth signal.
    ASSERT_EQ(changed.size(), 4);
    EXPECT_EQ(changed[0][0].toString(), QStringLiteral("Added"));
    EXPECT_EQ(changed[1][0].toString(), QStringLiteral("Stats"));
    EXPECT_EQ(changed[2][0].toString(), QStringLiteral("Comments"));
    EXPECT_EQ(changed[3][0].toString(), QStringLiteral("HasComments"));
    EXPECT_TRUE(item.HasComments());
}

// The mark follows the content: the new side's id, or for a deletion the old side's id with a
// suffix, which keeps it distinct from the plain id of the same content. Without an id there is no
// mark.
TEST(FileItemViewModel, ReviewBlobIsTheNewIdOrTheOldIdOfADeletion)
{
    const FileChange modified = ChangeOf(QStringLiteral("a.txt"));
    EXPECT_EQ(FileItemViewModel(modified).ReviewBlob(), modified.New->ObjectId);

    const FileChange deleted = ChangeOf(QStringLiteral("gone.txt"), FileChangeStatus::Deleted);
    EXPECT_EQ(FileItemViewModel(deleted).ReviewBlob(), *deleted.Old->ObjectId + QStringLiteral(":deleted"));

    FileChange unstaged = ChangeOf(QStringLiteral("work.txt"));
    unstaged.New->ObjectId.reset(); // a working-tree side has no id yet
    EXPECT_EQ(FileItemViewModel(unstaged).ReviewBlob(), std::nullopt);

    FileChange deletedWithoutId = deleted;
    // The old side is still present and only its id is gone; the result must be absent and not the
    // bare suffix.
    deletedWithoutId.Old->ObjectId.reset();
    EXPECT_EQ(FileItemViewModel(deletedWithoutId).ReviewBlob(), std::nullopt);
}

} // namespace
} // namespace velmor
