#pragma once

#include <QFrame>

class QHBoxLayout;

namespace velmor {

// A framed row whose last place holds a content widget the owner puts there (the action
// buttons of an info bar, the control of a settings card).
class ContentFrame : public QFrame
{
    Q_OBJECT

public:
    // Puts `content` (the frame takes it) at the right end, replacing what was there.
    void SetContent(QWidget* content);
    QWidget* Content() const { return m_content; }

protected:
    explicit ContentFrame(QWidget* parent);
    QHBoxLayout* Row() const { return m_row; }

private:
    QHBoxLayout* m_row;
    QWidget* m_content = nullptr;
};

} // namespace velmor
