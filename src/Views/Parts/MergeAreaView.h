#pragma once

#include <QKeyCombination>
#include <QPointer>
#include <QWidget>

#include <span>

class QKeyEvent;
class QLabel;
class QPushButton;

namespace velmor {

class Command;
class InfoBar;
class MergeView;
class MergeViewModel;
class ResourceRegistry;

// The page that shows a merge inside a document tab: the conflicted files on the left; on
// the right a toolbar, the merge's notices, the column headers of the chosen layout, the
// merge control and a status line. Its data context is the document's `MergeViewModel`.
// Besides its bindings it hands the control's per-conflict choices to the view model,
// brings a conflict into view when the view model asks, and runs the merge keys.
class MergeAreaView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int FileListWidth = 264;
    // "Alt+← use ours    Alt+→ use theirs    Alt+B both    F8 next conflict    Ctrl+S save"
    static const QString KeysText;

    // A key and the command of the data context it runs.
    struct KeyBinding
    {
        QKeyCombination Gesture;
        const char* Command;
    };
    static std::span<const KeyBinding> KeyTable();

    // The registry gives the page's colours and those of the merge control; it must
    // outlive the page.
    explicit MergeAreaView(const ResourceRegistry& resources, QWidget* parent = nullptr);
    ~MergeAreaView() override;

    // The main window's view model, whose active document's `CloseMergeCommand` the "Back
    // to the diff" button runs (null: the button has no command).
    void SetShell(QObject* mainWindowViewModel);
    // The view model the page listens to: its data context when that is a merge view
    // model, else none.
    MergeViewModel* Subscribed() const;

    QLabel& ConflictText() const { return *m_conflictText; }
    QPushButton& SaveButton() const { return *m_saveButton; }
    InfoBar& DeletionBar() const { return *m_deletionBar; }
    QPushButton& DeleteFileButton() const { return *m_deleteFileButton; }
    InfoBar& DoneBar() const { return *m_doneBar; }
    QPushButton& BackButton() const { return *m_backButton; }
    velmor::MergeView& Control() const { return *m_mergeView; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildFileList();
    QWidget* BuildMergeArea();
    QWidget* BuildToolbar();
    QWidget* BuildInfoBars();
    QWidget* BuildStatusLine();
    void BindMergeView();
    void OnDataContextChanged(QObject* context);
    void OnScrollToConflictRequested(int chunk);
    void FocusMerge();
    // The command a key runs now, or null (no binding, or it cannot run).
    Command* CommandFor(const QKeyEvent& event) const;

    const ResourceRegistry& m_resources;
    QPointer<MergeViewModel> m_subscribed;
    QMetaObject::Connection m_scrollConnection;
    // Holds the binding of "Back to the diff" to the main window's view model.
    QObject* m_shellBindings;

    QLabel* m_conflictText = nullptr;
    QPushButton* m_saveButton = nullptr;
    InfoBar* m_deletionBar = nullptr;
    QPushButton* m_deleteFileButton = nullptr;
    InfoBar* m_doneBar = nullptr;
    QPushButton* m_backButton = nullptr;
    velmor::MergeView* m_mergeView = nullptr;
};

} // namespace velmor
