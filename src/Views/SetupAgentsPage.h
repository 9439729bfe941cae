#pragma once

#include <QWidget>

class QFrame;

namespace velmor {

// The setup wizard's AI reviewer page: a card per known coding agent with its state and
// the button that installs Velmor's review skill (or shows its command), the command box
// with Copy, the "How it works" aside, and below them a sample of the card that an
// agent's suggestion becomes. Bound to the SetupViewModel.
class SetupAgentsPage final : public QWidget
{
    Q_OBJECT

public:
    explicit SetupAgentsPage(QWidget* parent = nullptr);

    // Puts `card` in the sample's frame, out of reach of the pointer and the keyboard:
    // it shows what a suggestion looks like and does nothing.
    void SetExample(QWidget* card);

private:
    QFrame* m_example = nullptr;
};

} // namespace velmor
