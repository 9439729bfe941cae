#pragma once

#include "App/Settings/PlatformStyle.h"

#include <QWidget>

class QAbstractButton;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QPushButton;

namespace velmor {

class CommitPickerView;
class Flyout;
class OneWayToggle;
class PullRequestPickerView;

// The bar above a document's diff (data context: the active document). It says what the
// document compares and changes it: the local sources, a commit or range from the commit
// picker, a pull request from the pull-request picker and, while one is open, the compared
// iterations. It carries the selected file's stage and discard commands in a local tab,
// change navigation, the layout, whitespace, refresh and a flyout of further options.
// Which of its three arrangements shows follows the document through bindings alone.
class CompareBarView : public QWidget
{
    Q_OBJECT

public:
    explicit CompareBarView(QWidget* parent = nullptr);

    // Closes the flyouts of the commit and pull-request pickers, in that order; the
    // options flyout stays as it is.
    Q_INVOKABLE void HideFlyouts();
    // Tool tips of the change, hunk, whitespace and refresh buttons with the first
    // shortcut of their command in that look.
    Q_INVOKABLE void ApplyShortcutTips(velmor::PlatformStyle style);

    // The picker flyouts' opened handlers: each starts the first load of its picker and
    // returns at once.
    void OnCommitPickerOpened();
    void OnPullRequestPickerOpened();

    QPushButton* MoveFileButton() const { return m_moveFileButton; }
    QPushButton* DiscardFileButton() const { return m_discardFileButton; }
    QPushButton* PreviousHunkButton() const { return m_previousHunkButton; }
    QPushButton* NextHunkButton() const { return m_nextHunkButton; }
    OneWayToggle* HistoryButton() const { return m_historyButton; }
    OneWayToggle* PullRequestButton() const { return m_pullRequestButton; }
    QPushButton* ResolveConflictsButton() const { return m_resolveConflictsButton; }
    QComboBox* BasePicker() const { return m_basePicker; }
    QComboBox* IterationPicker() const { return m_iterationPicker; }
    QPushButton* WhitespaceButton() const { return m_whitespaceButton; }
    QPushButton* PreviousChangeButton() const { return m_previousChangeButton; }
    QPushButton* NextChangeButton() const { return m_nextChangeButton; }
    QPushButton* RefreshButton() const { return m_refreshButton; }
    Flyout* HistoryFlyout() const { return m_historyFlyout; }
    Flyout* PullRequestFlyout() const { return m_pullRequestFlyout; }
    Flyout* OptionsFlyout() const { return m_optionsFlyout; }
    CommitPickerView* CommitPicker() const { return m_commitPicker; }
    PullRequestPickerView* PullRequestPicker() const { return m_pullRequestPicker; }

signals:
    void PreviousChangeRequested();
    void NextChangeRequested();

private:
    QWidget* BuildFileGroup();
    QWidget* BuildSourceGroup();
    QWidget* BuildSourceChoices(QWidget* parent);
    QWidget* BuildComparison(QWidget* parent);
    QWidget* BuildPips(QWidget* parent);
    QWidget* BuildOptionsGroup();
    void BuildOptionsFlyout();
    void BuildPickerFlyouts();
    // The bar's frame and where the sources sit follow whether the tab is local.
    void ShowArrangement(bool local);

    QGridLayout* m_grid = nullptr;
    QWidget* m_sourceGroup = nullptr;
    QPushButton* m_moveFileButton = nullptr;
    QPushButton* m_discardFileButton = nullptr;
    QPushButton* m_previousHunkButton = nullptr;
    QPushButton* m_nextHunkButton = nullptr;
    OneWayToggle* m_historyButton = nullptr;
    OneWayToggle* m_pullRequestButton = nullptr;
    QPushButton* m_resolveConflictsButton = nullptr;
    QComboBox* m_basePicker = nullptr;
    QComboBox* m_iterationPicker = nullptr;
    QPushButton* m_whitespaceButton = nullptr;
    QPushButton* m_previousChangeButton = nullptr;
    QPushButton* m_nextChangeButton = nullptr;
    QPushButton* m_refreshButton = nullptr;
    QPushButton* m_moreOptionsButton = nullptr;
    QHBoxLayout* m_pipsLayout = nullptr;
    Flyout* m_historyFlyout = nullptr;
    Flyout* m_pullRequestFlyout = nullptr;
    Flyout* m_optionsFlyout = nullptr;
    CommitPickerView* m_commitPicker = nullptr;
    PullRequestPickerView* m_pullRequestPicker = nullptr;
    // The commit picker has no loading state of its own: the load the bar started for a
    // picker, while it runs, stops a second one.
    QObject* m_loadingCommitPicker = nullptr;
};

} // namespace velmor
