#pragma once

#include <QWidget>

class QLabel;
class QMenu;
class QPushButton;
class QVBoxLayout;

namespace velmor {

class ElidedLabel;
class InfoBar;
class Pill;
class RunsLabel;

// The header of a pull-request document (data context: the document): the title with the
// number and status, who merges which branch into which, the discussion's size, the
// reviewer's actions (the agents' suggestions, the pending review, auto-complete, the vote
// with its menu) and four notices under them (policies, a failed action, a rebase, newly
// arrived suggestions). It shows nothing without a pull request; what it shows comes from
// the view models, and its controls run their commands.
class ReviewHeaderView : public QWidget
{
    Q_OBJECT

public:
    explicit ReviewHeaderView(QWidget* parent = nullptr);

    ElidedLabel* PullRequestTitle() const { return m_title; }
    QPushButton* ShowSuggestionsToggle() const { return m_showSuggestions; }
    QLabel* PendingSummary() const { return m_pendingSummary; }
    QPushButton* SubmitReviewButton() const { return m_submitReview; }
    QPushButton* VoteButton() const { return m_voteButton; }
    QPushButton* OptionsButton() const { return m_optionsButton; }
    QMenu* VoteMenu() const { return m_voteMenu; }
    InfoBar* PolicyBar() const { return m_policyBar; }

private:
    QWidget* BuildTitleColumn();
    QWidget* BuildActions();
    QWidget* BuildVoteButtons(QWidget* parent);
    void BuildVoteMenu();
    void BuildNotices(QVBoxLayout* stack);
    void UpdateMergeLine();

    ElidedLabel* m_title = nullptr;
    Pill* m_statusPill = nullptr;
    RunsLabel* m_mergeLine = nullptr;
    QPushButton* m_showSuggestions = nullptr;
    QLabel* m_pendingSummary = nullptr;
    QPushButton* m_submitReview = nullptr;
    QPushButton* m_voteButton = nullptr;
    QPushButton* m_optionsButton = nullptr;
    QMenu* m_voteMenu = nullptr;
    InfoBar* m_policyBar = nullptr;
};

} // namespace velmor
