/*
 * Offers the staging actions of one hunk as buttons that are built on demand. Measuring, fitting,
 * showing or asking for the buttons all go through EnsureButtons, which builds the row once for
 * the bar's mode and sizes it. A click passes the action and the stored lines to the callback.
 */
#include "App/Controls/Diff/HunkActionBar.h"

#include "App/Controls/Widgets/StyleClass.h"
#include "App/Themes/ResourceRegistry.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>

#include <algorithm>

namespace velmor {

HunkActionBar::HunkActionBar(int headerRow, LineSelection lines, DiffStagingMode mode, Callback callback, QWidget* parent)
    : QWidget(parent)
    , m_headerRow(headerRow)
    , m_lines(std::move(lines))
    , m_mode(mode)
    , m_callback(std::move(callback))
{
    setObjectName(QStringLiteral("HunkActionBar"));
}

const std::vector<QPushButton*>& HunkActionBar::Buttons()
{
    EnsureButtons();
    return m_buttons;
}

void HunkActionBar::EnsureButtons()
{
    // Also ends the mutual call with Fit: by the time Fit calls back from the end of this method,
    // the list is filled.
    if (!m_buttons.empty())
        return;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Spacing);
    if (m_mode == DiffStagingMode::Unstaged) {
        AddButton("DiscardHunk", QStringLiteral("Discard hunk"), StagingAction::Discard, false);
        AddButton("StageHunk", QStringLiteral("Stage hunk"), StagingAction::Stage, true);
    } else {
        AddButton("UnstageHunk", QStringLiteral("Unstage hunk"), StagingAction::Unstage, false);
    }
    // Fit takes 2 off again, so the buttons get the height already held: the minimum of 14, or the
    // one a Fit in progress has just stored.
    Fit(m_buttonHeight + 2);
}

void HunkActionBar::AddButton(const char* name, const QString& text, StagingAction action, bool primary)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::fromLatin1(name));
    QFont small = button->font();
    small.setPointSizeF(TextPixels * PointsPerPixel);
    button->setFont(small);
    if (primary)
        SetStyleClass(button, QStringLiteral("primary"), true);
    connect(button, &QPushButton::clicked, this, [this, action] {
        if (m_callback)
            m_callback(action, m_lines);
    });
    m_buttons.push_back(button);
    layout()->addWidget(button);
}

void HunkActionBar::Fit(int lineHeight)
{
    // A line height of 20 gives buttons 18 high; one of 12 would give 10 and is raised to 14.
    m_buttonHeight = std::max(lineHeight - 2, MinButtonHeight);
    EnsureButtons();
    for (QPushButton* button : m_buttons) {
        // The text, its padding and the 1-pixel border on each side; nothing else of the
        // style's minimum button size.
        const int width = QFontMetrics(button->font()).horizontalAdvance(button->text()) + 2 * SidePadding + 2;
        button->setFixedSize(width, m_buttonHeight);
    }
}

QSize HunkActionBar::sizeHint() const
{
    // The size comes from the layout, which exists only once the buttons do; without it the base
    // class returns an invalid size. Hence the cast in a const method.
    const_cast<HunkActionBar*>(this)->EnsureButtons();
    return QWidget::sizeHint();
}

void HunkActionBar::showEvent(QShowEvent* event)
{
    EnsureButtons();
    QWidget::showEvent(event);
}

} // namespace velmor
