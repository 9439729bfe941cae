/*
 * Paints three round window buttons and runs their actions. The constructor walks a small table
 * and makes one dot per row, and a click applies that row's action to the window holding the
 * group. A dot asks its parent, not itself, whether the pointer is inside, so dots must be direct
 * children of the group.
 */
#include "Views/Shell/MacCaptionButtons.h"

#include "App/Platform/WindowChrome.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <functional>
#include <utility>

namespace velmor {

namespace {

// One dot; its mark (a cross, a bar, a plus) shows while the pointer is over the group.
class CaptionDot final : public QAbstractButton
{
public:
    enum class Mark { Close, Minimize, Maximize };

    CaptionDot(Mark mark, QColor fill, QWidget* parent)
        : QAbstractButton(parent)
        , m_mark(mark)
        , m_fill(std::move(fill))
    {
        setFixedSize(MacCaptionButtons::Diameter, MacCaptionButtons::Diameter);
        setFocusPolicy(Qt::NoFocus);
        WindowChrome::MarkInteractive(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side leaves room for the outline: a 12-pixel dot gives a box
        // from 0.5 to 11.5 with its centre at 6.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(m_fill.darker(115), 0.5));
        painter.setBrush(isDown() ? m_fill.darker(120) : m_fill);
        painter.drawEllipse(box);
        if (!parentWidget()->underMouse())
            return;
        painter.setPen(QPen(QColor(0, 0, 0, 150), 1.2, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = box.center();
        const double r = 2.6;
        switch (m_mark) {
        case Mark::Close:
            painter.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
            painter.drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
            break;
        // The plus is the bar with an upright stroke added, so this case draws the upright and
        // goes on into the next.
        case Mark::Maximize:
            painter.drawLine(c + QPointF(0, -r), c + QPointF(0, r));
            [[fallthrough]];
        case Mark::Minimize:
            painter.drawLine(c + QPointF(-r, 0), c + QPointF(r, 0));
            break;
        }
    }

private:
    Mark m_mark;
    QColor m_fill;
};

} // namespace

MacCaptionButtons::MacCaptionButtons(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CaptionButtons"));
    // The marks depend on the group's hover state, so the group has to repaint when the pointer
    // enters or leaves it.
    setAttribute(Qt::WA_Hover);
    WindowChrome::MarkInteractive(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Spacing);
    struct Button
    {
        const char* Name;
        const char* AccessibleName;
        CaptionDot::Mark Mark;
        QRgb Fill;
        std::function<void(QWidget*)> Act;
    };
    const Button buttons[] = {
        {"CloseButton", "Close", CaptionDot::Mark::Close, 0xFFFF5F57, [](QWidget* window) { window->close(); }},
        {"MinimizeButton", "Minimize", CaptionDot::Mark::Minimize, 0xFFFEBC2E, [](QWidget* window) { window->showMinimized(); }},
        {"MaximizeButton", "Maximize", CaptionDot::Mark::Maximize, 0xFF28C840,
         [](QWidget* window) { window->isMaximized() ? window->showNormal() : window->showMaximized(); }},
    };
    for (const Button& b : buttons) {
        auto* dot = new CaptionDot(b.Mark, QColor::fromRgba(b.Fill), this);
        dot->setObjectName(QString::fromLatin1(b.Name));
        dot->setAccessibleName(QString::fromLatin1(b.AccessibleName));
        // The action is copied because the table is gone once the constructor returns, and the
        // window is looked up at the click, so a later reparenting is respected.
        connect(dot, &QAbstractButton::clicked, this, [this, act = b.Act] { act(window()); });
        layout->addWidget(dot);
    }
    setFixedSize(sizeHint());
}

QSize MacCaptionButtons::sizeHint() const
{
    // With the present constants this is 3 * 12 + 2 * 8 = 52 by 12. The 3 must match the rows of
    // the constructor's table.
    return {3 * Diameter + 2 * Spacing, Diameter};
}

} // namespace velmor
