// The item model over a document's file nodes: it mirrors the nodes in both forms, passes
// every change of a list on as the same change under its folder, and stays consistent for
// Qt's model checker through rebuilds, filters and edits of a folder's children.
#include "App/Controls/Model/FileTreeModel.h"
#include "App/Ui/ObjectListModel.h"
#include "App/ViewModels/FileListViewModel.h"
#include "App/ViewModels/FileTreeNodeViewModel.h"
#include "App/ViewModels/FileListTestSupport.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::ChangeOf;

// The order is deliberately not the display order, so the expected rows also check sorting:
// README.md is given fourth, but comes last in the tree and first in the flat list. Tests reach
// files by position, and AllFiles()[0] has to stay main.cpp.
std::vector<FileChange> Changes()
{
    return {ChangeOf(QStringLiteral("src/app/main.cpp")), ChangeOf(QStringLiteral("src/app/util.h"), FileChangeStatus::Added),
            ChangeOf(QStringLiteral("docs/old.md"), FileChangeStatus::Deleted), ChangeOf(QStringLiteral("README.md")),
            ChangeOf(QStringLiteral("lib/new.txt"), FileChangeStatus::Renamed, QStringLiteral("lib/old.txt"))};
}

// "  name" per row, indented by depth, in the model's order.
QStringList Rows(const QAbstractItemModel& model, const QModelIndex& parent = {}, int depth = 0)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        // Two blanks per level: a file directly under a top folder has depth 1 and reads "
        // main.cpp".
        rows << QString(depth * 2, QLatin1Char(' ')) + index.data().toString();
        // Appending a list to a QStringList adds its elements one by one, so the result stays
        // flat, with each folder followed by its own rows.
        rows << Rows(model, index, depth + 1);
    }
    return rows;
}

class FileTreeModelTest : public testing::Test
{
protected:
    // The members, m_tester included, are built before this body runs. The checker is therefore
    // attached to a still empty model and also watches the first fill.
    FileTreeModelTest()
    {
        m_files.SetFiles(Changes());
        m_model.SetNodes(m_files.Nodes());
    }

    // The declaration order matters: m_tester needs the address of m_model, and destruction in
    // reverse order takes down the checker first, then the model, then the nodes it shows.
    FileListViewModel m_files;
    FileTreeModel m_model;
    // Fatal mode aborts the run at the first inconsistency, so every test here checks the model's
    // signals and indexes even where it has no expectation about them.
    QAbstractItemModelTester m_tester{&m_model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(FileTreeModelTest, MirrorsTheNodesOfBothForms)
{
    struct Case
    {
        const char* Name;
        bool AsTree;
        QString Filter;
        QStringList Rows;
    };
    const Case cases[] = {
        {"a tree with folders first and a chain compacted", true, QString(),
         {QStringLiteral("docs"), QStringLiteral("  old.md"), QStringLiteral("lib"), QStringLiteral("  new.txt"), QStringLiteral("src/app"),
          QStringLiteral("  main.cpp"), QStringLiteral("  util.h"), QStringLiteral("README.md")}},
        {"a flat list of full paths", false, QString(),
         {QStringLiteral("README.md"), QStringLiteral("docs/old.md"), QStringLiteral("lib/new.txt"), QStringLiteral("src/app/main.cpp"),
          QStringLiteral("src/app/util.h")}},
        {"a filtered tree", true, QStringLiteral("APP"), {QStringLiteral("src/app"), QStringLiteral("  main.cpp"), QStringLiteral("  util.h")}},
        {"a filter that leaves nothing", true, QStringLiteral("nothing"), {}},
    };
    // SetNodes is not called again between cases. The model has to follow the same list through
    // each rebuild, starting from whatever the previous case left behind.
    for (const Case& c : cases) {
        m_files.SetAsTree(c.AsTree);
        // "APP" is matched without regard to case and against the path: main.cpp stays because of
        // its folder src/app, not because of its own name.
        m_files.SetFilter(c.Filter);
        EXPECT_EQ(Rows(m_model), c.Rows) << c.Name;
        // A tree that the filter has emptied has no folders either, so the form alone does not
        // decide the answer.
        EXPECT_EQ(m_model.HasFolders(), c.AsTree && !c.Rows.isEmpty()) << c.Name;
    }
}

TEST_F(FileTreeModelTest, FindsEveryNodeAndItsParent)
{
    // Top-level row 2 is src/app, after docs and lib. Its child 1 is util.h, after main.cpp.
    const auto* folder = m_files.Nodes()->At<FileTreeNodeViewModel>(2);
    ASSERT_EQ(folder->Name(), QStringLiteral("src/app"));
    const FileTreeNodeViewModel* file = folder->ChildAt(1);
    const QModelIndex index = m_model.IndexOf(file);
    EXPECT_EQ(FileTreeModel::NodeAt(index), file);
    EXPECT_EQ(index.row(), 1);
    EXPECT_EQ(FileTreeModel::NodeAt(index.parent()), folder);
    EXPECT_EQ(index.data(FileTreeModel::NodeRole).value<QObject*>(), file);
    EXPECT_FALSE(m_model.IndexOf(nullptr).isValid());
}

TEST_F(FileTreeModelTest, ReportsChangedFilesAndFoldersUnderTheirRows)
{
    auto* folder = m_files.Nodes()->At<FileTreeNodeViewModel>(2);
    FileTreeNodeViewModel* file = folder->ChildAt(0);
    QSignalSpy changed(&m_model, &QAbstractItemModel::dataChanged);
    QSignalSpy expanded(&m_model, &FileTreeModel::ExpandedChanged);
    file->File()->SetIsViewed(true);
    file->File()->SetComments(2);
    // Collapsing is reported through ExpandedChanged alone. The dataChanged count below is taken
    // after this call and still covers just the file's changes: one for the viewed flag and two
    // for the comments.
    folder->SetIsExpanded(false);
    ASSERT_EQ(changed.size(), 3); // IsViewed, Comments, HasComments
    EXPECT_EQ(changed[0][0].value<QModelIndex>(), m_model.IndexOf(file));
    ASSERT_EQ(expanded.size(), 1);
    EXPECT_EQ(expanded[0][0].value<QModelIndex>(), m_model.IndexOf(folder));
    EXPECT_EQ(expanded[0][1].toBool(), false);

    // After a rebuild the item belongs to a new node: only that row is reported.
    m_files.SetFilter(QStringLiteral("main"));
    // Drops whatever the rebuild itself reported, so that the count below covers the next edit
    // alone.
    changed.clear();
    file->File()->SetIsViewed(false);
    ASSERT_EQ(changed.size(), 1);
    const FileTreeNodeViewModel* shown = FileTreeModel::NodeAt(changed[0][0].value<QModelIndex>());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->File(), m_files.AllFiles()[0]);
}

TEST_F(FileTreeModelTest, PassesEditsOfAFoldersChildrenOnUnderThatFolder)
{
    auto* folder = m_files.Nodes()->At<FileTreeNodeViewModel>(2);
    ObjectListModel* children = folder->Children();
    QSignalSpy inserted(&m_model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&m_model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&m_model, &QAbstractItemModel::modelReset);
    // Start: main.cpp, util.h. Append puts extra.h at row 2, Move brings it to the front,
    // RemoveAt(1) drops main.cpp, and Reset keeps only extra.h.
    children->Append(new FileTreeNodeViewModel(QStringLiteral("extra.h"), m_files.AllFiles()[3]));
    children->Move(2, 0);
    children->RemoveAt(1);
    children->Reset({children->At(0)});
    // One insertion means that the move was not passed on as a removal plus an insertion.
    // Likewise, the single removal below is RemoveAt's, since Reset shows up as a model reset.
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(FileTreeModel::NodeAt(inserted[0][0].value<QModelIndex>()), folder);
    EXPECT_EQ(inserted[0][1].toInt(), 2);
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(Rows(m_model, m_model.IndexOf(folder)), QStringList{QStringLiteral("extra.h")});
}

TEST_F(FileTreeModelTest, FollowsOnlyTheListItShowsNow)
{
    FileItemViewModel* before = m_files.AllFiles()[0];
    FileListViewModel other;
    other.SetFiles({ChangeOf(QStringLiteral("other.txt"))});
    m_model.SetNodes(other.Nodes());
    QSignalSpy changed(&m_model, &QAbstractItemModel::dataChanged);
    before->SetIsViewed(true);
    EXPECT_TRUE(changed.isEmpty());
    other.AllFiles()[0]->SetIsViewed(true);
    EXPECT_EQ(changed.size(), 1);
    // Back to the first list: each change is reported once.
    m_model.SetNodes(m_files.Nodes());
    // Clearing the spy separates the return to the first list from the edit that follows.
    // Connections piling up with each SetNodes would make that one edit count twice.
    changed.clear();
    before->SetIsViewed(false);
    EXPECT_EQ(changed.size(), 1);
}

TEST_F(FileTreeModelTest, EmptiesWhenItsListGoes)
{
    auto* nodes = new ObjectListModel();
    nodes->Append(new FileTreeNodeViewModel(QStringLiteral("a.txt"), m_files.AllFiles()[0]));
    m_model.SetNodes(nodes);
    EXPECT_EQ(m_model.rowCount(), 1);
    // Nobody tells the model to let go of the list: it has to notice the deletion itself, or
    // Nodes() would return a dangling pointer.
    delete nodes;
    EXPECT_EQ(m_model.rowCount(), 0);
    EXPECT_EQ(m_model.Nodes(), nullptr);
}

} // namespace
} // namespace velmor
