#pragma once

#include <QFrame>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace velmor {

class ElidedLabel;

// The card that tells how to have an agent review the local changes: the count of its
// private notes with "Resolve all", the command to type into the agent and "Copy". The
// copy itself is the sidebar's (it reaches the clipboard of the sidebar's window).
class AgentReviewCard final : public QFrame
{
    Q_OBJECT

public:
    // Binds through `view`'s data context (the document).
    AgentReviewCard(QObject* view, QWidget* parent);

    QLabel* Heading() const { return m_heading; }
    QLabel* CommandText() const { return m_commandText; }
    QPushButton* CopyButton() const { return m_copyButton; }

private:
    QLabel* m_heading;
    QLabel* m_commandText;
    QPushButton* m_copyButton;
};

// The commit card: the message with its summary-length hint, the signing note, the amend
// and sign-off options, and the two commit buttons.
class CommitCard final : public QFrame
{
    Q_OBJECT

public:
    // Binds through `view`'s data context (the document).
    CommitCard(QObject* view, QWidget* parent);

    QPlainTextEdit* MessageBox() const { return m_messageBox; }
    QLabel* SummaryLengthText() const { return m_summaryLengthText; }
    QCheckBox* AmendBox() const { return m_amendBox; }
    QCheckBox* SignOffBox() const { return m_signOffBox; }
    QPushButton* CommitButton() const { return m_commitButton; }
    QPushButton* CommitAndPushButton() const { return m_commitAndPushButton; }

private:
    void BindMessage(QObject* view);

    QPlainTextEdit* m_messageBox;
    QLabel* m_summaryLengthText;
    QCheckBox* m_amendBox;
    QCheckBox* m_signOffBox;
    QPushButton* m_commitButton;
    QPushButton* m_commitAndPushButton;
    // Set while the box shows the view model's message, so that it is not written back.
    bool m_showing = false;
};

} // namespace velmor
