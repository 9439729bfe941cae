// Construction, the bound state, choosing per conflict, navigation, undo and editing.
// Opening a file is in MergeViewModelOpen.cpp, saving in MergeViewModelSave.cpp.
#include "App/Merging/MergeViewModel.h"

#include "App/Merging/MergeConflicts.h"
#include "App/Merging/MergeEditText.h"
#include "App/Ui/AsyncRelayCommand.h"
#include "App/Ui/RelayCommand.h"
#include "Foundation/Detach.h"
#include "Git/IGitRepository.h"

#include <QLocale>

namespace velmor {

namespace {

// The command pointers start null and are filled on first request, so a state change may come
// before the command exists.
void Reevaluate(Command* command)
{
    if (command)
        command->RaiseCanExecuteChanged();
}

} // namespace

// The resolutions start as an empty map, not as null, because ResolutionOf and Resolve dereference
// the pointer without a check.
MergeViewModel::MergeViewModel(MergeTarget target, std::shared_ptr<IGitRepository> repository, QObject* parent)
    : ObservableObject(parent)
    , m_target(std::move(target))
    , m_repository(std::move(repository))
    , m_files(new ObjectListModel(this))
    , m_resolutions(std::make_shared<const ConflictResolutions>())
    , m_oursLabel(QStringLiteral("Ours"))
    , m_theirsLabel(QStringLiteral("Theirs"))
{
    // Qt needs the type registered by name before a queued connection can carry the argument of
    // Finished.
    qRegisterMetaType<MergeFinishedEventArgs>();
}

MergeViewModel::~MergeViewModel()
{
    // The coroutines test their lifetime token after an await before they touch members again, so
    // the lifetime ends here, while the members still exist.
    EndLifetime();
}

QStringList MergeViewModel::LayoutOptions() const
{
    // The order must match the values of MergeLayout, since LayoutIndex is the enum value cast to
    // int.
    return {QStringLiteral("3-way"), QStringLiteral("With base"), QStringLiteral("Result only")};
}

QString MergeViewModel::AbortText() const
{
    return IsMergetool() ? QStringLiteral("Abort merge") : QStringLiteral("Start over");
}

QString MergeViewModel::Label(const QString& name, const std::optional<QString>& commit)
{
    // "main" with commit "0123456789" gives "main 0123456"; an id shorter than seven characters is
    // left out entirely.
    if (commit && commit->size() >= 7)
        return name + QLatin1Char(' ') + commit->left(7);
    return name;
}

void MergeViewModel::SetLayout(MergeLayout layout)
{
    SetField(m_layout, layout, "Layout", {"LayoutIndex", "IsThreeWay", "IsWithBase", "IsResultOnly"});
}

void MergeViewModel::SetLayoutIndex(int index)
{
    // The range check relies on the enum values being consecutive from ThreeWay to ResultOnly: 0
    // to 2 pass, -1 and 3 leave the layout as it is.
    if (index >= static_cast<int>(MergeLayout::ThreeWay) && index <= static_cast<int>(MergeLayout::ResultOnly))
        SetLayout(static_cast<MergeLayout>(index));
}

void MergeViewModel::SetIsEditing(bool editing)
{
    // CanSave depends on this flag: with 1 of 3 conflicts resolved, saving is possible while
    // editing and not otherwise.
    if (SetField(m_isEditing, editing, "IsEditing"))
        Reevaluate(m_save);
}

void MergeViewModel::SetEditedTextValue(const QVariant& text)
{
    SetEditedText(text.isNull() ? std::nullopt : std::optional<QString>(text.toString()));
}

void MergeViewModel::SetMerge(ThreeWayMergePtr merge)
{
    // Compares pointers, not contents: another merge object with equal chunks still counts as a
    // change.
    if (m_merge == merge)
        return;
    emit PropertyChanging(QStringLiteral("Merge"));
    m_merge = std::move(merge);
    // Refreshed before the notifications below, so that a listener reading ConflictCount or
    // Summary sees the new merge's conflicts.
    m_conflicts = m_merge ? m_merge->Conflicts() : std::vector<int>();
    for (const char* name : {"Merge", "ConflictCount", "ResolvedCount", "Summary", "CurrentConflictText"})
        RaisePropertyChanged(name);
}

void MergeViewModel::SetResolutions(ResolutionMap resolutions)
{
    // CanUndo is announced here although it reads m_undo, so callers must change the undo stack
    // first, as Resolve, Undo and OpenAsync do.
    if (SetField(m_resolutions, std::move(resolutions), "Resolutions", {"ResolvedCount", "Summary", "CanUndo"})) {
        Reevaluate(m_save);
        Reevaluate(m_undoCommand);
    }
}

void MergeViewModel::SetCurrentConflict(std::optional<int> chunk)
{
    SetField(m_currentConflict, chunk, "CurrentConflict", {"CurrentConflictText"});
}

void MergeViewModel::SetDeletionText(std::optional<QString> text)
{
    if (SetField(m_deletionText, std::move(text), "DeletionText"))
        Reevaluate(m_delete);
}

ConflictResolution MergeViewModel::ResolutionOf(int chunk) const
{
    const auto found = m_resolutions->find(chunk);
    return found == m_resolutions->end() ? ConflictResolution::Unresolved : found->second;
}

int MergeViewModel::ResolvedCount() const
{
    int resolved = 0;
    for (int chunk : m_conflicts) {
        if (ResolutionOf(chunk) != ConflictResolution::Unresolved)
            ++resolved;
    }
    return resolved;
}

QString MergeViewModel::Summary() const
{
    // Also the answer while no merge is set, since SetMerge then empties the conflict list.
    if (m_conflicts.empty())
        return QStringLiteral("No conflicts");
    const QLocale locale;
    return QStringLiteral("%1 of %2 conflicts resolved").arg(locale.toString(ResolvedCount()), locale.toString(ConflictCount()));
}

QString MergeViewModel::CurrentConflictText() const
{
    // Turns the chunk index into a position among the conflicts: with conflicts at chunks 1, 4 and
    // 7, chunk 4 is at position 1 and shows as "Conflict 2 of 3".
    const std::optional<int> position = m_merge && m_currentConflict ? ConflictPosition(m_conflicts, *m_currentConflict) : std::nullopt;
    if (!position)
        return Summary();
    const QLocale locale;
    return QStringLiteral("Conflict %1 of %2").arg(locale.toString(*position + 1), locale.toString(ConflictCount()));
}

bool MergeViewModel::CanSave() const
{
    // A merge without conflicts can be saved at once, as 0 equals 0.
    return m_merge && (m_isEditing || ResolvedCount() == ConflictCount());
}

void MergeViewModel::Resolve(int chunk, ConflictResolution resolution)
{
    if (!m_merge || m_isEditing)
        return;
    // The undo stack keeps the old snapshot itself, and the choice goes into a copy, because
    // published maps must not change. Choosing the same side again still adds an undo step.
    m_undo.push_back(m_resolutions);
    auto changed = std::make_shared<ConflictResolutions>(*m_resolutions);
    (*changed)[chunk] = resolution;
    SetResolutions(std::move(changed));
    SetCurrentConflict(chunk);
    UpdateFileStatus();
}

// The move happens also when editing made Resolve ignore the choice.
void MergeViewModel::ResolveCurrent(ConflictResolution resolution)
{
    if (!m_currentConflict)
        return;
    // The choice must be recorded before moving on, or the search for the next unresolved conflict
    // would still count this one as open.
    Resolve(*m_currentConflict, resolution);
    GoToConflict(true, true);
}

// Wraps around at both ends; with skipping, stays put when every conflict is resolved.
void MergeViewModel::GoToConflict(bool forward, bool skipResolved)
{
    if (!m_merge || m_conflicts.empty())
        return;
    const int count = ConflictCount();
    const int position = m_currentConflict ? ConflictPosition(m_conflicts, *m_currentConflict).value_or(-1) : -1;
    for (int step = 1; step <= count; ++step) {
        // The remainder of a negative number is negative in C++, hence the second addition: going
        // back from position 0 of 3 gives -1, then 2. Going forward from 2 gives 3, then 0. The
        // last step comes back to the starting position, so a single conflict is scrolled to
        // again.
        const int candidate = (((forward ? position + step : position - step) % count) + count) % count;
        const int chunk = m_conflicts[static_cast<size_t>(candidate)];
        if (skipResolved && ResolutionOf(chunk) != ConflictResolution::Unresolved)
            continue;
        SetCurrentConflict(chunk);
        emit ScrollToConflictRequested(chunk);
        return;
    }
}

void MergeViewModel::Undo()
{
    if (m_undo.empty())
        return;
    // Moved out before pop_back destroys the element. The current conflict stays where it is; only
    // the choices go back.
    ResolutionMap previous = std::move(m_undo.back());
    m_undo.pop_back();
    SetResolutions(std::move(previous));
    UpdateFileStatus();
}

// Editing starts from the current choices, with unresolved conflicts marked; turning it
// off keeps the text, which saving then ignores.
void MergeViewModel::ToggleEditing()
{
    // The text is set before IsEditing changes, so that whoever reacts to the switch finds it
    // ready. Each switch to editing builds it anew from the choices, replacing text kept from an
    // earlier edit.
    if (!m_isEditing && m_merge)
        SetEditedText(MergeEditText::Build(*m_merge, *m_resolutions, m_oursLabel, m_theirsLabel));
    SetIsEditing(!m_isEditing);
}

void MergeViewModel::UpdateFileStatus()
{
    // With 5 conflicts of which 2 are resolved, the file's row gets 3.
    if (m_selectedFile)
        m_selectedFile->SetConflictsLeft(ConflictCount() - ResolvedCount());
    // Needed here as well because SetMerge does not re-evaluate the command; OpenAsync calls this
    // method after setting the merge.
    Reevaluate(m_save);
}

void MergeViewModel::SetSelectedFile(MergeFileViewModel* file)
{
    if (!SetField(m_selectedFile, QPointer<MergeFileViewModel>(file), "SelectedFile"))
        return;
    // Until loading is done, LoadAsync opens the first file itself. The file already open is not
    // opened again, since OpenAsync would discard its choices and undo steps. A quick second
    // selection is fine: the newer open cancels the older.
    if (file && m_loaded && file != m_openFile)
        Detach(OpenAsync(file, {}));
}

Command* MergeViewModel::UseOursCommand()
{
    return CommandOnce(m_useOurs, [this] { return new RelayCommand([this](const QVariant&) { ResolveCurrent(ConflictResolution::Ours); }); });
}

Command* MergeViewModel::UseTheirsCommand()
{
    return CommandOnce(m_useTheirs, [this] { return new RelayCommand([this](const QVariant&) { ResolveCurrent(ConflictResolution::Theirs); }); });
}

Command* MergeViewModel::UseBothCommand()
{
    return CommandOnce(m_useBoth,
                       [this] { return new RelayCommand([this](const QVariant&) { ResolveCurrent(ConflictResolution::BothOursFirst); }); });
}

Command* MergeViewModel::NextConflictCommand()
{
    // Plain navigation also stops at resolved conflicts, so that a choice can be changed; only the
    // move after a choice skips them.
    return CommandOnce(m_next, [this] { return new RelayCommand([this](const QVariant&) { GoToConflict(true, false); }); });
}

Command* MergeViewModel::PreviousConflictCommand()
{
    return CommandOnce(m_previous, [this] { return new RelayCommand([this](const QVariant&) { GoToConflict(false, false); }); });
}

Command* MergeViewModel::UndoCommand()
{
    // The condition is asked again when SetResolutions re-evaluates the command, which is why
    // changes to the undo stack go together with that call.
    return CommandOnce(m_undoCommand, [this] {
        return new RelayCommand([this](const QVariant&) { Undo(); }, [this](const QVariant&) { return CanUndo(); });
    });
}

Command* MergeViewModel::ToggleEditingCommand()
{
    return CommandOnce(m_toggleEditing, [this] { return new RelayCommand([this](const QVariant&) { ToggleEditing(); }); });
}

Command* MergeViewModel::SaveCommand()
{
    return CommandOnce(m_save, [this] {
        return new AsyncRelayCommand([this](QVariant, std::stop_token token) { return SaveAsync(token); },
                                     [this](const QVariant&) { return CanSave(); });
    });
}

Command* MergeViewModel::DeleteFileCommand()
{
    return CommandOnce(m_delete, [this] {
        // The deletion text doubles as the condition: OpenAsync sets it when one side deleted the
        // file and the other still has it.
        return new AsyncRelayCommand([this](QVariant, std::stop_token token) { return DeleteFileAsync(token); },
                                     [this](const QVariant&) { return m_deletionText.has_value(); });
    });
}

Command* MergeViewModel::AbortCommand()
{
    return CommandOnce(m_abort, [this] { return new AsyncRelayCommand([this](QVariant, std::stop_token token) { return AbortAsync(token); }); });
}

} // namespace velmor
