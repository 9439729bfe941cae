/*
 * Checks how a file list turns changes into rows, shown files, a selection and progress texts. The
 * usual path is the same: ChangesOf makes changes from bare paths, SetFiles hands them to a fresh
 * list, and Shape, ShownPaths or SelectedPath reduces the result to strings that a failure can
 * print. Each parameterized suite pairs a case struct and a stateless fixture with a table whose
 * Name field becomes the test name. The other tests cover what outlives a change of files, filter
 * or form, and the order of announcements, which they read with QSignalSpy.
 */
#include "App/ViewModels/FileListViewModel.h"

#include "FileListTestSupport.h"
#include "common/Printers.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::ChangeOf;

// Keeps the given order and doesn't sort, so a test can pass paths unsorted and see the list order
// them. Each change is Modified and has both an old and a new side.
std::vector<FileChange> ChangesOf(const QStringList& paths)
{
    std::vector<FileChange> changes;
    for (const QString& path : paths)
        changes.push_back(ChangeOf(path));
    return changes;
}

// The rows as the tree view would show them: folders end in "/", children indented.
void AppendShape(const ObjectListModel& nodes, const QString& indent, QStringList& shape)
{
    for (QObject* row : nodes.Rows()) {
        // The cast is unchecked: it holds while the model carries tree nodes. The rows of Files()
        // are file items and must go through ShownPaths instead.
        auto* node = static_cast<FileTreeNodeViewModel*>(row);
        shape.append(indent + node->Name() + (node->IsFolder() ? QStringLiteral("/") : QString()));
        // Children are added right after their folder, two blanks deeper, so the strings read from
        // top to bottom like a fully expanded tree.
        if (node->IsFolder())
            AppendShape(*node->Children(), indent + QStringLiteral("  "), shape);
    }
}

QStringList Shape(const FileListViewModel& list)
{
    QStringList shape;
    AppendShape(*list.Nodes(), QString(), shape);
    return shape;
}

// Reads Files() rather than AllFiles(), so paths hidden by a filter are left out and the order is
// the one on display.
QStringList ShownPaths(const FileListViewModel& list)
{
    QStringList paths;
    for (QObject* row : list.Files()->Rows())
        paths.append(static_cast<FileItemViewModel*>(row)->Path());
    return paths;
}

// Gives a null selection a text of its own, so that tests compare one string whether or not a file
// is selected.
QString SelectedPath(const FileListViewModel& list)
{
    return list.SelectedFile() ? list.SelectedFile()->Path() : QStringLiteral("(none)");
}

// One set of paths with the rows and the files expected from it. Shape uses the notation of
// AppendShape: a folder ends in "/" and each level adds two blanks.
struct BuildCase
{
    const char* Name;
    QStringList Paths;
    bool AsTree;
    // Wins over AsTree: with both set, the rows are expected to be flat and to carry whole paths.
    bool IsLocal;
    QStringList Shape;
    QStringList Files; // display order
};

class FileListBuildTest : public testing::TestWithParam<BuildCase>
{
};

// Both settings are made before SetFiles, so the rows are built with them in force. A change of
// form on a filled list has its own test below.
TEST_P(FileListBuildTest, ShowsRowsAndFilesInDisplayOrder)
{
    const BuildCase& c = GetParam();
    FileListViewModel list;
    list.SetAsTree(c.AsTree);
    list.SetIsLocal(c.IsLocal);
    list.SetFiles(ChangesOf(c.Paths));
    EXPECT_EQ(Shape(list), c.Shape);
    EXPECT_EQ(ShownPaths(list), c.Files);
    // Count is the number of files, not of rows: two files under "src/app/" make three rows but a
    // count of 2.
    EXPECT_EQ(list.Count(), c.Files.size());
}

INSTANTIATE_TEST_SUITE_P(
    Forms, FileListBuildTest,
    testing::Values(
        BuildCase{"AFolderOfTwoFilesIsOneCompactedRow",
                  {"src/app/b.txt", "src/app/a.txt"}, true, false,
                  {"src/app/", "  a.txt", "  b.txt"}, {"src/app/a.txt", "src/app/b.txt"}},
        BuildCase{"ASiblingFileStopsTheCompaction",
                  {"src/app/a.txt", "src/app/b.txt", "src/lib.txt"}, true, false,
                  {"src/", "  app/", "    a.txt", "    b.txt", "  lib.txt"}, {"src/app/a.txt", "src/app/b.txt", "src/lib.txt"}},
        BuildCase{"FoldersComeFirstThenOrdinalNames",
                  {"a.txt", "B.txt", "Z/x.txt"}, true, false,
                  {"Z/", "  x.txt", "B.txt", "a.txt"}, {"Z/x.txt", "B.txt", "a.txt"}},
        BuildCase{"TheFlatFormOrdersWholePaths",
                  {"a.txt", "Z/x.txt", "B.txt"}, false, false,
                  {"B.txt", "Z/x.txt", "a.txt"}, {"B.txt", "Z/x.txt", "a.txt"}},
        BuildCase{"ASingleRootFileIsOneRow", {"README.md"}, true, false, {"README.md"}, {"README.md"}},
        BuildCase{"AFolderHoldingOneFileStaysAFolderRow", {"docs/README.md"}, true, false,
                  {"docs/", "  README.md"}, {"docs/README.md"}},
        BuildCase{"ChainsCompactAtEveryDepth",
                  {"a/b/c/d/one.txt", "a/b/c/d/two.txt", "a/x/y/three.txt"}, true, false,
                  {"a/", "  b/c/d/", "    one.txt", "    two.txt", "  x/y/", "    three.txt"},
                  {"a/b/c/d/one.txt", "a/b/c/d/two.txt", "a/x/y/three.txt"}},
        BuildCase{"EmptySegmentsAreKeptAsFolders", {"a//b.txt", "a/c.txt"}, true, false,
                  {"a/", "  /", "    b.txt", "  c.txt"}, {"a//b.txt", "a/c.txt"}},
        BuildCase{"LocalChangesAreFlatEvenAsATree", {"src/b.txt", "src/a.txt"}, true, true,
                  {"src/a.txt", "src/b.txt"}, {"src/a.txt", "src/b.txt"}},
        BuildCase{"NoChangesNoRows", {}, true, false, {}, {}}),
    [](const testing::TestParamInfo<BuildCase>& info) { return std::string(info.param.Name); });

TEST(FileListViewModel, CompactingANodeChainMergesOnlyFolders)
{
    // Built by hand, as a caller of Compact would: a/b holding a file, and c.
    auto* file = new FileItemViewModel(ChangeOf(QStringLiteral("a/b/f.txt")));
    auto* fileNode = new FileTreeNodeViewModel(QStringLiteral("f.txt"), file);
    auto* b = new FileTreeNodeViewModel(QStringLiteral("b"), std::vector<FileTreeNodeViewModel*>{fileNode});
    auto* a = new FileTreeNodeViewModel(QStringLiteral("a"), std::vector<FileTreeNodeViewModel*>{b});
    // The merged node is a different object from a, so each is released on its own: a by the
    // delete below, the result by this pointer. A node that Compact hands back unchanged must not
    // be released twice.
    std::unique_ptr<FileTreeNodeViewModel> compacted(FileTreeNodeViewModel::Compact(a));
    delete a;
    EXPECT_EQ(compacted->Name(), QStringLiteral("a/b"));
    ASSERT_EQ(compacted->ChildCount(), 1);
    EXPECT_EQ(compacted->ChildAt(0)->File(), file);
    EXPECT_EQ(compacted->Files(), std::vector<FileItemViewModel*>{file});
    // A file node comes back as itself. It is used here after a was deleted, so the test relies on
    // it living on under the merged node.
    EXPECT_EQ(FileTreeNodeViewModel::Compact(fileNode), fileNode);
    // The nodes don't own their file item. The merged tree still points to it and is destroyed
    // after this line, so a node's destructor must leave the item alone.
    delete file;
}

// A filter text with the paths it should leave. An empty Files also means that no selection is
// expected.
struct FilterCase
{
    const char* Name;
    QString Filter;
    QStringList Files;
    // Counts the shown files and not the whole list: one match out of three gives "1 file
    // changed".
    const char* Summary;
};

class FileListFilterTest : public testing::TestWithParam<FilterCase>
{
};

TEST_P(FileListFilterTest, ShowsMatchingPathsIgnoringCase)
{
    const FilterCase& c = GetParam();
    FileListViewModel list;
    list.SetFiles(ChangesOf({"docs/readme.md", "src/app/x.txt", "src/lib.txt"}));
    list.SetFilter(c.Filter);
    EXPECT_EQ(ShownPaths(list), c.Files);
    EXPECT_EQ(list.Summary(), QString::fromLatin1(c.Summary));
    // SetFiles has selected docs/readme.md. When the filter hides it, as "app" does, the selection
    // moves to the first file still shown, here src/app/x.txt.
    EXPECT_EQ(SelectedPath(list), c.Files.isEmpty() ? QStringLiteral("(none)") : c.Files.first());
}

// The filter looks at the whole path, so "app" finds src/app/x.txt by its folder. Blanks are
// trimmed before matching, which makes a filter of blanks equal to none.
INSTANTIATE_TEST_SUITE_P(
    Filters, FileListFilterTest,
    testing::Values(FilterCase{"UpperCaseMatchesLowerCase", QStringLiteral("READ"), {"docs/readme.md"}, "1 file changed"},
                    FilterCase{"BlanksAroundAreTrimmed", QStringLiteral("  app "), {"src/app/x.txt"}, "1 file changed"},
                    FilterCase{"BlanksOnlyShowEverything", QStringLiteral("   "), {"docs/readme.md", "src/app/x.txt", "src/lib.txt"}, "3 files changed"},
                    FilterCase{"NoMatchEmptiesTheList", QStringLiteral("zzz"), {}, "No changes"}),
    [](const testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.Name); });

TEST(FileListViewModel, AFilterKeepsTheSelectionItStillShowsAndHiddenItemsKeepTheirValues)
{
    FileListViewModel list;
    list.SetFiles(ChangesOf({"docs/readme.md", "src/app/x.txt", "src/lib.txt"}));
    // Selects the last file on purpose: under the filter "src" the first shown file is
    // src/app/x.txt, so a list that fell back to the first would fail the check below.
    ASSERT_TRUE(list.Select(QStringLiteral("src/lib.txt")));
    list.SetFilter(QStringLiteral("src"));
    EXPECT_EQ(SelectedPath(list), QStringLiteral("src/lib.txt"));

    // Values set while a file is hidden reach it too.
    list.SetStats({{QStringLiteral("docs/readme.md"), LineStats{4, 1}}});
    list.SetCommentCounts({{QStringLiteral("docs/readme.md"), 2}});
    // The first function tells whether a file is viewed, the second whether it was updated since
    // the review.
    list.SetReviewState([](const FileItemViewModel& item) { return item.Path().startsWith(QLatin1String("docs")); },
                        [](const FileItemViewModel&) { return false; });
    list.SetFilter(QString());
    FileItemViewModel* readme = list.AllFiles().front();
    // The sign before the deletions is the minus character U+2212 and not a hyphen, so a
    // comparison with "-1" would fail.
    EXPECT_EQ(readme->Stats(), QStringLiteral("+4 \u22121"));
    EXPECT_EQ(readme->Comments(), 2);
    EXPECT_TRUE(readme->IsViewed());
    EXPECT_EQ(list.ReviewProgress(), QStringLiteral("1 of 3 reviewed"));
}

// No value in Selected means that nothing is selected before the step. Moved is the expected
// return value, and SelectedAfter must hold for failed steps too.
struct SelectRelativeCase
{
    const char* Name;
    std::optional<QString> Selected;
    int Step;
    bool Moved;
    const char* SelectedAfter;
};

class FileListSelectRelativeTest : public testing::TestWithParam<SelectRelativeCase>
{
};

TEST_P(FileListSelectRelativeTest, MovesWithinTheShownFiles)
{
    const SelectRelativeCase& c = GetParam();
    FileListViewModel list;
    list.SetFiles(ChangesOf({"a.txt", "b.txt", "c.txt"}));
    // SetFiles selects the first file by itself, so the case without a selection has to clear it.
    // The cast picks the overload that takes an item, as a bare null could also mean a path.
    if (c.Selected)
        list.Select(*c.Selected);
    else
        list.Select(static_cast<FileItemViewModel*>(nullptr));
    EXPECT_EQ(list.SelectRelative(c.Step), c.Moved);
    EXPECT_EQ(SelectedPath(list), QString::fromLatin1(c.SelectedAfter));
}

// No selection acts like position -1: a step of 1 lands on 0, the first file, and a step of -1
// falls outside. Steps are not clamped to the ends: from b.txt at position 1, a step of 5 leads to
// 6, past the last position 2, and the selection stays.
INSTANTIATE_TEST_SUITE_P(
    Ends, FileListSelectRelativeTest,
    testing::Values(SelectRelativeCase{"NextFromNothingIsTheFirst", std::nullopt, 1, true, "a.txt"},
                    SelectRelativeCase{"PreviousFromNothingFails", std::nullopt, -1, false, "(none)"},
                    SelectRelativeCase{"NextAtTheEndFailsAndKeeps", QStringLiteral("c.txt"), 1, false, "c.txt"},
                    SelectRelativeCase{"PreviousAtTheStartFailsAndKeeps", QStringLiteral("a.txt"), -1, false, "a.txt"},
                    SelectRelativeCase{"NextInTheMiddle", QStringLiteral("a.txt"), 1, true, "b.txt"},
                    SelectRelativeCase{"ALargeStepOutsideFails", QStringLiteral("b.txt"), 5, false, "b.txt"}),
    [](const testing::TestParamInfo<SelectRelativeCase>& info) { return std::string(info.param.Name); });

TEST(FileListViewModel, SelectByPathFindsTheItemAndItsNodeOrClears)
{
    FileListViewModel list;
    list.SetFiles(ChangesOf({"src/a.txt", "src/b.txt"}));
    EXPECT_TRUE(list.Select(QStringLiteral("src/b.txt")));
    ASSERT_NE(list.SelectedNode(), nullptr);
    EXPECT_EQ(list.SelectedNode()->File(), list.SelectedFile());
    // Paths are matched with their case, unlike the filter. A path that isn't found clears the
    // selection instead of keeping the previous one, and both the file and the node become null.
    EXPECT_FALSE(list.Select(QStringLiteral("SRC/A.TXT")));
    EXPECT_EQ(list.SelectedFile(), nullptr);
    EXPECT_EQ(list.SelectedNode(), nullptr);
}

TEST(FileListViewModel, ChoosingAFolderKeepsTheSelectedFile)
{
    FileListViewModel list;
    list.SetFiles(ChangesOf({"src/a.txt", "src/b.txt"}));
    list.Select(QStringLiteral("src/b.txt"));
    // Both files lie in src, so the tree has a single root row, the folder, with a.txt and b.txt
    // below it. This counts on the tree being the form a new list starts with.
    auto* folder = list.Nodes()->At<FileTreeNodeViewModel>(0);
    list.SetSelectedNode(folder);
    EXPECT_EQ(SelectedPath(list), QStringLiteral("src/b.txt"));
    list.SetSelectedNode(folder->ChildAt(0));
    EXPECT_EQ(SelectedPath(list), QStringLiteral("src/a.txt"));
}

// Selected is chosen in a first list of a.txt, b.txt and c.txt; NextPaths then replaces that list,
// with Preferred as the path to select if it is there.
struct SetFilesCase
{
    const char* Name;
    QString Selected;
    std::optional<QString> Preferred;
    QStringList NextPaths;
    const char* SelectedAfter;
};

class FileListSetFilesSelectionTest : public testing::TestWithParam<SetFilesCase>
{
};

TEST_P(FileListSetFilesSelectionTest, SelectsThePreferredThenThePreviousThenTheFirst)
{
    const SetFilesCase& c = GetParam();
    FileListViewModel list;
    list.SetFiles(ChangesOf({"a.txt", "b.txt", "c.txt"}));
    list.Select(c.Selected);
    list.SetFiles(ChangesOf(c.NextPaths), c.Preferred);
    EXPECT_EQ(SelectedPath(list), QString::fromLatin1(c.SelectedAfter));
}

// In the first case b.txt is still listed, so ending on c.txt proves that the preference outranks
// the previous selection. In the third neither x.txt nor b.txt is listed, which leaves the first
// file, c.txt.
INSTANTIATE_TEST_SUITE_P(
    Fallbacks, FileListSetFilesSelectionTest,
    testing::Values(SetFilesCase{"PreferredWhenListed", QStringLiteral("b.txt"), QStringLiteral("c.txt"), {"a.txt", "b.txt", "c.txt"}, "c.txt"},
                    SetFilesCase{"AnUnlistedPreferenceFallsBackToThePrevious", QStringLiteral("b.txt"), QStringLiteral("x.txt"),
                                 {"a.txt", "b.txt", "c.txt"}, "b.txt"},
                    SetFilesCase{"ThenToTheFirst", QStringLiteral("b.txt"), QStringLiteral("x.txt"), {"c.txt", "d.txt"}, "c.txt"},
                    SetFilesCase{"NoFilesNoSelection", QStringLiteral("b.txt"), std::nullopt, {}, "(none)"}),
    [](const testing::TestParamInfo<SetFilesCase>& info) { return std::string(info.param.Name); });

TEST(FileListViewModel, AnUnchangedChangeKeepsItsItemAndMarksAChangedOneGetsANewItem)
{
    FileListViewModel list;
    list.SetFiles(ChangesOf({"a.txt", "b.txt"}));
    FileItemViewModel* a = list.AllFiles()[0];
    FileItemViewModel* b = list.AllFiles()[1];
    a->SetIsViewed(true);
    a->SetComments(3);
    list.Select(QStringLiteral("a.txt"));

    // Ids are derived from the path, so this second call yields changes equal to the first ones.
    // The id set below is the single difference.
    std::vector<FileChange> next = ChangesOf({"a.txt", "b.txt"});
    next[1].New->ObjectId = QStringLiteral("f").repeated(40); // b changed again
    list.SetFiles(next);

    EXPECT_EQ(list.AllFiles()[0], a);
    EXPECT_TRUE(a->IsViewed());
    EXPECT_EQ(a->Comments(), 3);
    // The old item is compared by address and not read, since the list no longer holds it.
    EXPECT_NE(list.AllFiles()[1], b);
    EXPECT_FALSE(list.AllFiles()[1]->IsViewed());
    EXPECT_EQ(list.SelectedFile(), a);
    EXPECT_EQ(list.ReviewProgress(), QStringLiteral("1 of 2 reviewed"));
}

// Viewed must not exceed Files, because the test uses it to index the list's items.
struct ProgressCase
{
    const char* Name;
    int Files;
    int Viewed;
    const char* Progress;
    double Fraction;
    const char* Summary;
};

class FileListProgressTest : public testing::TestWithParam<ProgressCase>
{
};

TEST_P(FileListProgressTest, CountsViewedShownFiles)
{
    const ProgressCase& c = GetParam();
    FileListViewModel list;
    QStringList paths;
    for (int i = 0; i < c.Files; ++i)
        paths.append(QStringLiteral("f%1.txt").arg(i));
    list.SetFiles(ChangesOf(paths));
    for (int i = 0; i < c.Viewed; ++i)
        list.AllFiles()[static_cast<size_t>(i)]->SetIsViewed(true);
    EXPECT_EQ(list.ReviewProgress(), QString::fromLatin1(c.Progress));
    EXPECT_DOUBLE_EQ(list.ReviewFraction(), c.Fraction);
    EXPECT_EQ(list.Summary(), QString::fromLatin1(c.Summary));
}

// One of four viewed gives 1 / 4 = 0.25. An empty list has a fraction of 0 rather than the result
// of dividing by zero.
INSTANTIATE_TEST_SUITE_P(
    Texts, FileListProgressTest,
    testing::Values(ProgressCase{"Empty", 0, 0, "0 of 0 reviewed", 0.0, "No changes"},
                    ProgressCase{"One", 1, 1, "1 of 1 reviewed", 1.0, "1 file changed"},
                    ProgressCase{"Several", 4, 1, "1 of 4 reviewed", 0.25, "4 files changed"}),
    [](const testing::TestParamInfo<ProgressCase>& info) { return std::string(info.param.Name); });

// The first argument of PropertyChanged is the property's name. The names stay in the order of
// emission, with repeats, so a comparison also catches a signal sent twice.
QStringList Names(const QSignalSpy& spy)
{
    QStringList names;
    for (const QList<QVariant>& call : spy)
        names.append(call[0].toString());
    return names;
}

TEST(FileListViewModel, SetFilesAnnouncesProgressThenSelectionThenSummary)
{
    FileListViewModel list;
    QSignalSpy changed(&list, &ObservableObject::PropertyChanged);
    list.SetFiles(ChangesOf({"a.txt"}));
    // Compares the exact sequence: the counts come before the selection and Summary comes last. A
    // new order in the view model breaks this test even if each value is right.
    EXPECT_EQ(Names(changed), (QStringList{"ViewedCount", "ReviewProgress", "ReviewFraction", "Count", "SelectedNode", "SelectedFile", "Summary"}));
}

TEST(FileListViewModel, ViewingAFileAnnouncesProgressAndViewedChangedButReviewStateDoesNot)
{
    FileListViewModel list;
    list.SetFiles(ChangesOf({"a.txt", "b.txt"}));
    // The spies start after SetFiles, so its own announcements are not recorded.
    QSignalSpy changed(&list, &ObservableObject::PropertyChanged);
    QSignalSpy viewed(&list, &FileListViewModel::ViewedChanged);

    list.AllFiles()[1]->SetIsViewed(true);
    EXPECT_EQ(Names(changed), (QStringList{"ViewedCount", "ReviewProgress", "ReviewFraction", "Count"}));
    ASSERT_EQ(viewed.size(), 1);
    EXPECT_EQ(viewed[0][0].value<FileItemViewModel*>(), list.AllFiles()[1]);

    changed.clear();
    list.SetReviewState([](const FileItemViewModel&) { return true; }, [](const FileItemViewModel& item) { return item.Path() == "a.txt"; });
    // This spy was not cleared, so a size of 1 is still the signal from SetIsViewed: review state
    // set through the list updates the figures without sending ViewedChanged.
    EXPECT_EQ(viewed.size(), 1);
    EXPECT_EQ(Names(changed), (QStringList{"ViewedCount", "ReviewProgress", "ReviewFraction", "Count"}));
    EXPECT_TRUE(list.AllFiles()[0]->IsUpdatedSinceReview());
    EXPECT_EQ(list.ReviewProgress(), QStringLiteral("2 of 2 reviewed"));
}

TEST(FileListViewModel, SwitchingToTheTreeKeepsTheSelection)
{
    FileListViewModel list;
    list.SetAsTree(false);
    list.SetFiles(ChangesOf({"src/a.txt", "src/b.txt"}));
    list.Select(QStringLiteral("src/b.txt"));
    // The rows are rebuilt for the other form, so the selected node has to be found again. Its
    // name changes from the whole path "src/b.txt" to "b.txt", while the selected file stays.
    list.SetAsTree(true);
    EXPECT_EQ(Shape(list), (QStringList{"src/", "  a.txt", "  b.txt"}));
    EXPECT_EQ(SelectedPath(list), QStringLiteral("src/b.txt"));
    ASSERT_NE(list.SelectedNode(), nullptr);
    EXPECT_EQ(list.SelectedNode()->Name(), QStringLiteral("b.txt"));
}

TEST(FileListViewModel, CommentCountsDefaultToZeroAndMissingStatsKeepValues)
{
    FileListViewModel list;
    list.SetFiles(ChangesOf({"a.txt", "b.txt"}));
    list.SetCommentCounts({{QStringLiteral("a.txt"), 2}, {QStringLiteral("b.txt"), 1}});
    // Comment counts replace each other as a whole: b.txt is missing from this map and drops from
    // 1 to 0.
    list.SetCommentCounts({{QStringLiteral("a.txt"), 5}});
    EXPECT_EQ(list.AllFiles()[0]->Comments(), 5);
    EXPECT_EQ(list.AllFiles()[1]->Comments(), 0);

    list.SetStats({{QStringLiteral("a.txt"), LineStats{1, 2}}});
    // Stats are merged instead: a.txt is missing here and keeps its numbers. Stats without any
    // lines show as an empty text and not as zeros.
    list.SetStats({{QStringLiteral("b.txt"), LineStats{}}});
    EXPECT_EQ(list.AllFiles()[0]->Stats(), QStringLiteral("+1 \u22122"));
    EXPECT_EQ(list.AllFiles()[1]->Stats(), QString());
}

} // namespace
} // namespace velmor
