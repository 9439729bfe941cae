/*
 * Builds a question dialog from texts and a list of buttons, and lets a coroutine await the
 * answer. A click stores the button's answer and closes the dialog; the finished signal then
 * resumes AskAsync, which reads the answer and schedules the deletion.
 */
#include "Views/ChoicePrompt.h"

#include "App/Controls/Widgets/StyleClass.h"

#include <QCoroFuture>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmor {

ChoicePrompt::ChoicePrompt(QWidget* parent, const QString& title, const QString& message, const QString& detail,
                           const std::vector<Button>& buttons)
    : QDialog(parent)
    , m_message(new QLabel(message))
{
    setWindowTitle(title);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 20, 24, 20);
    root->setSpacing(16);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    m_message->setObjectName(QStringLiteral("Message"));
    // Plain text keeps characters such as < and & in a message from being read as markup.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    QFont semibold = m_message->font();
    semibold.setWeight(QFont::DemiBold);
    m_message->setFont(semibold);
    texts->addWidget(m_message);
    auto* explanation = new QLabel(detail);
    explanation->setTextFormat(Qt::PlainText);
    explanation->setWordWrap(true);
    SetStyleClass(explanation, QStringLiteral("secondary"), true);
    texts->addWidget(explanation);
    root->addLayout(texts);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch();
    for (const Button& button : buttons) {
        auto* widget = new QPushButton(button.Text);
        widget->setObjectName(button.Name);
        // Enter belongs to the default button, not to whichever button has the focus.
        widget->setAutoDefault(false);
        // The answer is stored before close(), because closing emits finished and ends the wait in
        // AskAsync. Closing goes through reject() for each button, so the dialog's result code
        // cannot tell them apart; only m_answer does.
        connect(widget, &QPushButton::clicked, this, [this, answer = button.Answer] {
            m_answer = answer;
            close();
        });
        row->addWidget(widget);
        m_buttons.push_back(widget);
    }
    if (!m_buttons.empty())
        m_buttons.back()->setDefault(true);
    root->addLayout(row);
    // The labels wrap, so their height depends on the width; it is asked for at exactly this
    // width, after all rows are in the layout.
    setFixedSize(Width, root->totalHeightForWidth(Width));
}

void ChoicePrompt::keyPressEvent(QKeyEvent* event)
{
    // Escape answers as the cancel button does rather than closing without an answer.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !m_buttons.empty()) {
        m_buttons.front()->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

QCoro::Task<std::optional<int>> ChoicePrompt::AskAsync(ChoicePrompt* prompt)
{
    // Waits on a promise rather than on the prompt's signal, so that a prompt deleted
    // unanswered (its owner went away) ends the wait too.
    auto closed = std::make_shared<QPromise<void>>();
    closed->start();
    // Both signals can arrive for one prompt, finished first and destroyed after the later
    // deletion; the check makes the second call do nothing. The lambda shares ownership of the
    // promise, so it stays valid even after the coroutine has ended.
    const auto finish = [closed] {
        if (!closed->future().isFinished())
            closed->finish();
    };
    QObject::connect(prompt, &QDialog::finished, finish);
    QObject::connect(prompt, &QObject::destroyed, finish);
    QPointer<ChoicePrompt> guard(prompt);
    prompt->open();
    co_await closed->future();
    if (!guard)
        co_return std::nullopt;
    const std::optional<int> answer = prompt->Answer();
    prompt->deleteLater();
    co_return answer;
}

} // namespace velmor
