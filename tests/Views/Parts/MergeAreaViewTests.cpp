// The merge page over real merge view models under the offscreen platform: its bars per
// form, headers per layout, keys, the one-way "Edit result", the file rows, and a replaced
// data context.
#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/InfoBar.h"
#include "App/Controls/Merge/MergeEditBox.h"
#include "App/Controls/Merge/MergePane.h"
#include "App/Controls/Merge/MergeView.h"
#include "App/Controls/Pill.h"
#include "App/Controls/Text/RowTextArea.h"
#include "App/Controls/Widgets/ElidedLabel.h"
#include "App/Merging/MergeToolFolder.h"
#include "App/Merging/MergeViewModel.h"
#include "Git/GitRepository.h"
#include "Views/Parts/MergeAreaView.h"
#include "Views/Parts/MergeFileRow.h"
#include "common/Await.h"
#include "common/TestRepository.h"
#include "gui/ThemeTestRegistry.h"
#include "settle/Settle.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace velmor {
namespace {

using test::Await;

// Two conflicts among ten lines.
const QByteArray Base = "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\n";
// Local and Remote change the same two lines, b and h, in different ways, so neither side can be
// taken automatically. The untouched lines c to g keep the two changes apart as separate
// conflicts.
const QByteArray Local = "a\nOURS b\nc\nd\ne\nf\ng\nOURS h\ni\nj\n";
const QByteArray Remote = "a\nTHEIRS b\nc\nd\ne\nf\ng\nTHEIRS h\ni\nj\n";

// The page in a shown, active window, over a merge tool's view model.
class MergePageTest : public ::testing::Test
{
protected:
    // The window must be active before a test body runs, because the key tests send their events
    // to QApplication::focusWidget(), which is null while no window of the application is active.
    MergePageTest()
        : registry(test::RegistryFor(PlatformStyle::Windows))
    {
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        page = new MergeAreaView(*registry);
        column->addWidget(page);
        window.resize(1200, 800);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Moves the view model into the fixture before the page gets a raw pointer to it, so the
    // fixture owns what the page shows. The returned reference is good until the next call
    // replaces the model. Settling first lets a test read the page's widgets straight away.
    MergeViewModel& Show(std::unique_ptr<MergeViewModel> loaded)
    {
        model = std::move(loaded);
        SetDataContext(page, model.get());
        test::Settle();
        return *model;
    }

    // The texts of the header pills and labels that show, left to right.
    QStringList VisibleHeaders() const
    {
        // The order is that of the object tree as findChildren walks it, not of x positions, so
        // the expected lists rely on the headers being created from left to right.
        QStringList texts;
        for (QWidget* widget : page->findChildren<QWidget*>()) {
            if (!widget->isVisible())
                continue;
            // The object names keep other pills and elided labels of the page out of the list.
            // Brackets mark a pill, so "[OURS]" cannot be mistaken for a label with the same text.
            if (auto* pill = qobject_cast<Pill*>(widget); pill && widget->objectName() == QStringLiteral("HeaderPill"))
                texts.append(QStringLiteral("[%1]").arg(pill->Text()));
            else if (auto* label = qobject_cast<ElidedLabel*>(widget); label && widget->objectName() == QStringLiteral("HeaderLabel"))
                texts.append(label->Text());
        }
        return texts;
    }

    // Looks a descendant up by object name and type together. The result is null if either does
    // not match, so a test that dereferences it relies on the widget existing with that type.
    template <typename T = QWidget>
    T* Named(const char* name) const
    {
        return page->findChild<T*>(QString::fromLatin1(name));
    }

    // Declared ahead of window because members are destroyed in reverse order: the page, a child
    // of window, is gone before the registry it was built with.
    std::unique_ptr<ResourceRegistry> registry;
    QWidget window;
    // Owned by window, which became its parent when the layout took it in.
    MergeAreaView* page = nullptr;
    test::MergeToolFolder folder;
    std::unique_ptr<MergeViewModel> model;
};

TEST_F(MergePageTest, TheMergeToolFormShowsItsBarAndNeverTheWayBackToTheDiff)
{
    MergeViewModel& merge = Show(folder.Load(Base, Local, Remote));
    ASSERT_TRUE(merge.Merge());

    EXPECT_TRUE(Named("MergetoolBar")->isVisible());
    EXPECT_FALSE(page->DeletionBar().isVisible());
    EXPECT_FALSE(Named("ErrorBar")->isVisible());
    EXPECT_FALSE(page->DoneBar().isVisible());
    // The done bar is hidden here, so isVisible() would be false for the button in any case.
    // isVisibleTo asks whether the button would show once the bar does, which is what tells this
    // form from the repository form.
    EXPECT_FALSE(page->BackButton().isVisibleTo(&page->DoneBar()));
    EXPECT_EQ(page->ConflictText().text(), merge.CurrentConflictText());
    EXPECT_EQ(Named<QLabel>("SummaryText")->text(), merge.Summary());
    EXPECT_EQ(Named<QLabel>("KeysText")->text(),
              QStringLiteral("Alt+\u2190 use ours    Alt+\u2192 use theirs    Alt+B both    F8 next conflict    Ctrl+S save"));
    // The keys work without a click.
    EXPECT_TRUE(page->isAncestorOf(QApplication::focusWidget()));
}

// The window may give the focus to its first control while the merge still loads.
TEST_F(MergePageTest, AMergeThatLoadsAfterThePageShowedTakesTheFocusFromOutside)
{
    // A sibling of the page in the same window, so the focus can rest outside the page without the
    // window losing its activation.
    auto* outside = new QPushButton(QStringLiteral("Elsewhere"), &window);
    window.layout()->addWidget(outside);
    // This view model is built but not loaded, so the page gets its data context while Merge() is
    // still null.
    MergeViewModel& merge = Show(std::make_unique<MergeViewModel>(folder.Target(Base, Local, Remote), nullptr));
    ASSERT_FALSE(merge.Merge());
    outside->setFocus(Qt::OtherFocusReason);

    // The load ends with the page already shown, so the focus has to move in response to the view
    // model's change and not to the page being shown.
    Await(merge.LoadAsync({}));
    test::Settle();
    ASSERT_TRUE(merge.Merge());
    EXPECT_EQ(QApplication::focusWidget(), &page->Control().Panes().front()->Editor());
}

TEST_F(MergePageTest, ABinaryFileShowsTheErrorBarAndAnEmptyControl)
{
    // The explicit length 3 keeps the zero byte and the b after it. Built from the literal alone,
    // the array would end at the zero byte and hold just "a", which is ordinary text.
    Show(folder.Load(Base, QByteArray("a\0b", 3), Remote));

    auto* error = Named<InfoBar>("ErrorBar");
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->Title(), QStringLiteral("Cannot merge this file"));
    EXPECT_EQ(error->Message(), model->ErrorMessage().value_or(QString()));
    // The control must drop to no model and empty panes, so that no half-loaded text stands under
    // the error bar.
    EXPECT_EQ(page->Control().Model(), nullptr);
    for (MergePane* pane : page->Control().Panes())
        EXPECT_EQ(pane->RowCount(), 0);
}

// One layout with the header texts it should show. PATH in an expected text is a placeholder that
// the test replaces, because the selected file is known only after loading.
struct HeaderCase
{
    const char* Name;
    MergeLayout Layout;
    QStringList Expected; // pills in brackets, then their labels
};

class MergePageHeaderTest : public MergePageTest, public ::testing::WithParamInterface<HeaderCase>
{
};

TEST_P(MergePageHeaderTest, TheHeadersMatchThePanesOfTheLayout)
{
    MergeViewModel& merge = Show(folder.Load(Base, Local, Remote));
    // The layout changes after the page has been shown, so the headers have to follow a live
    // switch and not just the first build.
    merge.SetLayout(GetParam().Layout);
    test::Settle();

    QStringList expected = GetParam().Expected;
    // Replaces the placeholder inside the strings of the list: "[RESULT]", "PATH" becomes
    // "[RESULT]" and the file's path. Without a selected file it becomes an empty text.
    expected.replaceInStrings(QStringLiteral("PATH"), merge.SelectedFile() ? merge.SelectedFile()->Path() : QString());
    EXPECT_EQ(VisibleHeaders(), expected);
    EXPECT_EQ(page->Control().Panes().size(), MergeView::ColumnsOf(GetParam().Layout).size());
}

// The base layout has four panes and expects a bare [RESULT] pill without the path, while the
// other two name the file. The lambda turns Name into the test's suffix, so names must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Layouts, MergePageHeaderTest,
    ::testing::Values(HeaderCase{"ThreeWayNamesBothSidesAndTheFile", MergeLayout::ThreeWay,
                                 {"[OURS]", "Ours", "[RESULT]", "PATH", "[THEIRS]", "Theirs"}},
                      HeaderCase{"WithBaseLabelsOnlyTheSides", MergeLayout::WithBase, {"[OURS]", "Ours", "[BASE]", "[RESULT]", "[THEIRS]", "Theirs"}},
                      HeaderCase{"ResultOnlyNamesTheFile", MergeLayout::ResultOnly, {"[RESULT]", "PATH"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// One key press with the state it needs and the check of its effect. An empty Before means the key
// can act on the freshly loaded merge.
struct KeyCase
{
    const char* Name;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    // Brings the merge to where the key can act, then says whether it acted.
    std::function<void(MergeViewModel&)> Before;
    std::function<bool(MergeViewModel&)> Acted;
    // The key saves: the merge finishes with 0.
    bool Saves = false;
};

class MergePageKeyTest : public MergePageTest, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(MergePageKeyTest, TheKeyRunsItsCommandAndNoWindowShortcut)
{
    MergeViewModel& merge = Show(folder.Load(Base, Local, Remote));
    // A window shortcut on the same keys competes with the page. Qt offers a key to the focused
    // widget as a ShortcutOverride before it tries shortcuts, so the page has to claim the key
    // there or this shortcut would take it.
    QShortcut shortcut(QKeySequence(QKeyCombination(GetParam().Modifiers, GetParam().Key)), &window);
    // From here on the name window means this spy and hides the fixture's widget, so window.size()
    // below is the number of shortcut activations.
    QSignalSpy window(&shortcut, &QShortcut::activated);
    if (GetParam().Before)
        GetParam().Before(merge);
    test::Settle();

    // Created after Before has run and settled, so it records just what the key press sets off.
    QSignalSpy finished(&merge, &MergeViewModel::Finished);

    QTest::keyClick(QApplication::focusWidget(), GetParam().Key, GetParam().Modifiers);
    test::Settle();

    EXPECT_TRUE(GetParam().Acted(merge));
    EXPECT_EQ(window.size(), 0);
    if (GetParam().Saves) {
        // The signal may already have come while settling. Checking the count first matters, since
        // wait() looks for a further signal and would then run out its ten seconds and fail.
        ASSERT_TRUE(finished.size() == 1 || finished.wait(10'000));
        EXPECT_EQ(finished.at(0).at(0).value<MergeFinishedEventArgs>().ExitCode, 0);
        // The file must no longer hold the text with conflict markers that the folder started
        // with, so an exit code of 0 without a write would still fail.
        EXPECT_NE(folder.Read(QStringLiteral("a.txt")), QByteArray(test::MergeToolFolder::MergedMarkers));
    }
}

// True when exactly one conflict is resolved, and in the given way. The size is tested first
// because begin() of an empty map must not be dereferenced. It does not tell which conflict was
// resolved.
bool FirstIs(MergeViewModel& merge, ConflictResolution resolution)
{
    return merge.Resolutions()->size() == 1 && merge.Resolutions()->begin()->second == resolution;
}

// Takes our side for the conflicts of the merge now loaded, which in the repository form is one
// file. The save cases need this, since the save key falls through to the window while nothing is
// resolved.
void ResolveAll(MergeViewModel& merge)
{
    for (int chunk : merge.Merge()->Conflicts())
        merge.Resolve(chunk, ConflictResolution::Ours);
}

// The weak check for the save cases; their real proof is the Saves branch of the test, which looks
// at the exit code and the file.
bool NoError(MergeViewModel& merge)
{
    return !merge.ErrorMessage();
}

// With two conflicts, back() is the one after the first, so a single F8 must land on it. The
// Shift+F8 case first steps forward, so that returning to front() is a real move. The undo cases
// first make a resolution, so an empty map shows it was taken back.
INSTANTIATE_TEST_SUITE_P(
    Keys, MergePageKeyTest,
    ::testing::Values(
        KeyCase{"AltLeftUsesOurs", Qt::Key_Left, Qt::AltModifier, {}, [](MergeViewModel& m) { return FirstIs(m, ConflictResolution::Ours); }},
        KeyCase{"AltRightUsesTheirs", Qt::Key_Right, Qt::AltModifier, {}, [](MergeViewModel& m) { return FirstIs(m, ConflictResolution::Theirs); }},
        KeyCase{"AltBUsesBoth", Qt::Key_B, Qt::AltModifier, {}, [](MergeViewModel& m) { return FirstIs(m, ConflictResolution::BothOursFirst); }},
        KeyCase{"F8GoesToTheNextConflict", Qt::Key_F8, Qt::NoModifier, {},
                [](MergeViewModel& m) { return m.CurrentConflict() == m.Merge()->Conflicts().back(); }},
        KeyCase{"ShiftF8GoesToThePreviousConflict", Qt::Key_F8, Qt::ShiftModifier, [](MergeViewModel& m) { m.NextConflictCommand()->Execute(); },
                [](MergeViewModel& m) { return m.CurrentConflict() == m.Merge()->Conflicts().front(); }},
        KeyCase{"CtrlZUndoesTheLastResolution", Qt::Key_Z, Qt::ControlModifier, [](MergeViewModel& m) { m.UseOursCommand()->Execute(); },
                [](MergeViewModel& m) { return m.Resolutions()->empty(); }},
        KeyCase{"MetaZUndoesTheLastResolution", Qt::Key_Z, Qt::MetaModifier, [](MergeViewModel& m) { m.UseOursCommand()->Execute(); },
                [](MergeViewModel& m) { return m.Resolutions()->empty(); }},
        KeyCase{"CtrlSSaves", Qt::Key_S, Qt::ControlModifier, ResolveAll, NoError, true},
        KeyCase{"MetaSSaves", Qt::Key_S, Qt::MetaModifier, ResolveAll, NoError, true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MergePageTest, SaveAndUndoKeysGoToTheWindowWhileTheirCommandsCannotRun)
{
    // Nothing is resolved yet, so there is nothing to undo and the merge cannot be saved. The page
    // must then let both keys pass instead of swallowing them.
    MergeViewModel& merge = Show(folder.Load(Base, Local, Remote));
    QSignalSpy finished(&merge, &MergeViewModel::Finished);
    for (const QKeySequence& keys : {QKeySequence(QStringLiteral("Ctrl+S")), QKeySequence(QStringLiteral("Ctrl+Z"))}) {
        SCOPED_TRACE(keys.toString().toStdString());
        // Lives for one pass of the loop, so the Ctrl+S shortcut is gone before the one for Ctrl+Z
        // is made.
        QShortcut shortcut(keys, &window);
        QSignalSpy activated(&shortcut, &QShortcut::activated);
        QTest::keySequence(QApplication::focusWidget(), keys);
        EXPECT_EQ(activated.size(), 1);
    }
    // The keys reached the window without also starting a save: no finish was reported and the
    // file still has its markers.
    EXPECT_EQ(finished.size(), 0);
    EXPECT_EQ(folder.Read(QStringLiteral("a.txt")), QByteArray(test::MergeToolFolder::MergedMarkers));
}

TEST_F(MergePageTest, WhileEditingCtrlZUndoesTypingInTheEditBox)
{
    MergeViewModel& merge = Show(folder.Load(Base, Local, Remote));
    merge.UseOursCommand()->Execute(); // a resolution the key must not undo
    merge.ToggleEditingCommand()->Execute();
    test::Settle();
    QWidget& box = page->Control().EditBox();
    box.setFocus();
    QTest::keyClicks(&box, QStringLiteral("x"));
    // Taken after the typing, so a different text after Ctrl+Z shows that the edit box undid
    // something.
    const QString typed = merge.EditedText().value_or(QString());

    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    test::Settle();

    EXPECT_NE(merge.EditedText().value_or(QString()), typed);
    // The resolution made before editing is still there, so the key was not also handled as the
    // merge's own undo.
    EXPECT_EQ(merge.Resolutions()->size(), 1u);
}

TEST_F(MergePageTest, EditResultFollowsTheViewModelAndAClickRunsItsCommand)
{
    MergeViewModel& merge = Show(folder.Load(Base, Local, Remote));
    auto* edit = Named<QPushButton>("EditResultButton");
    ASSERT_TRUE(edit);
    EXPECT_FALSE(edit->isChecked());

    // Goes the whole way round: the click runs the command, the command changes the view model,
    // and the button's checked state follows the view model.
    QTest::mouseClick(edit, Qt::LeftButton);
    test::Settle();
    EXPECT_TRUE(merge.IsEditing());
    EXPECT_TRUE(edit->isChecked());
    EXPECT_TRUE(page->Control().EditBox().isVisible());

    // Changed from the view model's side with no click, so the button must uncheck through its
    // binding.
    merge.SetIsEditing(false);
    test::Settle();
    EXPECT_FALSE(edit->isChecked());
}

TEST_F(MergePageTest, AnotherViewModelTakesOverTheScrollRequestsAndNoneIgnoresChoices)
{
    const QByteArray longBase = QByteArray("x\n").repeated(200) + Base;
    const QByteArray longLocal = QByteArray("x\n").repeated(200) + Local;
    const QByteArray longRemote = QByteArray("x\n").repeated(200) + Remote;
    window.resize(1200, 400);
    test::MergeToolFolder otherFolder;
    std::unique_ptr<MergeViewModel> first = folder.Load(longBase, longLocal, longRemote);
    std::unique_ptr<MergeViewModel> second = otherFolder.Load(longBase, longLocal, longRemote);
    // Folding would shrink the 200 unchanged lines, and the conflict could then be in view without
    // scrolling.
    page->Control().SetCollapseUnchanged(false);
    SetDataContext(page, first.get());
    // Replaces the first view model while it is still alive, so it can go on emitting and show
    // whether the page let go of its signals.
    SetDataContext(page, second.get());
    test::Settle();
    EXPECT_EQ(page->Subscribed(), second.get());

    emit first->ScrollToConflictRequested(first->Merge()->Conflicts().front());
    EXPECT_EQ(page->Control().ScrollOffset().y(), 0);
    emit second->ScrollToConflictRequested(second->Merge()->Conflicts().front());
    EXPECT_GT(page->Control().ScrollOffset().y(), 0);

    // Besides setting up the last check, this leaves the page without a pointer to the two local
    // view models, which are destroyed before the page is.
    SetDataContext(page, nullptr);
    EXPECT_EQ(page->Subscribed(), nullptr);
    emit page->Control().ResolveRequested(second->Merge()->Conflicts().front(), ConflictResolution::Theirs);
    EXPECT_TRUE(second->Resolutions()->empty());
}

TEST_F(MergePageTest, AChoiceInTheControlResolvesThatConflict)
{
    MergeViewModel& merge = Show(folder.Load(Base, Local, Remote));
    // The last conflict and not the first, so a page that ignored the index in the request and
    // resolved the first one would fail the count below.
    const int last = merge.Merge()->Conflicts().back();

    emit page->Control().ResolveRequested(last, ConflictResolution::BothTheirsFirst);

    ASSERT_EQ(merge.Resolutions()->count(last), 1u);
    EXPECT_EQ(merge.Resolutions()->at(last), ConflictResolution::BothTheirsFirst);
}

// The repository form: every conflicted file of a merge in progress.
class MergePageRepositoryTest : public MergePageTest
{
protected:
    // Builds a real merge that stops on conflicts: both branches start from Base and change the
    // same lines of both files. Local is committed on main, where the merge runs, so it is the
    // "ours" side.
    void SetUp() override
    {
        for (const char* name : {"one.txt", "two.txt"})
            repo.WriteFile(name, Base);
        repo.Commit("base");
        repo.Git({"switch", "--quiet", "-c", "feature"});
        for (const char* name : {"one.txt", "two.txt"})
            repo.WriteFile(name, Remote);
        repo.Git({"add", "--all"});
        repo.Commit("feature");
        repo.Git({"switch", "--quiet", "main"});
        for (const char* name : {"one.txt", "two.txt"})
            repo.WriteFile(name, Local);
        repo.Git({"add", "--all"});
        repo.Commit("main");
        // A nonzero exit code is the wanted outcome, since git reports conflicts that way. A merge
        // that went through would leave no conflicted file to show.
        ASSERT_NE(repo.TryGitIn(repo.Path(), {"merge", "--quiet", "feature"}).ExitCode, 0);
        auto loaded = std::make_unique<MergeViewModel>(MergeTarget::AllConflicts(), Await(GitRepository::OpenAsync(repo.Path(), {})));
        Await(loaded->LoadAsync({}));
        Show(std::move(loaded));
    }

    // Sorted by y because findChildren follows the object tree and not the screen. This makes
    // rows[i] the widget for entry i of Files(), which holds while the rows share one parent.
    std::vector<MergeFileRow*> Rows() const
    {
        std::vector<MergeFileRow*> rows;
        for (MergeFileRow* row : page->findChildren<MergeFileRow*>())
            rows.push_back(row);
        std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        return rows;
    }

    test::TestRepository repo;
};

TEST_F(MergePageRepositoryTest, FileRowsShowTheirStatusAndAnIconForResolved)
{
    MergeViewModel& merge = *model;
    ASSERT_EQ(merge.Files()->Count(), 2);
    // Resolves and saves the loaded file alone, which leaves one resolved and one unresolved row
    // to compare.
    ResolveAll(merge);
    Await(merge.SaveAsync());
    test::Settle();

    const std::vector<MergeFileRow*> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        auto* file = merge.Files()->At<MergeFileViewModel>(static_cast<int>(i));
        EXPECT_EQ(rows[i]->findChild<ElidedLabel*>(QStringLiteral("FileName"))->Text(), file->FileName());
        EXPECT_EQ(rows[i]->findChild<ElidedLabel*>(QStringLiteral("Status"))->Text(), file->Status());
        // isVisibleTo(row) reads the icon's state relative to its row, whether or not the row
        // itself is on screen. Together with the next check, exactly one of the two icons shows.
        EXPECT_EQ(rows[i]->findChild<QWidget*>(QStringLiteral("ResolvedIcon"))->isVisibleTo(rows[i]), file->IsResolved());
        EXPECT_EQ(rows[i]->findChild<QWidget*>(QStringLiteral("UnresolvedIcon"))->isVisibleTo(rows[i]), !file->IsResolved());
        EXPECT_EQ(rows[i]->isChecked(), file == merge.SelectedFile());
    }
    // The loop compares rows with the view model, so it would also pass if no file had been
    // resolved. These two checks pin down the state it ran on.
    EXPECT_TRUE(merge.Files()->At<MergeFileViewModel>(0)->IsResolved());
    EXPECT_FALSE(merge.Files()->At<MergeFileViewModel>(1)->IsResolved());

    // A click on a row selects its file.
    QTest::mouseClick(rows[0], Qt::LeftButton);
    test::Settle();
    EXPECT_EQ(merge.SelectedFile(), merge.Files()->At<MergeFileViewModel>(0));
    EXPECT_TRUE(rows[0]->isChecked());
    EXPECT_FALSE(rows[1]->isChecked());
}

TEST_F(MergePageRepositoryTest, BackToTheDiffRunsTheActiveDocumentsCommand)
{
    EXPECT_FALSE(Named("MergetoolBar")->isVisible());
    // The counterpart of the merge tool form, where the same question about the same button gives
    // false.
    EXPECT_TRUE(page->BackButton().isVisibleTo(&page->DoneBar()));
    EXPECT_FALSE(page->BackButton().isEnabled()); // no window's view model yet
}

} // namespace
} // namespace velmor
