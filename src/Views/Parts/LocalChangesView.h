#pragma once

#include <QWidget>

class QLabel;
class QListView;
class QPushButton;

namespace velmor {

class AgentReviewCard;
class CommitCard;
class ElidedLabel;
class InfoBar;
class LocalCommitRowDelegate;
class LocalFileRowDelegate;
class ObjectListModel;
class OneWayToggle;
class PartsDelegate;

// The sidebar of a document that shows a clone's local changes (its data context is the
// document; everything binds to the document's `Local` panel): the branch with its ahead
// and behind counts, the choice of commits to list, the unstaged and the staged files with
// one-click stage, unstage and discard, the notice of the last operation with its undo,
// and the commits heading with push. The view holds no state and calls no services.
class LocalChangesView final : public QWidget
{
    Q_OBJECT

public:
    explicit LocalChangesView(QWidget* parent = nullptr);
    ~LocalChangesView() override;

    ElidedLabel* BranchText() const { return m_branchText; }
    QLabel* AheadText() const { return m_aheadText; }
    QPushButton* StageAllButton() const { return m_stageAllButton; }
    QPushButton* UnstageAllButton() const { return m_unstageAllButton; }
    QListView* UnstagedList() const { return m_unstagedList; }
    QListView* StagedList() const { return m_stagedList; }
    LocalFileRowDelegate* UnstagedDelegate() const { return m_unstagedDelegate; }
    LocalFileRowDelegate* StagedDelegate() const { return m_stagedDelegate; }
    InfoBar* NoticeBar() const { return m_noticeBar; }
    QPushButton* UndoButton() const { return m_undoButton; }
    QPushButton* PushButton() const { return m_pushButton; }
    QListView* CommitList() const { return m_commitList; }
    AgentReviewCard* AgentCard() const { return m_agentCard; }
    CommitCard* CommitBox() const { return m_commitCard; }

    // Puts the agent command of the document's local changes on the clipboard; nothing
    // without a window or without local changes.
    void OnCopyAgentCommand();
    LocalCommitRowDelegate* CommitDelegate() const { return m_commitDelegate; }

private:
    QWidget* BuildHeader();
    QWidget* BuildBody();
    QWidget* BuildHeading(const QString& name, const QString& titlePath, QPushButton* link);
    // A list of painted rows over the panel's list at `itemsPath`, each row's text its object's
    // `textProperty`.
    QListView* BuildRowList(const QString& name, const QString& itemsPath, const char* textProperty, PartsDelegate* delegate);
    QLabel* BuildEmptyText(const QString& name, const QString& text, const QString& visiblePath);
    QWidget* BuildNoticeBar();

    ElidedLabel* m_branchText = nullptr;
    QLabel* m_aheadText = nullptr;
    QPushButton* m_stageAllButton = nullptr;
    QPushButton* m_unstageAllButton = nullptr;
    QListView* m_unstagedList = nullptr;
    QListView* m_stagedList = nullptr;
    LocalFileRowDelegate* m_unstagedDelegate = nullptr;
    LocalFileRowDelegate* m_stagedDelegate = nullptr;
    InfoBar* m_noticeBar = nullptr;
    QPushButton* m_undoButton = nullptr;
    QPushButton* m_pushButton = nullptr;
    QListView* m_commitList = nullptr;
    LocalCommitRowDelegate* m_commitDelegate = nullptr;
    AgentReviewCard* m_agentCard = nullptr;
    CommitCard* m_commitCard = nullptr;
};

} // namespace velmor
