// The changed-files list over a real range document: the tree and flat forms, the parts of
// each row with their colours and tooltips, filtering as typed, and the selection and
// folder state flowing both ways.
#include "DiffPageFixture.h"
#include "MainWindowHarness.h"

#include "App/Controls/Model/FileTreeModel.h"
#include "App/Themes/ResourceRegistry.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/FileItemViewModel.h"
#include "App/ViewModels/FileListViewModel.h"
#include "App/ViewModels/FileTreeNodeViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "Views/MainWindow.h"
#include "Views/Parts/FileListView.h"
#include "Views/Parts/FileRowDelegate.h"
#include "common/settle/Settle.h"

#include <QLineEdit>
#include <QTest>
#include <QTreeView>

namespace velmor {
namespace {

using test::DiffPageRange;
using test::MainWindowHarness;
using test::Settle;

// Shows the changed files of a range document in the real window and compares the tree widget, the
// row delegate and the view model with one another. SetUp opens the range; ShownRows and RowNamed
// then walk the rows as the tree displays them, and PartsOf asks the delegate for the parts of one
// row. Tests act on one side, by mouse, keyboard or view model call, and read the other. Model
// indexes are looked up by name when needed, because changing the filter or the form can rebuild
// the rows.
class FileListViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const DiffPageRange range(m.Repository);
        m.Open(range.Launch(m.Repository.Path()));
    }

    FileListView* List() const { return m.Named<FileListView>(QStringLiteral("FileListView")); }
    QTreeView* Tree() const { return List()->FileTree(); }
    FileListViewModel* Files() const { return m.Model->ActiveDocument()->Files(); }

    // The rows the tree shows, indented two blanks a level.
    QStringList ShownRows() const
    {
        QStringList rows;
        // indexBelow steps through the rows that are laid out, so the children of a folded folder
        // are left out. An empty tree gives an invalid first index and thus an empty list.
        for (QModelIndex index = Tree()->model()->index(0, 0); index.isValid(); index = Tree()->indexBelow(index)) {
            int depth = 0;
            // The depth is the number of valid parents: main.cpp under src/app has one, so it is
            // listed with two blanks in front.
            for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
                ++depth;
            rows << QString(depth * 2, QLatin1Char(' ')) + index.data().toString();
        }
        return rows;
    }

    // Finds displayed rows only, by the bare row text without indentation; the first match wins. A
    // missing row records a failure but does not stop the test, which goes on with an invalid
    // index.
    QModelIndex RowNamed(const QString& name) const
    {
        for (QModelIndex index = Tree()->model()->index(0, 0); index.isValid(); index = Tree()->indexBelow(index)) {
            if (index.data().toString() == name)
                return index;
        }
        ADD_FAILURE() << "no row " << name.toStdString();
        return {};
    }

    // Keys the delegate's parts by name so that tests can pick one without knowing the order in
    // which the delegate returns them.
    std::map<QString, RowPart> PartsOf(const QModelIndex& index) const
    {
        std::map<QString, RowPart> parts;
        FileRowDelegate* delegate = List()->RowDelegate();
        for (RowPart& part : delegate->Parts(delegate->OptionFor(*Tree(), index), index))
            parts[part.Name] = std::move(part);
        return parts;
    }

    // The names come out in the map's sorted order, not in the order across the row, so a caller
    // has to sort the list it compares with.
    QStringList VisiblePartNames(const QModelIndex& index) const
    {
        QStringList names;
        for (const auto& [name, part] : PartsOf(index)) {
            if (part.Visible)
                names << name;
        }
        return names;
    }

    MainWindowHarness m;
};

TEST_F(FileListViewTest, ShowsTheTreeWithCompactedChainsAndTheFlatList)
{
    EXPECT_TRUE(List()->isVisible());
    // Folders come before files at the top level, and src/app is a single row because src holds
    // nothing but app. README.md stands before big.txt, as capitals sort before small letters
    // here.
    EXPECT_EQ(ShownRows(), (QStringList{QStringLiteral("assets"), QStringLiteral("  logo.png"), QStringLiteral("data"), QStringLiteral("  blob.bin"),
                                        QStringLiteral("docs"), QStringLiteral("  old.md"), QStringLiteral("lib"), QStringLiteral("  renamed.txt"),
                                        QStringLiteral("src/app"), QStringLiteral("  main.cpp"), QStringLiteral("  moved.cpp"),
                                        QStringLiteral("  source.cpp"), QStringLiteral("  util.h"), QStringLiteral("README.md"),
                                        QStringLiteral("big.txt")}));
    EXPECT_TRUE(Tree()->rootIsDecorated());
    EXPECT_GE(Tree()->visualRect(RowNamed(QStringLiteral("src/app"))).height(), FileRowDelegate::MinimumRowHeight);

    Files()->SetAsTree(false);
    Settle();
    // The tree's 15 rows less its 5 folder rows; each file now shows its full path.
    EXPECT_EQ(ShownRows().size(), 10);
    EXPECT_EQ(ShownRows().first(), QStringLiteral("README.md"));
    EXPECT_TRUE(ShownRows().contains(QStringLiteral("src/app/main.cpp")));
    EXPECT_FALSE(Tree()->rootIsDecorated());
}

TEST_F(FileListViewTest, DrawsEachRowFromItsParts)
{
    struct Case
    {
        const char* Row;
        QStringList Visible;
        const char* Stats;
        const char* Status;
        const char* ToolTip;
    };
    const Case cases[] = {
        {"src/app", {QStringLiteral("FolderIcon"), QStringLiteral("Name")}, "", "", ""},
        {"main.cpp", {QStringLiteral("Name"), QStringLiteral("Stats"), QStringLiteral("Status")}, "+12 \u22123", "M", ""},
        {"util.h", {QStringLiteral("Name"), QStringLiteral("Stats"), QStringLiteral("Status")}, "+3 \u22120", "A", ""},
        {"old.md", {QStringLiteral("Name"), QStringLiteral("Stats"), QStringLiteral("Status")}, "+0 \u22123", "D", ""},
        {"renamed.txt", {QStringLiteral("Name"), QStringLiteral("Stats"), QStringLiteral("Status")}, "+0 \u22120", "R",
         "Renamed from lib/original.txt"},
        {"blob.bin", {QStringLiteral("Name"), QStringLiteral("Stats"), QStringLiteral("Status")}, "", "M", ""},
    };
    for (const Case& c : cases) {
        const QModelIndex index = RowNamed(QString::fromUtf8(c.Row));
        // Not const, because operator[] is used below. It would insert a default part for a
        // missing name, so the comparison of visible names is what proves that the expected parts
        // exist.
        std::map<QString, RowPart> parts = PartsOf(index);
        QStringList expected = c.Visible;
        expected.sort();
        EXPECT_EQ(VisiblePartNames(index), expected) << c.Row;
        EXPECT_EQ(parts[QStringLiteral("Stats")].Text, QString::fromUtf8(c.Stats)) << c.Row;
        EXPECT_EQ(parts[QStringLiteral("Status")].Text, QString::fromUtf8(c.Status)) << c.Row;
        EXPECT_EQ(parts[QStringLiteral("Name")].ToolTip, QString::fromUtf8(c.ToolTip)) << c.Row;
        EXPECT_FALSE(parts[QStringLiteral("Viewed")].Visible) << c.Row << ": no viewed boxes outside a pull request";
    }
}

TEST_F(FileListViewTest, ColoursTheStatusLettersByStatus)
{
    const ResourceRegistry& registry = m.Theme.Registry();
    const QColor added = registry.Color(u"DiffAddedForeground");
    const QColor removed = registry.Color(u"DiffRemovedForeground");
    const QColor accent = registry.Color(u"DiffCommentAccent");
    // Letters are drawn with smoothed edges, so few pixels need have the exact colour. A channel
    // may differ by up to 16: for a red of 100, values from 84 to 116 pass, and all three channels
    // must pass.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 16 && std::abs(a.green() - b.green()) <= 16 && std::abs(a.blue() - b.blue()) <= 16;
    };
    struct Case
    {
        const char* Row;
        QColor Expected;
    };
    const Case cases[] = {{"util.h", added}, {"big.txt", added}, {"old.md", removed}, {"main.cpp", accent}, {"renamed.txt", accent}};
    // One picture serves all cases. The part rectangles are used directly as pixel positions in
    // it, which needs the rows to be inside the viewport and a scale of one pixel per unit.
    const QImage image = Tree()->viewport()->grab().toImage();
    for (const Case& c : cases) {
        const QRect letter = PartsOf(RowNamed(QString::fromLatin1(c.Row)))[QStringLiteral("Status")].Rect;
        std::map<QString, int> found;
        for (int y = letter.top(); y <= letter.bottom(); ++y) {
            for (int x = letter.left(); x <= letter.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Adding a bool counts the matching pixels, and it also creates the entry when
                // nothing matches. The check below therefore sees the colours that must be absent
                // as well as the one that must be present.
                found["added"] += near(pixel, added);
                found["removed"] += near(pixel, removed);
                found["accent"] += near(pixel, accent);
            }
        }
        const char* expected = c.Expected == added ? "added" : c.Expected == removed ? "removed" : "accent";
        // Only the expected colour may have a count above zero; a letter showing two of the three
        // colours fails.
        for (const auto& [name, count] : found)
            EXPECT_EQ(count > 0, name == QLatin1String(expected)) << c.Row << ": " << name.toStdString() << " " << count;
    }
}

TEST_F(FileListViewTest, FiltersAsTheUserTypes)
{
    QLineEdit* filter = List()->FilterBox();
    // Typed without a Settle(), so the filter has to reach the view model and the tree at once.
    // "ap" occurs in none of the file names left over, only in the folder part of src/app, which
    // shows that whole paths are matched.
    QTest::keyClicks(filter, QStringLiteral("ap"));
    EXPECT_EQ(Files()->Filter(), QStringLiteral("ap"));
    EXPECT_EQ(ShownRows(), (QStringList{QStringLiteral("src/app"), QStringLiteral("  main.cpp"), QStringLiteral("  moved.cpp"),
                                        QStringLiteral("  source.cpp"), QStringLiteral("  util.h")}));
    // Added to the text already in the box, giving "app/u". It matches across the slash, in
    // src/app/util.h alone.
    QTest::keyClicks(filter, QStringLiteral("p/u"));
    EXPECT_EQ(ShownRows(), (QStringList{QStringLiteral("src/app"), QStringLiteral("  util.h")}));
    // The title bar's box and this one share the filter.
    EXPECT_EQ(m.Named<QLineEdit>(QStringLiteral("TitleFilterBox"))->text(), QStringLiteral("app/u"));
    // Typing over the selected text replaces it with two blanks, which count as no filter: all 15
    // rows return.
    filter->selectAll();
    QTest::keyClicks(filter, QStringLiteral("  "));
    EXPECT_EQ(ShownRows().size(), 15);
}

TEST_F(FileListViewTest, TheSelectionAndTheFoldersFlowBothWays)
{
    const QModelIndex renamed = RowNamed(QStringLiteral("renamed.txt"));
    // The click goes to the viewport because visualRect gives viewport coordinates.
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, Tree()->visualRect(renamed).center());
    Settle();
    EXPECT_EQ(Files()->SelectedFile()->Path(), QStringLiteral("lib/renamed.txt"));
    EXPECT_EQ(m.Model->ActiveDocument()->DiffPath(), QStringLiteral("lib/renamed.txt"));

    // The other direction: the view model selects, and the tree must move both its current row and
    // its selection.
    Files()->Select(QStringLiteral("README.md"));
    Settle();
    EXPECT_EQ(Tree()->currentIndex().data().toString(), QStringLiteral("README.md"));
    EXPECT_TRUE(Tree()->selectionModel()->isSelected(Tree()->currentIndex()));

    const QModelIndex folder = RowNamed(QStringLiteral("src/app"));
    // The index and the node stay in use through the folding steps below, which is possible
    // because folding does not rebuild the tree. They must not be used after the filter changes.
    auto* node = FileTreeModel::NodeAt(folder);
    Tree()->collapse(folder);
    EXPECT_FALSE(node->IsExpanded());
    node->SetIsExpanded(true);
    EXPECT_TRUE(Tree()->isExpanded(folder));
    node->SetIsExpanded(false);
    EXPECT_FALSE(Tree()->isExpanded(folder));
    EXPECT_FALSE(ShownRows().contains(QStringLiteral("  util.h")));
    // A rebuilt tree opens its folders as the new nodes say.
    Files()->SetFilter(QStringLiteral("util"));
    // src/app was folded just before, so its child can be displayed only if the view opened the
    // folder again.
    EXPECT_TRUE(ShownRows().contains(QStringLiteral("  util.h")));
}

} // namespace
} // namespace velmor
