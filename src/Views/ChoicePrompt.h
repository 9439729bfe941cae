#pragma once

#include <QCoroTask>
#include <QDialog>

#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace velmor {

// A small fixed prompt: a semibold message, a secondary explanation and a row of buttons at
// the right, each closing it with its answer. The left-most button is the cancel button
// (Escape), the right-most the default one (Enter, wherever the focus is). 460 wide and as
// tall as its text; shown centred on and modal to its parent.
class ChoicePrompt : public QDialog
{
    Q_OBJECT

public:
    static constexpr int Width = 460;

    // The answer of the button that closed the prompt; none when it closed another way.
    std::optional<int> Answer() const { return m_answer; }
    QLabel& Message() const { return *m_message; }

    // Opens the prompt (never a nested loop) and waits until it has closed: the answer,
    // or none when it closed without a button or went away. Deletes the prompt afterwards.
    static QCoro::Task<std::optional<int>> AskAsync(ChoicePrompt* prompt);

protected:
    struct Button
    {
        QString Name;
        QString Text;
        int Answer;
    };

    // `buttons` from left to right.
    ChoicePrompt(QWidget* parent, const QString& title, const QString& message, const QString& detail, const std::vector<Button>& buttons);

    QPushButton& ButtonAt(size_t index) const { return *m_buttons.at(index); }
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_message;
    std::vector<QPushButton*> m_buttons;
    std::optional<int> m_answer;
};

} // namespace velmor
