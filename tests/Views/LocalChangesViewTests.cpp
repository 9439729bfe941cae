// The local-changes sidebar in the real window over a real clone: the rows of both lists
// with their parts, colours and tooltips, and the one-click stage, unstage and discard
// (with undo) checked against git after each click.
#include "MainWindowHarness.h"

#include "App/Agents/SuggestionDelivery.h"
#include "App/Controls/InfoBar.h"
#include "App/Controls/Widgets/OneWayToggle.h"
#include "App/Reviews/ContentFingerprint.h"
#include "App/Reviews/IReviewStateStore.h"
#include "App/Themes/ResourceRegistry.h"
#include "App/Ui/ObjectListModel.h"
#include "App/Controls/Widgets/ElidedLabel.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/FileListViewModel.h"
#include "App/ViewModels/LocalChangesViewModel.h"
#include "App/ViewModels/LocalFileViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "Views/MainWindow.h"
#include "Views/Parts/LocalChangesCards.h"
#include "Views/Parts/LocalChangesView.h"
#include "Views/Parts/LocalCommitRowDelegate.h"
#include "Views/Parts/LocalFileRowDelegate.h"
#include "common/Await.h"
#include "common/settle/Settle.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTextDocumentFragment>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <map>

namespace velmor {
namespace {

using test::MainWindowHarness;
using test::Settle;

// Checks the local-changes sidebar by acting on it as a user would and then asking both the
// widgets and git what came of it. The fixture's SetUp builds a clone with one partly staged, one
// untracked and one deleted file and opens it in the window. Its helpers find a row by path, take
// the row's parts from the delegate that lays them out, and click or examine pixels inside a
// part's box. A change made with git behind the window's back needs an awaited refresh, and
// actions are followed by Settle before anything is read. Two further tests work without the
// fixture: a bare view, and a run over three looks.
const QString PartlyStagedPath = QStringLiteral("src/lib/module.c");
const QString OverlongPath = QStringLiteral("a_file_whose_name_is_far_too_long_for_the_sidebar_to_show_in_full.txt");

// The state that the tests start from: module.c is in both lists, new.txt and the overlong file
// are in the unstaged list, which makes three unstaged rows and one staged. Nothing is pushed and
// there is no remote. Tests that need a feature branch or a remote add them on top.
class LocalChangesViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_clone = m.Repository.CreateRepository(QStringLiteral("clone"));
        Write(PartlyStagedPath, "one\n");
        Write(OverlongPath, "long\n");
        Git({QStringLiteral("add"), QStringLiteral(".")});
        Git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("first")});
        // The nested file partly staged, an untracked file at the root, the long one deleted.
        Write(PartlyStagedPath, "one\ntwo\n");
        // Staging between two writes is what makes the file partly staged: the last commit holds
        // one line, the index two and the working file three.
        Git({QStringLiteral("add"), PartlyStagedPath});
        Write(PartlyStagedPath, "one\ntwo\nthree\n");
        Write(QStringLiteral("new.txt"), "new\n");
        // Deleted without telling git, so the deletion counts as an unstaged change.
        QFile::remove(QDir(m_clone).filePath(OverlongPath));
        // Opened last, so the first load already sees the finished state and no refresh is needed.
        m.Open(m_clone);
    }

    // Replaces the whole content and creates missing folders first. The file is closed on return,
    // so a git command that follows reads the new content. A failed ASSERT leaves just this
    // method; the calling test goes on.
    void Write(const QString& path, const QByteArray& content) const
    {
        const QString full = QDir(m_clone).filePath(path);
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // A missing file and an empty one both give an empty result.
    QByteArray Read(const QString& path) const
    {
        QFile file(QDir(m_clone).filePath(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString Git(const QStringList& arguments) const { return m.Repository.GitIn(m_clone, arguments); }
    // `git status --porcelain`, one entry a line.
    QString Status() const { return Git({QStringLiteral("status"), QStringLiteral("--porcelain")}); }

    LocalChangesView* View() const { return m.Named<LocalChangesView>(QStringLiteral("LocalChangesView")); }
    QListView* List(bool staged) const { return staged ? View()->StagedList() : View()->UnstagedList(); }
    LocalFileRowDelegate* Delegate(bool staged) const { return staged ? View()->StagedDelegate() : View()->UnstagedDelegate(); }

    QStringList Rows(bool staged) const
    {
        QStringList rows;
        // A list without a model counts as having no rows; the model is tested first, before
        // rowCount is called on it.
        for (int row = 0; List(staged)->model() && row < List(staged)->model()->rowCount(); ++row)
            rows << LocalFileRowDelegate::RowAt(List(staged)->model()->index(row, 0))->Path();
        return rows;
    }

    QModelIndex RowOf(bool staged, const QString& path) const
    {
        // For a path that is not listed indexOf gives -1: the test is marked failed, and the index
        // returned is invalid, as there is no row -1.
        const int row = static_cast<int>(Rows(staged).indexOf(path));
        EXPECT_GE(row, 0) << path.toStdString();
        return List(staged)->model()->index(row, 0);
    }

    std::map<QString, RowPart> PartsOf(bool staged, const QString& path) const
    {
        std::map<QString, RowPart> parts;
        const QModelIndex index = RowOf(staged, path);
        // The parts are laid out by the list's own delegate with the options for this very row, so
        // their boxes are in viewport coordinates and fit clicks and grabbed images. std::move by
        // itself moves nothing, so the name is still there to serve as the key; of two parts with
        // one name the later would win.
        for (RowPart& part : Delegate(staged)->Parts(Delegate(staged)->OptionFor(*List(staged), index), index))
            parts[part.Name] = std::move(part);
        return parts;
    }

    void Click(bool staged, const QString& path, const QString& partName) const
    {
        // The parts are asked for at the moment of the click, since an earlier click may have
        // moved the rows. at() throws for an unknown part name, which fails the test.
        const RowPart part = PartsOf(staged, path).at(partName);
        ASSERT_TRUE(part.Visible && part.Clickable) << partName.toStdString();
        // A real mouse event on the viewport, so the list's own hit test has to find the part; no
        // handler is called directly.
        QTest::mouseClick(List(staged)->viewport(), Qt::LeftButton, {}, part.Rect.center());
        ASSERT_TRUE(Settle());
    }

    // Whether any pixel of the part's box shows `colour` exactly.
    bool Shows(bool staged, const QString& path, const QString& partName, const QColor& colour) const
    {
        const QRect box = PartsOf(staged, path).at(partName).Rect;
        // grab() renders the viewport anew, in device pixels, while the part's box is in logical
        // ones. With a ratio of 1.5 the logical x of 10 is read at column 15.
        const QImage image = List(staged)->viewport()->grab().toImage();
        const qreal scale = image.devicePixelRatio();
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                // The match is exact and ignores alpha. Blended pixels at the edge of a glyph do
                // not count, so one pixel in the full colour is needed.
                if (image.pixelColor(qRound(x * scale), qRound(y * scale)).rgb() == colour.rgb())
                    return true;
            }
        }
        return false;
    }

    // Whether any pixel of the widget shows `colour` exactly.
    static bool WidgetShows(QWidget* widget, const QColor& colour)
    {
        // The loop runs over the image's own pixels, so no scaling is needed here.
        const QImage image = widget->grab().toImage();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y).rgb() == colour.rgb())
                    return true;
            }
        }
        return false;
    }

    void ClickAndSettle(QAbstractButton* button) const
    {
        // click() on a disabled button does nothing, so without this check a test would go on as
        // if the action had run.
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        button->click();
        ASSERT_TRUE(Settle());
    }

    // A bare repository beside the clone as its "origin", with the clone's branch pushed.
    void PublishToBareRemote()
    {
        // The remote is added but holds no commits yet. The tests push to it themselves, with git
        // or through the sidebar's button, and look into it through m_remote.
        const QString remote = m.Repository.CreateFolder(QStringLiteral("remote.git"));
        m.Repository.GitIn(remote, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--bare")});
        Git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), remote});
        m_remote = remote;
    }

    // Asked from git, so the tests need not know the name that the new repository gave its first
    // branch.
    QString Branch() const { return Git({QStringLiteral("branch"), QStringLiteral("--show-current")}).trimmed(); }
    CommitCard* Card() const { return View()->CommitBox(); }

    QString Text(const QString& name) const { return m.Named<QLabel>(name)->text(); }
    LocalChangesViewModel* Local() const { return m.Model->ActiveDocument()->Local(); }
    DocumentViewModel* Document() const { return m.Model->ActiveDocument(); }

    // The colour that the window shows on screen at a point of a widget: what was last
    // painted there, not a fresh rendering.
    QColor OnScreen(const QWidget* widget, QPoint point) const
    {
        // The screen image is in device pixels, so the point is first mapped to the window and
        // then scaled: at a ratio of 2 the window point (10, 20) is read at (20, 40).
        const QImage screen = m.Window->screen()->grabWindow(m.Window->winId()).toImage();
        const QPoint at = widget->mapTo(m.Window.get(), point) * screen.devicePixelRatio();
        return screen.pixelColor(at);
    }

    // The agent card's heading as it reads.
    QString AgentHeading() const { return QTextDocumentFragment::fromHtml(View()->AgentCard()->Heading()->text()).toPlainText(); }

    MainWindowHarness m;
    QString m_clone;
    QString m_remote;
};

TEST(LocalChangesViewWithoutPanelTest, ShowsEmptyListsWithDisabledButtonsAndCopiesNothing)
{
    // The view has no document behind it, yet its three lists must already have models, as
    // rowCount is called on them unchecked.
    LocalChangesView view;
    view.resize(340, 700);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    for (QListView* list : {view.UnstagedList(), view.StagedList(), view.CommitList()})
        EXPECT_EQ(list->model()->rowCount(), 0) << list->objectName().toStdString();
    // The list's element type is written out because the buttons are of different classes, from
    // which it could not be deduced.
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{view.StageAllButton(), view.UnstageAllButton(), view.PushButton(),
                                                                            view.UndoButton(), view.CommitBox()->CommitButton(),
                                                                            view.CommitBox()->CommitAndPushButton()})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();

    // Known text is put on the clipboard first, so a click that copied an empty string would show
    // up as well.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    view.AgentCard()->CopyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

class LocalChangesViewLookTest : public testing::TestWithParam<PlatformStyle>
{
};

TEST_P(LocalChangesViewLookTest, TheLongerStagedAgentCommandAndAnOpenNoteKeepTheSidebarWithinItsWidth)
{
    // The test builds its own harness, since the look is the parameter and has to be known when
    // the window is set up.
    MainWindowHarness m(GetParam());
    const QString clone = m.NewClone(QStringLiteral("clone"), 3);
    m.Repository.GitIn(clone, {QStringLiteral("add"), QStringLiteral("a.txt")});
    m.Open(clone);
    DocumentViewModel* document = m.Model->ActiveDocument();
    // Showing the staged changes lengthens the agent command by "--staged"; a.txt was staged above
    // so that this source has a file to select.
    document->SetSource(ChangeSource::Staged());
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(document->Files()->Select(QStringLiteral("a.txt")));
    ASSERT_TRUE(Settle());
    // The note's fingerprint below is taken from the comparison, so one has to be loaded by now.
    ASSERT_TRUE(document->Comparison());
    // One open note shows "Resolve all" beside the count.
    StoredSuggestion note;
    note.Suggestion = ReviewSuggestion{QStringLiteral("n1"), ThreadAnchor{QStringLiteral("a.txt"), ThreadSide::Right, 0, 0},
                                       SuggestionCategory::Nit, QStringLiteral("Say more."), QString(), std::nullopt};
    note.SourceId = QStringLiteral("agent");
    note.SourceName = QStringLiteral("Review Bot");
    // The fingerprint is made from the change and the diff on show, which ties the note to the
    // content it was written for.
    note.Local = ContentFingerprint::Of(document->Comparison()->Change, document->Diff());
    // The key built from the clone's path addresses the delivery to the local changes of this
    // clone, and the source id and name repeat those of the note.
    ASSERT_TRUE(document->TakeSuggestions(SuggestionDelivery{IReviewStateStore::LocalKey(clone), QStringLiteral("agent"), QStringLiteral("Review Bot"), {note}})
                    .Accepted);
    ASSERT_TRUE(Settle());
    auto* view = m.Named<LocalChangesView>(QStringLiteral("LocalChangesView"));
    // Makes sure that the longer text is really on show, since the width checks would prove little
    // with the short one.
    ASSERT_EQ(view->AgentCard()->findChild<QLabel*>(QStringLiteral("AgentCommandText"))->text(), QStringLiteral("/velmor-review --local --staged"));
    auto* body = m.Named<QScrollArea>(QStringLiteral("LocalChangesBody"));
    // Without horizontal scrolling, content wider than the view is cut off at its right.
    EXPECT_LE(body->widget()->width(), body->viewport()->width());
    // The cast gives both entries the same pointer type, which the braced list needs.
    for (QWidget* button : {static_cast<QWidget*>(view->AgentCard()->CopyButton()),
                            view->AgentCard()->findChild<QWidget*>(QStringLiteral("ResolveNotesButton"))}) {
        ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
        // The mapped point is the button's right edge, one past its last column, so it may equal
        // the viewport's width: a button 80 wide at x 250 ends at 330.
        EXPECT_LE(button->mapTo(body->viewport(), QPoint(button->width(), 0)).x(), body->viewport()->width()) << button->objectName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, LocalChangesViewLookTest, testing::Values(PlatformStyle::Windows, PlatformStyle::Mac, PlatformStyle::Kde),
                         [](const testing::TestParamInfo<PlatformStyle>& info) {
                             // The names become part of the test names, so a failure says which
                             // look it was and not just its index.
                             return std::string(info.param == PlatformStyle::Windows ? "Windows" : info.param == PlatformStyle::Mac ? "Mac" : "Kde");
                         });

TEST_F(LocalChangesViewTest, ListsBothKindsOfChangesWithTheirParts)
{
    ASSERT_TRUE(View()->isVisible());
    EXPECT_EQ(View()->width(), 340);
    EXPECT_EQ(Text(QStringLiteral("UnstagedHeading")), QStringLiteral("UNSTAGED · 3"));
    EXPECT_EQ(Text(QStringLiteral("StagedHeading")), QStringLiteral("STAGED · 1"));
    // Sorted before comparing, so the order of rows in the list is not tested here.
    QStringList unstagedRows = Rows(false);
    unstagedRows.sort();
    EXPECT_EQ(unstagedRows, (QStringList{OverlongPath, QStringLiteral("new.txt"), PartlyStagedPath}));
    EXPECT_EQ(Rows(true), QStringList{PartlyStagedPath});
    EXPECT_FALSE(m.Named(QStringLiteral("NothingUnstagedText"))->isVisible());
    EXPECT_FALSE(m.Named(QStringLiteral("NothingStagedText"))->isVisible());
    EXPECT_EQ(View()->BranchText()->Text(), Local()->BranchName());
    EXPECT_FALSE(Local()->BranchName().isEmpty());

    // The partly staged file is in both lists with the half-circle and its tooltip.
    const auto unstaged = PartsOf(false, PartlyStagedPath);
    const auto staged = PartsOf(true, PartlyStagedPath);
    EXPECT_TRUE(unstaged.at(QStringLiteral("Partial")).Visible);
    EXPECT_EQ(unstaged.at(QStringLiteral("Partial")).ToolTip, QStringLiteral("Some changes are staged"));
    EXPECT_EQ(staged.at(QStringLiteral("Partial")).ToolTip, QStringLiteral("Also has unstaged changes"));
    EXPECT_FALSE(PartsOf(false, QStringLiteral("new.txt")).at(QStringLiteral("Partial")).Visible);
    EXPECT_EQ(unstaged.at(QStringLiteral("Discard")).AccessibleName, QStringLiteral("Discard changes in module.c"));
    EXPECT_EQ(unstaged.at(QStringLiteral("Move")).AccessibleName, QStringLiteral("Stage module.c"));
    EXPECT_EQ(staged.at(QStringLiteral("Move")).AccessibleName, QStringLiteral("Unstage module.c"));
    EXPECT_FALSE(staged.at(QStringLiteral("Discard")).Visible);
    EXPECT_EQ(unstaged.at(QStringLiteral("Name")).ToolTip, PartlyStagedPath);

    // The letters in their status colours.
    const ResourceRegistry& theme = m.Theme.Registry();
    // Pairs a path with its status letter and the theme key of the letter's colour. The key is a
    // UTF-16 literal, so it can be wrapped in a QStringView.
    struct Letter
    {
        QString Path;
        QString Glyph;
        const char16_t* Brush;
    };
    for (const Letter& c : {Letter{QStringLiteral("new.txt"), QStringLiteral("U"), u"DiffAddedForeground"},
                            Letter{OverlongPath, QStringLiteral("D"), u"DiffRemovedForeground"},
                            Letter{PartlyStagedPath, QStringLiteral("M"), u"DiffCommentAccent"}}) {
        SCOPED_TRACE(c.Path.toStdString());
        EXPECT_EQ(PartsOf(false, c.Path).at(QStringLiteral("Status")).Text, c.Glyph);
        EXPECT_TRUE(Shows(false, c.Path, QStringLiteral("Status"), theme.Color(QStringView(c.Brush))));
    }
    // The folder follows the name in the tertiary colour; a root file has none, and a
    // name too long for the row keeps to its box.
    const QColor folder = theme.Color(u"TextTertiaryBrush");
    // The folder has no part of its own, so its colour inside the Name box is what tells that it
    // was painted. new.txt, at the root, is the counter-check.
    EXPECT_TRUE(Shows(false, PartlyStagedPath, QStringLiteral("Name"), folder));
    EXPECT_FALSE(Shows(false, QStringLiteral("new.txt"), QStringLiteral("Name"), folder));
    const RowPart longName = PartsOf(false, OverlongPath).at(QStringLiteral("Name"));
    EXPECT_EQ(longName.ToolTip, OverlongPath);
    // The box of the name has to end before the Discard button begins; what is cut off can still
    // be read in the tooltip, which holds the full path.
    EXPECT_LT(longName.Rect.right(), PartsOf(false, OverlongPath).at(QStringLiteral("Discard")).Rect.left());
}

TEST_F(LocalChangesViewTest, RowButtonsStageUnstageAndDiscardWithUndo)
{
    // In the short status the first column is the index and the second the working tree, so "A"
    // and two spaces mean added and nothing left unstaged.
    Click(false, QStringLiteral("new.txt"), QStringLiteral("Move"));
    EXPECT_TRUE(Status().contains(QStringLiteral("A  new.txt")));
    EXPECT_TRUE(Rows(true).contains(QStringLiteral("new.txt")));

    // Unstaging comes before the discard on purpose of the check below: it sets the index back to
    // the committed "one", while the working file keeps its three lines.
    Click(true, PartlyStagedPath, QStringLiteral("Move"));
    EXPECT_TRUE(Git({QStringLiteral("diff"), QStringLiteral("--cached"), QStringLiteral("--"), PartlyStagedPath}).isEmpty());
    EXPECT_FALSE(Rows(true).contains(PartlyStagedPath));

    Click(false, PartlyStagedPath, QStringLiteral("Discard"));
    // With nothing staged for the file any more, the discard brings back the committed content,
    // and the undo must restore all three lines.
    EXPECT_EQ(Read(PartlyStagedPath), QByteArray("one\n"));
    EXPECT_TRUE(View()->NoticeBar()->isVisible());
    EXPECT_TRUE(View()->NoticeBar()->Message().startsWith(QStringLiteral("Discarded ")));
    ASSERT_TRUE(View()->UndoButton()->isVisible());
    View()->UndoButton()->click();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Read(PartlyStagedPath), QByteArray("one\ntwo\nthree\n"));

    // Discarded a second time to reach the other way out: dismissing the notice gives up the undo
    // along with it.
    Click(false, PartlyStagedPath, QStringLiteral("Discard"));
    ASSERT_TRUE(View()->UndoButton()->isVisible());
    m.Named<QPushButton>(QStringLiteral("DismissNoticeButton"))->click();
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(View()->NoticeBar()->isVisible());
    EXPECT_FALSE(Local()->CanUndo());
}

TEST_F(LocalChangesViewTest, StageAllAndUnstageAllReachFilesTheFilterHides)
{
    // The filter leaves one of the three unstaged rows in sight; the buttons below must still act
    // on all three.
    m.Model->ActiveDocument()->Files()->SetFilter(QStringLiteral("module"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Rows(false), QStringList{PartlyStagedPath});

    View()->StageAllButton()->click();
    ASSERT_TRUE(Settle());
    // git diff does not list untracked files, so the empty output covers the two tracked ones and
    // the status line is needed for new.txt.
    EXPECT_TRUE(Git({QStringLiteral("diff"), QStringLiteral("--name-only")}).isEmpty());
    EXPECT_TRUE(Status().contains(QStringLiteral("A  new.txt")));
    EXPECT_TRUE(Rows(false).isEmpty());
    EXPECT_TRUE(m.Named(QStringLiteral("NothingUnstagedText"))->isVisible());
    EXPECT_FALSE(View()->StageAllButton()->isEnabled());

    View()->UnstageAllButton()->click();
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Git({QStringLiteral("diff"), QStringLiteral("--cached"), QStringLiteral("--name-only")}).isEmpty());
    // new.txt was not in any commit, so taking it out of the index makes it untracked again.
    EXPECT_TRUE(Status().contains(QStringLiteral("?? new.txt")));
}

TEST_F(LocalChangesViewTest, CommitsTheStagedChangesAndEmptiesTheBox)
{
    // A file is already staged, so it is the empty message that keeps the button disabled.
    EXPECT_FALSE(Card()->CommitButton()->isEnabled());
    // Typed into the box key by key, so the check that follows shows that the text reaches the
    // model; other tests set the message on the model directly.
    QTest::keyClicks(Card()->MessageBox(), QStringLiteral("Add the module"));
    EXPECT_EQ(Local()->Message(), QStringLiteral("Add the module"));
    EXPECT_TRUE(Card()->CommitButton()->isEnabled());
    // The count is that of staged files. module.c is the one, although it has unstaged changes
    // too.
    EXPECT_EQ(Card()->CommitButton()->text(), QStringLiteral("Commit 1 file"));

    ClickAndSettle(Card()->CommitButton());
    EXPECT_EQ(Git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s")}).trimmed(), QStringLiteral("Add the module"));
    EXPECT_TRUE(Card()->MessageBox()->toPlainText().isEmpty());
    EXPECT_TRUE(View()->NoticeBar()->isVisible());
    // Anchored at both ends: the notice is the word, a commit id shortened to seven hex digits and
    // a full stop.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Committed [0-9a-f]{7}\\.$")).match(View()->NoticeBar()->Message()).hasMatch())
        << View()->NoticeBar()->Message().toStdString();
    EXPECT_TRUE(Rows(true).isEmpty());

    // Amend loads the last commit's message into the empty box.
    Card()->AmendBox()->click();
    ASSERT_TRUE(Settle());
    // The loaded message may end in a newline from git, which trimmed() takes away.
    EXPECT_EQ(Card()->MessageBox()->toPlainText().trimmed(), QStringLiteral("Add the module"));
    EXPECT_TRUE(Card()->CommitButton()->text().startsWith(QStringLiteral("Amend ")));
}

TEST_F(LocalChangesViewTest, PublishesThenCommitsAndPushesToTheRemote)
{
    PublishToBareRemote();
    // The remote was added with git outside the window, so the model has to read the repository
    // again before the button is checked.
    Await(Local()->RefreshAsync());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(View()->PushButton()->text(), QStringLiteral("Publish"));
    EXPECT_EQ(View()->BranchText()->toolTip(), QStringLiteral("Not published yet"));
    EXPECT_FALSE(m.Named(QStringLiteral("AllPushedText"))->isVisible());

    ClickAndSettle(View()->PushButton());
    const QString branch = Branch();
    // Equal commit ids show that the remote's branch ends at the clone's HEAD. With everything
    // pushed, the button gives way to the text that names the upstream.
    EXPECT_EQ(m.Repository.GitIn(m_remote, {QStringLiteral("rev-parse"), branch}), Git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}));
    EXPECT_FALSE(View()->PushButton()->isVisible());
    EXPECT_EQ(m.Named<QLabel>(QStringLiteral("AllPushedText"))->text(), QStringLiteral("Everything is pushed to origin/%1.").arg(branch));
    EXPECT_TRUE(m.Named(QStringLiteral("AllPushedText"))->isVisible());

    // "& Push" shows its ampersand, commits and pushes.
    EXPECT_EQ(Card()->CommitAndPushButton()->text(), QStringLiteral("&& Push"));
    // module.c is still staged from SetUp, so a message is what is missing for the button to be
    // enabled.
    Local()->SetMessage(QStringLiteral("Pushed at once"));
    ClickAndSettle(Card()->CommitAndPushButton());
    EXPECT_EQ(m.Repository.GitIn(m_remote, {QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s"), branch}).trimmed(),
              QStringLiteral("Pushed at once"));
    EXPECT_TRUE(View()->NoticeBar()->Message().endsWith(QStringLiteral(" and pushed.")));
}

TEST_F(LocalChangesViewTest, TheLengthHintChangesColourPastFiftyAndSeventyTwo)
{
    const ResourceRegistry& theme = m.Theme.Registry();
    struct Case
    {
        int Length;
        const char16_t* Brush;
    };
    // The cases stand on both sides of the limits: 50 still has the plain colour, 51 and 72 the
    // middle one, and 73 the last.
    for (const Case& c : {Case{0, u"TextSecondaryBrush"}, Case{50, u"TextSecondaryBrush"}, Case{51, u"DiffCommentAccent"},
                          Case{72, u"DiffCommentAccent"}, Case{73, u"DiffRemovedForeground"}}) {
        SCOPED_TRACE(c.Length);
        // Just the first line is counted. With 51 letters and a body the text reads "51 / 50", and
        // with none it reads "0 / 50" although a body follows.
        Local()->SetMessage(QString(c.Length, QLatin1Char('x')) + QStringLiteral("\nbody"));
        ASSERT_TRUE(Settle());
        EXPECT_EQ(Card()->SummaryLengthText()->text(), QStringLiteral("%1 / 50").arg(c.Length));
        EXPECT_TRUE(WidgetShows(Card()->SummaryLengthText(), theme.Color(QStringView(c.Brush))));
    }
    // A message of spaces and line breaks counts as empty, so both buttons stay disabled even with
    // a staged file.
    Local()->SetMessage(QStringLiteral("  \n \n"));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Card()->CommitButton()->isEnabled());
    EXPECT_FALSE(Card()->CommitAndPushButton()->isEnabled());
}

TEST_F(LocalChangesViewTest, CopyPutsTheAgentCommandOfTheShownSourceOnTheClipboard)
{
    EXPECT_EQ(View()->AgentCard()->Heading()->text().contains(QStringLiteral("0 private notes")), true);
    QGuiApplication::clipboard()->clear();
    ClickAndSettle(View()->AgentCard()->CopyButton());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("/velmor-review --local"));

    // A click on the name of a staged row switches the shown source to the staged changes, and the
    // copied command follows it.
    Click(true, PartlyStagedPath, QStringLiteral("Name"));
    ClickAndSettle(View()->AgentCard()->CopyButton());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("/velmor-review --local --staged"));
    EXPECT_EQ(View()->AgentCard()->CopyButton()->text(), QStringLiteral("Copy"));
}

// A row can be right in a fresh rendering and still be stale on the screen, if no repaint was
// asked for. The test therefore reads both: the rendering gives the expected colour, and the
// screen image shows whether the list was really painted again.
TEST_F(LocalChangesViewTest, TheSelectedRowIsRepaintedWhenTheDocumentSelectsAnotherFile)
{
    QListView* list = List(false);
    // Left of the status letter, inside the row's rounded fill.
    const auto fillPoint = [&](const QString& path) { return QPoint(10, list->visualRect(RowOf(false, path)).center().y()); };
    // What the screen shows there, and what a fresh rendering of the window shows.
    const auto onScreen = [&](const QString& path) { return OnScreen(list->viewport(), fillPoint(path)).rgb(); };
    const auto rendered = [&](const QString& path) { return m.Pixel(list->viewport(), fillPoint(path)).rgb(); };
    const QString other = QStringLiteral("new.txt");
    ASSERT_TRUE(Document()->Files()->Select(PartlyStagedPath));
    ASSERT_TRUE(Settle());
    // If both rows had the same colour here, the comparisons below could not tell them apart, so
    // the test stops.
    ASSERT_NE(rendered(PartlyStagedPath), rendered(other)) << "the selected row has a fill of its own";
    const QRgb selected = rendered(PartlyStagedPath);
    EXPECT_EQ(onScreen(PartlyStagedPath), selected);

    ASSERT_TRUE(Document()->Files()->Select(other));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(rendered(other), selected);
    EXPECT_EQ(onScreen(other), selected);
    // The row that lost the selection must be repainted too, and not just the one that gained it.
    EXPECT_NE(onScreen(PartlyStagedPath), selected);
}

TEST_F(LocalChangesViewTest, TheScopeTogglesShowTheModelsChoiceAndAClickOnTheCheckedOneChangesNothing)
{
    // A feature branch with one pushed and one unpushed commit beyond main.
    Git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("feature")});
    // An empty commit is enough, as this test looks at the commit list alone, and it leaves the
    // staged file out of the way.
    Git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--allow-empty"), QStringLiteral("-m"), QStringLiteral("second")});
    PublishToBareRemote();
    // -u sets the upstream, against which unpushed commits are counted. The push stands between
    // the two commits, so "second" is pushed and "third" is not.
    Git({QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("-u"), QStringLiteral("origin"), QStringLiteral("feature")});
    Git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--allow-empty"), QStringLiteral("-m"), QStringLiteral("third")});
    Await(Document()->RefreshAsync());
    ASSERT_TRUE(Settle());
    auto* unpushed = m.Named<OneWayToggle>(QStringLiteral("UnpushedButton"));
    auto* branchCommits = m.Named<OneWayToggle>(QStringLiteral("BranchCommitsButton"));
    ASSERT_TRUE(m.Named(QStringLiteral("ScopeLine"))->isVisible());
    EXPECT_EQ(branchCommits->text(), QStringLiteral("vs main"));
    const QColor accent = m.Theme.Registry().Color(u"AccentBrush");
    // A point of the button's face beside its centred text.
    const auto face = [&](QWidget* toggle) { return m.Pixel(toggle, QPoint(5, toggle->height() / 2)).rgb(); };
    // One click and the state expected after it. The steps build on each other, so their order
    // matters.
    struct Step
    {
        const char* Name;
        OneWayToggle* Clicked;
        bool CompareWithDefault;
        const char* Heading;
    };
    // Each toggle is clicked once while it is already checked and once while the other one is.
    // Unpushed counts "third" alone, which gives 1; against main both "second" and "third" count,
    // which gives 2.
    const Step steps[] = {
        {"the checked Unpushed", unpushed, false, "UNPUSHED · 1"},
        {"vs main", branchCommits, true, "COMMITS VS MAIN · 2"},
        {"the checked vs main", branchCommits, true, "COMMITS VS MAIN · 2"},
        {"Unpushed", unpushed, false, "UNPUSHED · 1"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Name);
        ClickAndSettle(step.Clicked);
        EXPECT_EQ(Local()->CompareWithDefault(), step.CompareWithDefault);
        EXPECT_EQ(branchCommits->isChecked(), step.CompareWithDefault);
        EXPECT_EQ(unpushed->isChecked(), !step.CompareWithDefault);
        EXPECT_EQ(Text(QStringLiteral("CommitsHeading")), QString::fromUtf8(step.Heading));
        // The checked toggle shows the accent; the other does not.
        EXPECT_EQ(face(step.CompareWithDefault ? branchCommits : unpushed), accent.rgb());
        // The other toggle is checked as well, so two toggles that both look chosen would fail.
        EXPECT_NE(face(step.CompareWithDefault ? unpushed : branchCommits), accent.rgb());
    }
}

TEST_F(LocalChangesViewTest, APushedCommitShowsTheWholeWordPushed)
{
    Git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("feature")});
    Git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--allow-empty"), QStringLiteral("-m"), QStringLiteral("second")});
    PublishToBareRemote();
    Git({QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("-u"), QStringLiteral("origin"), QStringLiteral("feature")});
    // The single commit beyond main is pushed, so the list of unpushed commits would be empty;
    // comparing with the default branch brings it in as a row.
    Local()->SetCompareWithDefault(true);
    Await(Document()->RefreshAsync());
    ASSERT_TRUE(Settle());
    QListView* list = View()->CommitList();
    ASSERT_EQ(list->model()->rowCount(), 1);
    const QModelIndex index = list->model()->index(0, 0);
    LocalCommitRowDelegate* delegate = View()->CommitDelegate();
    const QStyleOptionViewItem option = delegate->OptionFor(*list, index);
    std::optional<RowPart> pushed;
    for (RowPart& part : delegate->Parts(option, index)) {
        if (part.Name == QStringLiteral("Pushed"))
            pushed = std::move(part);
    }
    // Both are asserted, since the part's text and box are read through the optional below.
    ASSERT_TRUE(pushed && pushed->Visible);
    // The row paints the word elided to its box, in the caption's 12-pixel type.
    QFont caption = option.font;
    caption.setPixelSize(12);
    // elidedText returns the text unchanged when it fits and puts an ellipsis in when it does not,
    // so an equal result shows that the box is wide enough for the word.
    EXPECT_EQ(QFontMetrics(caption).elidedText(pushed->Text, Qt::ElideRight, pushed->Rect.width()), QStringLiteral("pushed"));
}

TEST_F(LocalChangesViewTest, ABranchWithoutADefaultBranchShowsNoScopeLine)
{
    // Visible before the rename, so its absence later comes from the rename.
    ASSERT_TRUE(m.Named(QStringLiteral("ScopeLine"))->isVisible());
    // The clone's one branch is renamed, which leaves no default branch to compare with.
    Git({QStringLiteral("branch"), QStringLiteral("-m"), QStringLiteral("topic")});
    Await(Document()->RefreshAsync());
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Local()->HasDefaultBranch());
    EXPECT_FALSE(m.Named(QStringLiteral("ScopeLine"))->isVisible());
    // Without a remote or a default branch the commit made in SetUp counts as unpushed, so the
    // list still has one row.
    EXPECT_EQ(Text(QStringLiteral("CommitsHeading")), QStringLiteral("UNPUSHED · 1"));
    ASSERT_EQ(View()->CommitList()->model()->rowCount(), 1);
    EXPECT_EQ(View()->CommitList()->model()->index(0, 0).data().toString(), QStringLiteral("first"));
}

TEST_F(LocalChangesViewTest, TheAgentHeadingCountsOneOpenNoteUntilItIsResolved)
{
    EXPECT_EQ(AgentHeading(), QStringLiteral("Agent review 0 private notes"));
    EXPECT_FALSE(View()->AgentCard()->findChild<QPushButton*>(QStringLiteral("ResolveNotesButton"))->isVisible());

    // The note is attached to new.txt, so that file is selected first: its comparison supplies the
    // fingerprint, and Settle gives it time to load.
    ASSERT_TRUE(Document()->Files()->Select(QStringLiteral("new.txt")));
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(Document()->Comparison());
    StoredSuggestion note;
    note.Suggestion = ReviewSuggestion{QStringLiteral("n1"), ThreadAnchor{QStringLiteral("new.txt"), ThreadSide::Right, 0, 0},
                                       SuggestionCategory::Nit, QStringLiteral("Say more."), QString(), std::nullopt};
    note.SourceId = QStringLiteral("agent");
    note.SourceName = QStringLiteral("Review Bot");
    note.Local = ContentFingerprint::Of(Document()->Comparison()->Change, Document()->Diff());
    const SuggestionDeliveryReply reply = Document()->TakeSuggestions(
        SuggestionDelivery{IReviewStateStore::LocalKey(m_clone), QStringLiteral("agent"), QStringLiteral("Review Bot"), {note}});
    ASSERT_TRUE(reply.Accepted);
    ASSERT_TRUE(Settle());
    // One note takes the singular, where none took the plural.
    EXPECT_EQ(AgentHeading(), QStringLiteral("Agent review 1 private note"));
    auto* resolve = View()->AgentCard()->findChild<QPushButton*>(QStringLiteral("ResolveNotesButton"));
    ASSERT_TRUE(resolve->isVisible());

    ClickAndSettle(resolve);
    EXPECT_EQ(AgentHeading(), QStringLiteral("Agent review 0 private notes"));
    // The same button pointer is asked again: once the note is resolved the button is hidden and
    // not removed.
    EXPECT_FALSE(resolve->isVisible());
}

} // namespace
} // namespace velmor
