// The main window's keyboard routing over real view models and clones: which command a
// key runs, never while the user types, the key bindings before and after the model, and
// the status bar's hints.
#include "MainWindowHarness.h"

#include "App/Commands/CommandCatalog.h"
#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Diff/DiffView.h"
#include "App/Controls/Text/RowTextArea.h"
#include "App/Settings/JsonSettingsStore.h"
#include "App/Ui/Command.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/LocalChangesViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "Foundation/EnumNames.h"
#include "Git/GitRepositoryFactory.h"
#include "Views/MainWindow.h"
#include "Views/Parts/CompareBarView.h"
#include "Views/Parts/DiffAreaView.h"
#include "Views/Parts/StatusBarView.h"
#include "Views/Shell/IShellView.h"
#include "common/settle/Settle.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <set>

namespace velmor {
namespace {

using test::MainWindowHarness;
using test::Settle;

// Runs keys against a window on a clone with several changed files. Each test calls OpenLocal
// first, since the other helpers need the window it opens, and then puts the focus in a diff pane
// or a text box to choose how the next key is routed.
class MainWindowKeysTest : public testing::Test
{
protected:
    // Opens a clone whose a.txt and b.txt have unstaged changes; with `stagedC`, c.txt is
    // also added to the index.
    DocumentViewModel& OpenLocal(bool stagedC = false)
    {
        clone = m.NewClone(QStringLiteral("keys"));
        // a.txt: two changes far apart, so that there is a next change below the first.
        QByteArray lines;
        for (int line = 0; line < 300; ++line)
            lines += "line " + QByteArray::number(line) + (line == 100 || line == 250 ? " changed\n" : "\n");
        QFile a(QDir(clone).filePath(QStringLiteral("a.txt")));
        EXPECT_TRUE(a.open(QIODevice::WriteOnly));
        a.write(lines);
        a.close();
        // Both files start untracked. b.txt is then committed and appended to, which makes it a
        // tracked file with an unstaged change, while c.txt stays untracked unless it is staged
        // below.
        for (const char* name : {"b.txt", "c.txt"}) {
            QFile file(QDir(clone).filePath(QString::fromLatin1(name)));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("new\n");
        }
        m.Repository.GitIn(clone, {QStringLiteral("add"), QStringLiteral("b.txt")});
        m.Repository.GitIn(clone, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("b")});
        QFile b(QDir(clone).filePath(QStringLiteral("b.txt")));
        EXPECT_TRUE(b.open(QIODevice::Append));
        b.write("more\n");
        b.close();
        if (stagedC)
            m.Repository.GitIn(clone, {QStringLiteral("add"), QStringLiteral("c.txt")});
        m.Open(clone);
        // Focus and key routing depend on the window being active, so the tests may not start
        // before it is.
        m.Window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m.Window.get()));
        DocumentViewModel* document = m.Model->ActiveDocument();
        // The first file's diff loads in the background. Tests count on starting at a.txt, for
        // example to see J move on to b.txt.
        EXPECT_TRUE(QTest::qWaitFor([document] { return document->DiffPath() == QStringLiteral("a.txt"); }, 30000));
        Settle();
        return *document;
    }

    DiffView& Diff() const { return *m.Window->Shell()->DiffAreaPart()->DiffView(); }

    // Gives the first diff pane the focus, as a click would.
    QWidget* DiffFocus() const
    {
        QWidget* editor = &Diff().Panes().front()->Editor();
        editor->setFocus();
        return editor;
    }

    // Puts the focus in a box that takes text, the counterpart of DiffFocus for the cases where
    // the user is typing.
    QLineEdit* FilterFocus() const
    {
        auto* filter = m.Named<QLineEdit>(QStringLiteral("TitleFilterBox"));
        filter->setFocus();
        return filter;
    }

    // Asks git itself, so a commit counts once it is in the repository, whatever the view models
    // report.
    int CommitCount() const
    {
        return m.Repository.GitIn(clone, {QStringLiteral("rev-list"), QStringLiteral("--count"), QStringLiteral("HEAD")}).trimmed().toInt();
    }

    QStringList Hints() const { return m.Window->Shell()->StatusBarPart()->Hints(); }

    MainWindowHarness m;
    QString clone;
};

// The same key is sent twice, first into the commit message and then into the diff. The second
// half shows that J does move to the next file, so the unchanged path in the first half is due to
// the typing.
TEST_F(MainWindowKeysTest, APlainKeyInATextBoxTypesAndRunsNothing)
{
    DocumentViewModel& document = OpenLocal();
    auto* message = m.Named<QPlainTextEdit>(QStringLiteral("MessageBox"));
    ASSERT_NE(message, nullptr);
    message->setFocus();
    ASSERT_TRUE(m.Window->IsTyping());
    QTest::keyClick(message, Qt::Key_J);
    Settle();
    EXPECT_EQ(message->toPlainText(), QStringLiteral("j"));
    EXPECT_EQ(document.DiffPath(), QStringLiteral("a.txt"));

    QTest::keyClick(DiffFocus(), Qt::Key_J);
    EXPECT_FALSE(m.Window->IsTyping());
    EXPECT_TRUE(QTest::qWaitFor([&document] { return document.DiffPath() == QStringLiteral("b.txt"); }, 30000));
    // Still a single "j": the key sent to the diff did not reach the message box.
    EXPECT_EQ(message->toPlainText(), QStringLiteral("j"));
}

// Puts one widget of each kind into the window, focuses it and compares IsTyping with the table.
// What counts is whether the box accepts text at the moment, so read-only editors and a combo box
// that just offers a list are not typing.
TEST(MainWindowTypingTest, TheFocusInABoxThatTakesTextIsTyping)
{
    MainWindowHarness m;
    m.Open(std::nullopt);
    m.Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m.Window.get()));
    struct Case
    {
        const char* Name;
        std::function<QWidget*()> Make;
        bool Typing;
    };
    // Generic over the box's type, because QPlainTextEdit and QTextEdit share no base class that
    // has setReadOnly. It hands back the same pointer, so it can wrap the new expression in the
    // table.
    const auto readOnly = [](auto* box) {
        box->setReadOnly(true);
        return box;
    };
    const auto combo = [](bool editable) {
        auto* box = new QComboBox;
        box->setEditable(editable);
        return box;
    };
    const Case cases[] = {
        {"line edit", [] { return new QLineEdit; }, true},
        {"spin box", [] { return new QSpinBox; }, true},
        {"editable combo box", [&] { return combo(true); }, true},
        {"plain combo box", [&] { return combo(false); }, false},
        {"plain text edit", [] { return new QPlainTextEdit; }, true},
        {"read-only plain text edit", [&] { return readOnly(new QPlainTextEdit); }, false},
        {"rich text edit", [] { return new QTextEdit; }, true},
        {"read-only rich text edit", [&] { return readOnly(new QTextEdit); }, false},
        {"button", [] { return new QPushButton; }, false},
    };
    for (const Case& c : cases) {
        // The window becomes the parent, but the box is deleted at the end of each round and takes
        // itself out of the window, so it is not deleted twice and does not keep the focus from
        // the next case.
        std::unique_ptr<QWidget> box(c.Make());
        box->setParent(m.Window.get());
        // Setting a parent hides a widget, and a hidden one cannot take the focus, so it has to be
        // shown before setFocus.
        box->show();
        box->setFocus();
        // An editable combo box hands the focus to its line edit.
        EXPECT_TRUE(QTest::qWaitFor([&box] { return box->hasFocus() || box->isAncestorOf(QApplication::focusWidget()); }, 5000)) << c.Name;
        EXPECT_EQ(m.Window->IsTyping(), c.Typing) << c.Name;
    }
}

// Each row sets a staging mode and a place for the focus, sends Ctrl+S or Ctrl+U and compares the
// action the diff asks for. A row passes with nullopt when no request came. In the two typing rows
// the mode would allow the action, so the focus alone holds it back.
TEST_F(MainWindowKeysTest, StagingKeysFollowTheStagingModeAndNeverRunWhileTyping)
{
    OpenLocal();
    struct Case
    {
        const char* Name;
        DiffStagingMode Mode;
        bool Typing;
        Qt::Key Key;
        std::optional<StagingAction> Expected;
    };
    const Case cases[] = {
        {"stage hunk while unstaged changes show", DiffStagingMode::Unstaged, false, Qt::Key_S, StagingAction::Stage},
        {"unstage hunk while unstaged changes show", DiffStagingMode::Unstaged, false, Qt::Key_U, std::nullopt},
        {"unstage hunk while staged changes show", DiffStagingMode::Staged, false, Qt::Key_U, StagingAction::Unstage},
        {"stage hunk while staged changes show", DiffStagingMode::Staged, false, Qt::Key_S, std::nullopt},
        {"stage hunk without staging", DiffStagingMode::None, false, Qt::Key_S, std::nullopt},
        {"unstage hunk without staging", DiffStagingMode::None, false, Qt::Key_U, std::nullopt},
        {"stage hunk while typing", DiffStagingMode::Unstaged, true, Qt::Key_S, std::nullopt},
        {"unstage hunk while typing", DiffStagingMode::Staged, true, Qt::Key_U, std::nullopt},
    };
    for (const Case& c : cases) {
        QWidget* target = c.Typing ? FilterFocus() : DiffFocus();
        // The mode is set on the view directly, so the rows need no staged or unstaged version of
        // the file to be loaded.
        Diff().SetStagingMode(c.Mode);
        // Fresh for each row, so a request from one row cannot pass for the result of the next.
        std::optional<StagingAction> requested;
        const QMetaObject::Connection spy = QObject::connect(&Diff(), &DiffView::StagingRequested, &Diff(),
                                                             [&requested](const LineSelection&, StagingAction action) { requested = action; });
        QTest::keyClick(target, c.Key, Qt::ControlModifier);
        // The handler writes to a local of this round through a reference, so it must be gone
        // before the round ends. Because it goes right after the key, a request has to be made
        // while keyClick runs to be seen.
        QObject::disconnect(spy);
        EXPECT_EQ(requested, c.Expected) << c.Name;
        Settle();
    }
}

// Commits by key in three steps: ready on the local changes, blocked while the tab shows a commit,
// and working again once the source is back. The hints are compared at each step, as they depend
// on the same kind of document.
TEST_F(MainWindowKeysTest, CommitKeysRunOnlyOnALocalChangesDocumentAndHintsFollowIt)
{
    // c.txt is staged here, because a commit needs something in the index as well as a message.
    DocumentViewModel& document = OpenLocal(true);
    const QStringList localHints = CommandCatalog::Hints(PlatformStyle::Windows, CommandCatalog::LocalHints());
    const QStringList reviewHints = CommandCatalog::Hints(PlatformStyle::Windows, CommandCatalog::ReviewHints());
    EXPECT_EQ(Hints(), localHints);
    LocalChangesViewModel* local = document.Local();
    ASSERT_NE(local, nullptr);
    local->SetMessage(QStringLiteral("Add c"));
    // The command becomes available once the panel has caught up with the staged file and the
    // message, which may take a while.
    ASSERT_TRUE(QTest::qWaitFor([local] { return local->CommitCommand()->CanExecute(); }, 30000));
    const int commits = CommitCount();

    // A commit shown in the tab: its local panel could still commit, the keys do not.
    document.SetSource(ChangeSource::Commit(QStringLiteral("HEAD")));
    Settle();
    ASSERT_FALSE(document.IsLocal());
    // Asserted so that the checks below mean something: the panel itself is still willing to
    // commit, and it is the window that refuses.
    ASSERT_TRUE(local->CommitCommand()->CanExecute());
    EXPECT_EQ(Hints(), reviewHints);
    for (const AppCommandId id : {AppCommandId::UndoDiscard, AppCommandId::Commit, AppCommandId::CommitAndPush})
        EXPECT_FALSE(m.Window->CommandFor(id)->CanExecute()) << EnumName(id).toStdString();
    // Sends the real key as well, since a disabled command alone would not show that no other
    // route leads to a commit.
    QTest::keyClick(DiffFocus(), Qt::Key_Return, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(CommitCount(), commits);

    document.SetSource(ChangeSource::Unstaged());
    Settle();
    EXPECT_EQ(Hints(), localHints);
    ASSERT_TRUE(QTest::qWaitFor([local] { return local->CommitCommand()->CanExecute(); }, 30000));
    QTest::keyClick(DiffFocus(), Qt::Key_Return, Qt::ControlModifier);
    // The commit runs on after the key returns, so the count is polled. Exactly one more than
    // before is expected, which also rules out that the blocked key was merely late.
    EXPECT_TRUE(QTest::qWaitFor([&] { return CommitCount() == commits + 1; }, 30000));
}

// Calls OnKeyDown directly and checks its answer: true when the window used the key, false when
// the key is left for others. The window's own commands count as handled even without a document,
// while those of the document do not.
TEST(MainWindowPlainKeysTest, APlainKeyWhoseCommandCannotRunIsLeftUnhandled)
{
    // A window over a model without tabs yet: the document's commands cannot run.
    MainWindowHarness m;
    // Built by hand because the harness would also show the window and settle. The harness lends
    // just its data folder and clock here. The model is declared before the window so that it
    // outlives it.
    MainWindowViewModel model(LaunchOptions::Default(), std::make_shared<GitRepositoryFactory>(),
                              std::make_shared<JsonSettingsStore>(m.Data.path()), nullptr, nullptr, m.Time);
    const std::unique_ptr<MainWindow> window = MainWindow::Create(model, m.Time.get(), PlatformStyle::Windows);
    ASSERT_EQ(model.ActiveDocument(), nullptr);
    struct Case
    {
        const char* Name;
        Qt::Key Key;
        bool Handled;
    };
    const Case cases[] = {
        {"next change, the window's own", Qt::Key_BracketRight, true},
        {"comment, the window's own", Qt::Key_C, true},
        {"next file, without a document", Qt::Key_J, false},
        {"mark viewed, without a document", Qt::Key_V, false},
        {"a letter of no shortcut", Qt::Key_Q, false},
    };
    for (const Case& c : cases) {
        // The key code of a letter is its capital, so the text is lowered to what a press without
        // Shift types: Key_J gives "j", and the bracket stays "]".
        QKeyEvent press(QEvent::KeyPress, c.Key, Qt::NoModifier, QString(QChar(c.Key).toLower()));
        EXPECT_EQ(window->OnKeyDown(press), c.Handled) << c.Name;
    }
}

// Gathers the ids into a set, so a command bound to several gestures counts once and the order of
// the bindings does not matter.
std::set<AppCommandId> BoundIds(const MainWindow& window)
{
    std::set<AppCommandId> ids;
    for (const MainWindow::KeyBinding& binding : window.KeyBindings())
        ids.insert(binding.Id);
    return ids;
}

TEST(MainWindowShortcutsTest, OnlyTheWindowsOwnCommandsAreBoundBeforeTheModelAndEveryRoutedOneAfter)
{
    MainWindowHarness m;
    using Id = AppCommandId;
    {
        // A window made without a model, in a scope of its own so that it is gone before the
        // harness opens the real one.
        MainWindow bare;
        std::set<Id> routed;
        // Goes through the whole catalogue and keeps the commands the window can already supply,
        // so a newly routed one makes the comparison below fail.
        for (const AppShortcut& shortcut : CommandCatalog::For(PlatformStyle::Windows)) {
            if (bare.CommandFor(shortcut.Id))
                routed.insert(shortcut.Id);
        }
        EXPECT_EQ(routed, (std::set<Id>{Id::NextChange, Id::PreviousChange, Id::Comment, Id::StageHunk, Id::UnstageHunk}));
        // The comment's only gesture is a plain letter, which is not a binding.
        EXPECT_EQ(BoundIds(bare), (std::set<Id>{Id::NextChange, Id::PreviousChange, Id::StageHunk, Id::UnstageHunk}));
    }
    m.Open(m.NewClone(QStringLiteral("one")));
    // The expected set comes from the catalogue, so a new shortcut is expected to be bound unless
    // one of the exceptions below applies.
    std::set<Id> expected;
    for (const AppShortcut& shortcut : CommandCatalog::For(PlatformStyle::Windows)) {
        // A range over the enum's order: an id placed between PostComment and ItalicText is taken
        // for one of the composer's and is not expected among the window's bindings.
        const bool composer = shortcut.Id >= Id::PostComment && shortcut.Id <= Id::ItalicText;
        // property() gives an invalid value for a name the model does not have, so the settings
        // command is expected as soon as the model offers it.
        const bool settings = shortcut.Id == Id::OpenSettings && !m.Model->property("OpenSettingsCommand").isValid();
        // A shortcut whose gestures are all plain keys has no modified gesture and so no binding;
        // such keys go through OnKeyDown.
        if (!composer && !settings && !shortcut.ModifiedGestures().empty())
            expected.insert(shortcut.Id);
    }
    EXPECT_EQ(BoundIds(*m.Window), expected);
}

TEST(MainWindowShortcutsTest, OpeningSetsTheCompareBarsTipsForTheLook)
{
    // The look handed to Open overrides the harness's Windows default. Each harness searches under
    // its own window, so two open at once do not disturb the count in Named.
    MainWindowHarness m;
    m.Open(std::nullopt, PlatformStyle::Kde);
    EXPECT_EQ(m.Named<QPushButton>(QStringLiteral("NextChangeButton"))->toolTip(), QStringLiteral("Next change (Ctrl+])"));
    MainWindowHarness mac;
    mac.Open(std::nullopt, PlatformStyle::Mac);
    EXPECT_EQ(mac.Named<QPushButton>(QStringLiteral("NextChangeButton"))->toolTip(), QStringLiteral("Next change (])"));
}

TEST_F(MainWindowKeysTest, ARevealRunsOnlyOncePendingWorkIsDone)
{
    OpenLocal();
    ASSERT_EQ(Diff().ScrollOffset().y(), 0);
    emit m.Model->RevealRequested(1, 280);
    // Directly after the signal nothing has scrolled yet, so the reveal is put off rather than run
    // inside the emit. Settling lets it run, and the offset then grows.
    EXPECT_EQ(Diff().ScrollOffset().y(), 0);
    Settle();
    EXPECT_GT(Diff().ScrollOffset().y(), 0);
}

} // namespace
} // namespace velmor
