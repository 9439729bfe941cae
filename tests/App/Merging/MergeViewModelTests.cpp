// Choosing, navigating, undoing and editing, on merges of small files handed over as
// git's merge tool does, without a repository.
#include "MergeToolFolder.h"

#include "App/Ui/AsyncRelayCommand.h"
#include "common/Printers.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::MergeToolFolder;
using test::Notifications;

// Conflicts at chunks 1, 3 and 5 (lines b, d and f changed differently on each side).
const QByteArray ThreeConflictsBase = "a\nb\nc\nd\ne\nf\ng\n";
const QByteArray ThreeConflictsOurs = "a\nB1\nc\nD1\ne\nF1\ng\n";
const QByteArray ThreeConflictsTheirs = "a\nB2\nc\nD2\ne\nF2\ng\n";

// Each test gets a newly loaded merge with conflicts at chunks 1, 3 and 5, opened on chunk 1. The
// folder is declared before the model, so it outlives it.
class MergeViewModelConflicts : public testing::Test
{
protected:
    void SetUp() override
    {
        m_model = m_folder.Load(ThreeConflictsBase, ThreeConflictsOurs, ThreeConflictsTheirs);
        // Connected after Load, so a scroll request made during loading would not be recorded;
        // tests see requests from here on.
        QObject::connect(m_model.get(), &MergeViewModel::ScrollToConflictRequested, [this](int chunk) { m_scrolls.append(chunk); });
    }

    void Run(Command* command) { command->Execute(); }
    // Steps forward until the wanted chunk is current. The chunk must be one that holds a
    // conflict: from 1 the steps run 3, 5, 1 and so on, so GoTo(2) would loop for ever.
    void GoTo(int chunk)
    {
        while (m_model->CurrentConflict() != chunk)
            Run(m_model->NextConflictCommand());
        // Drops the scrolls caused by getting there, so that a test can compare the list with what
        // its own step asked for.
        m_scrolls.clear();
    }

    MergeToolFolder m_folder;
    std::unique_ptr<MergeViewModel> m_model;
    QList<int> m_scrolls;
};

TEST_F(MergeViewModelConflicts, OpensOnTheFirstConflictWithItsCounters)
{
    EXPECT_EQ(m_model->Merge()->Conflicts(), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(m_model->CurrentConflict(), 1);
    EXPECT_EQ(m_model->CurrentConflictText(), "Conflict 1 of 3");
    EXPECT_EQ(m_model->Summary(), "0 of 3 conflicts resolved");
    EXPECT_EQ(m_model->SelectedFile()->Path(), "a.txt");
    EXPECT_EQ(m_model->SelectedFile()->Status(), "3 conflicts left");
    EXPECT_EQ(m_model->OursLabel(), "Ours");
    EXPECT_EQ(m_model->TheirsLabel(), "Theirs");
    EXPECT_EQ(m_model->AbortText(), "Abort merge");
    // Saving is blocked because three conflicts are open and the text is not being edited; undo is
    // blocked because no choice has been made yet.
    EXPECT_FALSE(m_model->SaveCommand()->CanExecute());
    EXPECT_FALSE(m_model->UndoCommand()->CanExecute());
    EXPECT_FALSE(m_model->DeleteFileCommand()->CanExecute());
}

TEST_F(MergeViewModelConflicts, NavigationWrapsAtBothEndsAndAsksToScroll)
{
    // Going from 1 to 5 passes 3, and those two scrolls are cleared. Next then wraps from the last
    // conflict to 1 and Previous wraps back to 5, which leaves exactly {1, 5}.
    GoTo(5);
    Run(m_model->NextConflictCommand());
    EXPECT_EQ(m_model->CurrentConflict(), 1);
    Run(m_model->PreviousConflictCommand());
    EXPECT_EQ(m_model->CurrentConflict(), 5);
    EXPECT_EQ(m_model->CurrentConflictText(), "Conflict 3 of 3");
    EXPECT_EQ(m_scrolls, (QList<int>{1, 5}));
}

// One row of the UseOurs test. Current and ExpectedCurrent are chunk indexes such as 3, not
// positions such as "2 of 3"; an empty ExpectedScrolls means the step must not ask to scroll.
struct ChoiceCase
{
    const char* Name;
    std::vector<int> ResolvedFirst; // chunks resolved with Theirs before the step
    int Current;
    int ExpectedCurrent;
    QList<int> ExpectedScrolls;
};

void PrintTo(const ChoiceCase& row, std::ostream* os)
{
    *os << row.Name;
}

class MergeViewModelUseOurs : public MergeViewModelConflicts, public testing::WithParamInterface<ChoiceCase>
{
};

// The search for the next conflict starts after the current one, skips resolved ones and wraps
// past the end. When none is left open, the current conflict stays and no scroll is requested.
TEST_P(MergeViewModelUseOurs, MovesToTheNextUnresolvedConflict)
{
    const ChoiceCase& row = GetParam();
    for (int chunk : row.ResolvedFirst)
        m_model->Resolve(chunk, ConflictResolution::Theirs);
    // Comes after the Resolve calls because resolving can itself move the current conflict and ask
    // to scroll; GoTo sets the position and empties the list again.
    GoTo(row.Current);
    Run(m_model->UseOursCommand());
    EXPECT_EQ(m_model->Resolutions()->at(row.Current), ConflictResolution::Ours);
    EXPECT_EQ(m_model->CurrentConflict(), row.ExpectedCurrent);
    EXPECT_EQ(m_scrolls, row.ExpectedScrolls);
}

// In the last row nothing is resolved beforehand: choosing at 5 leaves 1 and 3 open, the search
// wraps and stops at 1, giving one scroll to 1. In the second row 1 and 3 are already resolved, so
// choosing at 5 leaves nothing to move to.
INSTANTIATE_TEST_SUITE_P(Cases, MergeViewModelUseOurs,
                         testing::Values(ChoiceCase{"the_middle_of_three_moves_to_the_third", {}, 3, 5, {5}},
                                         ChoiceCase{"the_last_unresolved_one_stays_without_a_scroll", {1, 3}, 5, 5, {}},
                                         ChoiceCase{"with_the_others_resolved_the_first_moves_nowhere", {3, 5}, 1, 1, {}},
                                         ChoiceCase{"past_the_end_it_wraps_to_the_first_unresolved", {}, 5, 1, {1}}),
                         [](const testing::TestParamInfo<ChoiceCase>& info) { return info.param.Name; });

TEST_F(MergeViewModelConflicts, BothPutsOursFirstAndAllResolvedEnablesSaving)
{
    // No navigation is needed between the choices, since each one moves on: Both applies to chunk
    // 1, Theirs to 3 and Ours to 5. After two of them chunk 5 is still open, so saving must stay
    // disabled until the third.
    Run(m_model->UseBothCommand());
    Run(m_model->UseTheirsCommand());
    EXPECT_FALSE(m_model->SaveCommand()->CanExecute());
    Run(m_model->UseOursCommand());
    EXPECT_TRUE(m_model->SaveCommand()->CanExecute());
    // Chunk 1 gives B1 then B2, chunk 3 gives D2 and chunk 5 gives F1; the lines between come
    // through unchanged.
    EXPECT_EQ(m_model->Merge()->BuildResult(*m_model->Resolutions()), "a\nB1\nB2\nc\nD2\ne\nF1\ng\n");
    EXPECT_EQ(m_model->Summary(), "3 of 3 conflicts resolved");
    EXPECT_EQ(m_model->SelectedFile()->Status(), "0 conflicts left");
}

TEST_F(MergeViewModelConflicts, UndoRestoresEachEarlierMapWithoutMovingBack)
{
    // The snapshots are taken between the choices: first no entries, then Ours for 1, then also
    // Theirs for 3. Undo has to walk back through them in reverse, one choice at a time.
    const ResolutionMap empty = m_model->Resolutions();
    Run(m_model->UseOursCommand());
    const ResolutionMap one = m_model->Resolutions();
    Run(m_model->UseTheirsCommand());
    const ResolutionMap two = m_model->Resolutions();
    Run(m_model->UseOursCommand());
    // This is 5, because the third choice left no open conflict to move to. Undo reopens conflicts
    // but must neither change this position nor ask to scroll.
    const int current = *m_model->CurrentConflict();
    m_scrolls.clear();
    for (const ResolutionMap& expected : {two, one, empty}) {
        EXPECT_TRUE(m_model->UndoCommand()->CanExecute());
        Run(m_model->UndoCommand());
        EXPECT_EQ(m_model->Resolutions(), expected);
    }
    EXPECT_FALSE(m_model->CanUndo());
    EXPECT_FALSE(m_model->UndoCommand()->CanExecute());
    EXPECT_EQ(m_model->CurrentConflict(), current);
    EXPECT_EQ(m_model->SelectedFile()->ConflictsLeft(), 3);
    EXPECT_TRUE(m_scrolls.isEmpty());
}

// During editing the typed text is the result, so the map of choices is frozen and nothing is
// added to undo. A direct Resolve does nothing at all, while UseOurs still steps from 1 to 3, so
// the command keeps working as navigation.
TEST_F(MergeViewModelConflicts, WhileEditingChoicesAreIgnoredButUseOursStillMoves)
{
    Run(m_model->ToggleEditingCommand());
    const ResolutionMap before = m_model->Resolutions();
    m_model->Resolve(3, ConflictResolution::Theirs);
    EXPECT_EQ(m_model->Resolutions(), before);
    EXPECT_EQ(m_model->CurrentConflict(), 1);
    Run(m_model->UseOursCommand());
    EXPECT_EQ(m_model->Resolutions(), before);
    EXPECT_EQ(m_model->CurrentConflict(), 3);
    EXPECT_FALSE(m_model->CanUndo());
}

TEST_F(MergeViewModelConflicts, EditingStartsFromTheChoicesWithOpenConflictsMarkedAndMakesSavingPossible)
{
    // Resolving the middle conflict first gives a mixed text: D2 appears as a plain line, while
    // chunks 1 and 5, still open, are written as marker blocks with the Ours and Theirs labels.
    m_model->Resolve(3, ConflictResolution::Theirs);
    EXPECT_FALSE(m_model->SaveCommand()->CanExecute());
    Run(m_model->ToggleEditingCommand());
    // Two conflicts are still open, yet saving is possible, because during editing it no longer
    // depends on the choices.
    EXPECT_TRUE(m_model->SaveCommand()->CanExecute());
    EXPECT_EQ(m_model->EditedText(), "a\n<<<<<<< Ours\nB1\n=======\nB2\n>>>>>>> Theirs\nc\nD2\ne\n"
                                     "<<<<<<< Ours\nF1\n=======\nF2\n>>>>>>> Theirs\ng\n");
    m_model->SetEditedText(QStringLiteral("mine\n"));
    // Leaving the editor makes saving depend on the choices again, and with chunks 1 and 5 open it
    // is disabled.
    Run(m_model->ToggleEditingCommand());
    EXPECT_EQ(m_model->EditedText(), "mine\n"); // kept, though saving no longer uses it
    EXPECT_FALSE(m_model->SaveCommand()->CanExecute());
    // Entering the editor again rebuilds the text from the choices, so "mine\n" is lost here; the
    // first two characters show that the text begins with the merged line a again.
    Run(m_model->ToggleEditingCommand());
    EXPECT_EQ(m_model->EditedText()->left(2), "a\n"); // built afresh
}

// One row of the notification test: Change acts on a freshly loaded model, and Expected lists the
// property names in the order in which they must be announced.
struct NotificationCase
{
    const char* Name;
    std::function<void(MergeViewModel&)> Change;
    QStringList Expected;
};

void PrintTo(const NotificationCase& row, std::ostream* os)
{
    *os << row.Name;
}

class MergeViewModelNotifications : public MergeViewModelConflicts, public testing::WithParamInterface<NotificationCase>
{
};

TEST_P(MergeViewModelNotifications, ComeInTheirOrder)
{
    // The whole list is compared, so a missing, extra, repeated or reordered notification fails
    // the row.
    EXPECT_EQ(Notifications(m_model.get(), [this] { GetParam().Change(*m_model); }), GetParam().Expected);
}

// Order matters to bound views: a choice announces the map before the counters and the position,
// and editing announces the text before the switch to it. Index 2 is "Result only", and the change
// announces the flags of all three layouts, even the one neither left nor entered. Setting the
// current layout again must stay silent.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeViewModelNotifications,
    testing::Values(
        NotificationCase{"resolve", [](MergeViewModel& m) { m.Resolve(3, ConflictResolution::Ours); },
                         {"Resolutions", "ResolvedCount", "Summary", "CanUndo", "CurrentConflict", "CurrentConflictText"}},
        NotificationCase{"layout", [](MergeViewModel& m) { m.SetLayoutIndex(2); },
                         {"Layout", "LayoutIndex", "IsThreeWay", "IsWithBase", "IsResultOnly"}},
        NotificationCase{"the_same_layout_again", [](MergeViewModel& m) { m.SetLayout(MergeLayout::ThreeWay); }, {}},
        NotificationCase{"editing", [](MergeViewModel& m) { m.ToggleEditingCommand()->Execute(); }, {"EditedText", "IsEditing"}},
        NotificationCase{"next", [](MergeViewModel& m) { m.NextConflictCommand()->Execute(); }, {"CurrentConflict", "CurrentConflictText"}}),
    [](const testing::TestParamInfo<NotificationCase>& info) { return info.param.Name; });

TEST_F(MergeViewModelConflicts, ResolvingNotifiesTheFileAndReevaluatesSaveAndUndo)
{
    QSignalSpy save(m_model->SaveCommand(), &Command::CanExecuteChanged);
    QSignalSpy undo(m_model->UndoCommand(), &Command::CanExecuteChanged);
    EXPECT_EQ(Notifications(m_model->SelectedFile(), [this] { m_model->Resolve(1, ConflictResolution::Ours); }),
              (QStringList{"ConflictsLeft", "Status"}));
    // Saving may be re-evaluated more than once for a single choice, so a minimum is enough. Undo
    // must signal exactly once, as the first choice turns it on.
    EXPECT_GE(save.count(), 1);
    EXPECT_EQ(undo.count(), 1);
}

TEST(MergeViewModel, AFileThatMergesCleanlyHasNothingToNavigateAndCanBeSavedAtOnce)
{
    MergeToolFolder folder;
    // The sides change different lines, a and c, with b untouched between them, so both changes
    // can be taken without a choice.
    const auto model = folder.Load("a\nb\nc\n", "A\nb\nc\n", "a\nb\nC\n");
    EXPECT_EQ(model->ConflictCount(), 0);
    EXPECT_EQ(model->Summary(), "No conflicts");
    EXPECT_EQ(model->CurrentConflictText(), "No conflicts");
    EXPECT_EQ(model->CurrentConflict(), std::nullopt);
    QSignalSpy scrolls(model.get(), &MergeViewModel::ScrollToConflictRequested);
    // With no current conflict these commands must do nothing: no scroll and no entry in the map.
    model->NextConflictCommand()->Execute();
    model->UseOursCommand()->Execute();
    EXPECT_EQ(scrolls.count(), 0);
    EXPECT_TRUE(model->Resolutions()->empty());
    EXPECT_TRUE(model->SaveCommand()->CanExecute());
}

// The file's one line is the conflict, hence chunk 0. Both directions wrap back to it, and each
// still asks to scroll although the position has not changed, which gives two requests.
TEST(MergeViewModel, WithOneConflictNavigationStaysAndStillScrolls)
{
    MergeToolFolder folder;
    const auto model = folder.Load("a\n", "b\n", "c\n");
    QSignalSpy scrolls(model.get(), &MergeViewModel::ScrollToConflictRequested);
    model->NextConflictCommand()->Execute();
    model->PreviousConflictCommand()->Execute();
    EXPECT_EQ(model->CurrentConflict(), 0);
    EXPECT_EQ(scrolls.count(), 2);
}

TEST(MergeViewModel, BeforeLoadingNothingIsOpenAndTheDefaultsShow)
{
    MergeViewModel model(MergeTarget::AllConflicts(), nullptr);
    EXPECT_EQ(model.Files()->Count(), 0);
    EXPECT_EQ(model.Merge(), nullptr);
    EXPECT_EQ(model.Layout(), MergeLayout::ThreeWay);
    EXPECT_TRUE(model.IsThreeWay());
    EXPECT_EQ(model.LayoutOptions(), (QStringList{"3-way", "With base", "Result only"}));
    EXPECT_EQ(model.AbortText(), "Start over");
    EXPECT_FALSE(model.IsMergetool());
    // An empty optional must reach the property system as an invalid QVariant, not as a wrapped
    // empty value.
    EXPECT_EQ(model.property("CurrentConflict"), QVariant());
    EXPECT_EQ(model.property("ErrorMessage"), QVariant());
    // Loading must also finish when the model was given a null second argument, leaving no file
    // selected and no closing message.
    test::Await(model.LoadAsync({}));
    EXPECT_EQ(model.SelectedFile(), nullptr);
    EXPECT_EQ(model.DoneMessage(), std::nullopt);
}

struct MergeLabelCase
{
    const char* Name;
    QString Text;
    std::optional<QString> Commit;
    QString Expected;
};

// An id with fewer than seven characters is left out altogether: "abcdef" gives "main", while
// "abcdefg" is shown whole. The full id is cut to 0123456.
TEST(MergeViewModel, LabelsShortenTheCommitToSevenCharacters)
{
    const MergeLabelCase cases[] = {
        {"full id", "main", QStringLiteral("0123456789abcdef0123456789abcdef01234567"), "main 0123456"},
        {"seven", "main", QStringLiteral("abcdefg"), "main abcdefg"},
        {"six", "main", QStringLiteral("abcdef"), "main"},
        {"none", "feature", std::nullopt, "feature"},
    };
    for (const MergeLabelCase& row : cases)
        EXPECT_EQ(MergeViewModel::Label(row.Text, row.Commit), row.Expected) << row.Name;
}

struct StatusCase
{
    const char* Name;
    QString Path;
    std::optional<int> ConflictsLeft;
    bool IsResolved;
    QString Expected;
};

// An unset count means the file has not been opened and reads "conflicted", unlike 0, which reads
// "0 conflicts left" until the file is marked resolved. The resolved flag takes precedence over
// the count. A file at the root has an empty folder, so the separator is dropped too.
TEST(MergeFileViewModel, StatusSaysWhatIsLeftAfterTheFolder)
{
    const StatusCase cases[] = {
        {"unopened", "a.txt", std::nullopt, false, "conflicted"},
        {"one left", "a.txt", 1, false, "1 conflict left"},
        {"none left", "a.txt", 0, false, "0 conflicts left"},
        {"in a folder", "src/a.txt", 2, false, "src \u00B7 2 conflicts left"},
        {"resolved at the root", "a.txt", 0, true, "resolved"},
        {"resolved in a folder", "src/deep/a.txt", 0, true, "src/deep \u00B7 resolved"},
    };
    for (const StatusCase& row : cases) {
        MergeFileViewModel file(row.Path);
        file.SetConflictsLeft(row.ConflictsLeft);
        file.SetIsResolved(row.IsResolved);
        EXPECT_EQ(file.Status(), row.Expected) << row.Name;
    }
    MergeFileViewModel file(QStringLiteral("src/deep/a.txt"));
    EXPECT_EQ(file.FileName(), "a.txt");
    EXPECT_EQ(file.Folder(), "src/deep");
    EXPECT_EQ(MergeFileViewModel(QStringLiteral("a.txt")).Folder(), "");
    // Status is computed from the flag, so changing the flag has to announce both, the flag first.
    EXPECT_EQ(Notifications(&file, [&] { file.SetIsResolved(true); }), (QStringList{"IsResolved", "Status"}));
}

} // namespace
} // namespace velmor
