#pragma once

#include "App/Launch/MergeTarget.h"
#include "App/Merging/MergeFileViewModel.h"
#include "App/Merging/MergeFinishedEventArgs.h"
#include "App/Merging/MergeLayout.h"
#include "App/Ui/Command.h"
#include "App/Ui/ObjectListModel.h"
#include "App/Ui/ObservableObject.h"
#include "App/Ui/OperationSlot.h"
#include "Diffing/ThreeWayMerge.h"
#include "Git/ConflictedFile.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace velmor {

class AsyncRelayCommand;
class IGitRepository;
class RelayCommand;

// One published snapshot of the choices per conflict, by chunk index; a missing chunk is
// unresolved. Never changed once published, so the undo stack and the merge panes keep
// earlier snapshots as they are.
using ResolutionMap = std::shared_ptr<const ConflictResolutions>;
using ThreeWayMergePtr = std::shared_ptr<const ThreeWayMerge>;

// The state and commands of one merge: the file git's merge tool hands over (MERGED set in
// the target), or every conflicted file of a repository in the middle of a merge, rebase,
// cherry-pick or revert. Reads the three versions, merges them on the thread pool, keeps
// one choice per conflict with undo, lets the result be edited as text, and saves it in
// the file's own encoding; the repository form stages it and moves on, the merge tool's
// form ends with Finished.
class MergeViewModel final : public ObservableObject
{
    Q_OBJECT
    Q_PROPERTY(velmor::ObjectListModel* Files READ Files CONSTANT)
    Q_PROPERTY(velmor::MergeFileViewModel* SelectedFile READ SelectedFile WRITE SetSelectedFile NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::ThreeWayMergePtr Merge READ Merge NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::ResolutionMap Resolutions READ Resolutions NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::MergeLayout Layout READ Layout WRITE SetLayout NOTIFY PropertyChanged)
    Q_PROPERTY(int LayoutIndex READ LayoutIndex WRITE SetLayoutIndex NOTIFY PropertyChanged)
    Q_PROPERTY(QStringList LayoutOptions READ LayoutOptions CONSTANT)
    Q_PROPERTY(bool IsThreeWay READ IsThreeWay NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsWithBase READ IsWithBase NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsResultOnly READ IsResultOnly NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsEditing READ IsEditing WRITE SetIsEditing NOTIFY PropertyChanged)
    // A string, or null.
    Q_PROPERTY(QVariant EditedText READ EditedTextValue WRITE SetEditedTextValue NOTIFY PropertyChanged)
    // The chunk index of the current conflict, or null.
    Q_PROPERTY(QVariant CurrentConflict READ CurrentConflictValue NOTIFY PropertyChanged)
    Q_PROPERTY(QString CurrentConflictText READ CurrentConflictText NOTIFY PropertyChanged)
    Q_PROPERTY(int ConflictCount READ ConflictCount NOTIFY PropertyChanged)
    Q_PROPERTY(int ResolvedCount READ ResolvedCount NOTIFY PropertyChanged)
    Q_PROPERTY(QString Summary READ Summary NOTIFY PropertyChanged)
    Q_PROPERTY(bool CanUndo READ CanUndo NOTIFY PropertyChanged)
    Q_PROPERTY(QString OursLabel READ OursLabel NOTIFY PropertyChanged)
    Q_PROPERTY(QString TheirsLabel READ TheirsLabel NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsMergetool READ IsMergetool CONSTANT)
    // Strings, or null.
    Q_PROPERTY(QVariant ErrorMessage READ ErrorMessageValue NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant DeletionText READ DeletionTextValue NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant DoneMessage READ DoneMessageValue NOTIFY PropertyChanged)
    Q_PROPERTY(QString AbortText READ AbortText CONSTANT)
    Q_PROPERTY(velmor::Command* UseOursCommand READ UseOursCommand CONSTANT)
    Q_PROPERTY(velmor::Command* UseTheirsCommand READ UseTheirsCommand CONSTANT)
    Q_PROPERTY(velmor::Command* UseBothCommand READ UseBothCommand CONSTANT)
    Q_PROPERTY(velmor::Command* NextConflictCommand READ NextConflictCommand CONSTANT)
    Q_PROPERTY(velmor::Command* PreviousConflictCommand READ PreviousConflictCommand CONSTANT)
    Q_PROPERTY(velmor::Command* UndoCommand READ UndoCommand CONSTANT)
    Q_PROPERTY(velmor::Command* ToggleEditingCommand READ ToggleEditingCommand CONSTANT)
    Q_PROPERTY(velmor::Command* SaveCommand READ SaveCommand CONSTANT)
    Q_PROPERTY(velmor::Command* DeleteFileCommand READ DeleteFileCommand CONSTANT)
    Q_PROPERTY(velmor::Command* AbortCommand READ AbortCommand CONSTANT)

public:
    // Does no I/O. Without a repository the merge tool's form still works (labels stay
    // "Ours" and "Theirs"); the repository form then has nothing to list.
    MergeViewModel(MergeTarget target, std::shared_ptr<IGitRepository> repository, QObject* parent = nullptr);
    ~MergeViewModel() override;

    // Names the sides, lists the files, selects the first and opens it. The owner awaits
    // it once, after connecting to Finished.
    QCoro::Task<> LoadAsync(std::stop_token token);

    // Records the choice for one conflict (the merge control's per-conflict buttons);
    // ignored without a merge or while the result is edited as text.
    Q_INVOKABLE void Resolve(int chunk, velmor::ConflictResolution resolution);

    ObjectListModel* Files() const { return m_files; }
    MergeFileViewModel* SelectedFile() const { return m_selectedFile; }
    // Selecting another file after loading opens it.
    void SetSelectedFile(MergeFileViewModel* file);

    const ThreeWayMergePtr& Merge() const { return m_merge; }
    const ResolutionMap& Resolutions() const { return m_resolutions; }

    MergeLayout Layout() const { return m_layout; }
    void SetLayout(MergeLayout layout);
    int LayoutIndex() const { return static_cast<int>(m_layout); }
    // An index outside the three layouts is ignored.
    void SetLayoutIndex(int index);
    QStringList LayoutOptions() const;
    bool IsThreeWay() const { return m_layout == MergeLayout::ThreeWay; }
    bool IsWithBase() const { return m_layout == MergeLayout::WithBase; }
    bool IsResultOnly() const { return m_layout == MergeLayout::ResultOnly; }

    bool IsEditing() const { return m_isEditing; }
    void SetIsEditing(bool editing);
    const std::optional<QString>& EditedText() const { return m_editedText; }
    void SetEditedText(std::optional<QString> text) { SetField(m_editedText, std::move(text), "EditedText"); }

    std::optional<int> CurrentConflict() const { return m_currentConflict; }
    QString CurrentConflictText() const;
    int ConflictCount() const { return static_cast<int>(m_conflicts.size()); }
    int ResolvedCount() const;
    QString Summary() const;
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanSave() const;

    const QString& OursLabel() const { return m_oursLabel; }
    const QString& TheirsLabel() const { return m_theirsLabel; }
    bool IsMergetool() const { return m_target.IsMergetool(); }
    const std::optional<QString>& ErrorMessage() const { return m_errorMessage; }
    const std::optional<QString>& DeletionText() const { return m_deletionText; }
    const std::optional<QString>& DoneMessage() const { return m_doneMessage; }
    QString AbortText() const;

    Command* UseOursCommand();
    Command* UseTheirsCommand();
    Command* UseBothCommand();
    Command* NextConflictCommand();
    Command* PreviousConflictCommand();
    Command* UndoCommand();
    Command* ToggleEditingCommand();
    Command* SaveCommand();
    Command* DeleteFileCommand();
    Command* AbortCommand();

    // The commands' work, for callers that await it.
    QCoro::Task<> SaveAsync(std::stop_token token = {});
    QCoro::Task<> DeleteFileAsync(std::stop_token token = {});
    QCoro::Task<> AbortAsync(std::stop_token token = {});

    // "NAME 1234567" from a name and a commit id of at least 7 characters, else the name.
    static QString Label(const QString& name, const std::optional<QString>& commit);

signals:
    // The merge tool's form only: the result was written (0) or the user aborted (1).
    void Finished(velmor::MergeFinishedEventArgs args);
    // Conflict navigation asks the panes to bring this chunk into view.
    void ScrollToConflictRequested(int chunk);

private:
    QVariant EditedTextValue() const { return m_editedText ? QVariant(*m_editedText) : QVariant(); }
    void SetEditedTextValue(const QVariant& text);
    QVariant CurrentConflictValue() const { return m_currentConflict ? QVariant(*m_currentConflict) : QVariant(); }
    QVariant ErrorMessageValue() const { return m_errorMessage ? QVariant(*m_errorMessage) : QVariant(); }
    QVariant DeletionTextValue() const { return m_deletionText ? QVariant(*m_deletionText) : QVariant(); }
    QVariant DoneMessageValue() const { return m_doneMessage ? QVariant(*m_doneMessage) : QVariant(); }

    void SetMerge(ThreeWayMergePtr merge);
    void SetResolutions(ResolutionMap resolutions);
    void SetCurrentConflict(std::optional<int> chunk);
    void SetErrorMessage(std::optional<QString> message) { SetField(m_errorMessage, std::move(message), "ErrorMessage"); }
    void SetDeletionText(std::optional<QString> text);
    void SetDoneMessage(std::optional<QString> message) { SetField(m_doneMessage, std::move(message), "DoneMessage"); }
    void SetOursLabel(const QString& label) { SetField(m_oursLabel, label, "OursLabel"); }
    void SetTheirsLabel(const QString& label) { SetField(m_theirsLabel, label, "TheirsLabel"); }

    ConflictResolution ResolutionOf(int chunk) const;
    void ResolveCurrent(ConflictResolution resolution);
    void GoToConflict(bool forward, bool skipResolved);
    void Undo();
    void ToggleEditing();
    void UpdateFileStatus();

    // Opening a file (MergeViewModelOpen.cpp).
    QString MergeToolPath() const;
    QCoro::Task<> OpenAsync(QPointer<MergeFileViewModel> file, std::stop_token token);
    QCoro::Task<std::vector<QByteArray>> ReadSidesAsync(QString path, std::stop_token token);
    QCoro::Task<QByteArray> ReadBlobAsync(QString path, std::optional<QString> objectId, std::stop_token token);
    std::optional<QString> DeletionOf(const MergeFileViewModel& file) const;
    std::optional<QString> SpecialModeOf(const MergeFileViewModel& file) const;

    // Saving and deleting (MergeViewModelSave.cpp).
    void MarkResolved(MergeFileViewModel* file);

    MergeTarget m_target;
    std::shared_ptr<IGitRepository> m_repository;
    ObjectListModel* m_files;
    QPointer<MergeFileViewModel> m_selectedFile;
    QPointer<MergeFileViewModel> m_openFile;
    bool m_loaded = false;
    std::map<QString, ConflictedFile> m_conflictedFiles;

    ThreeWayMergePtr m_merge;
    std::vector<int> m_conflicts; // the merge's conflict chunks, ascending
    TextDocumentPtr m_template;   // the encoding and mark the result is written in
    ResolutionMap m_resolutions;
    std::vector<ResolutionMap> m_undo;
    MergeLayout m_layout = MergeLayout::ThreeWay;
    bool m_isEditing = false;
    std::optional<QString> m_editedText;
    std::optional<int> m_currentConflict;
    QString m_oursLabel;
    QString m_theirsLabel;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_deletionText;
    std::optional<QString> m_doneMessage;

    // One open at a time: a newer open cancels the older, whose results are dropped.
    OperationSlot m_open;

    RelayCommand* m_useOurs = nullptr;
    RelayCommand* m_useTheirs = nullptr;
    RelayCommand* m_useBoth = nullptr;
    RelayCommand* m_next = nullptr;
    RelayCommand* m_previous = nullptr;
    RelayCommand* m_undoCommand = nullptr;
    RelayCommand* m_toggleEditing = nullptr;
    AsyncRelayCommand* m_save = nullptr;
    AsyncRelayCommand* m_delete = nullptr;
    AsyncRelayCommand* m_abort = nullptr;
};

} // namespace velmor
