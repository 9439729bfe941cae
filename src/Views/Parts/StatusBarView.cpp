/*
 * Lays out one fixed-height row of labels plus an update badge, and lets bindings on the data
 * context keep most of it current. The constructor creates the widgets, arranges them, and then
 * binds the two left labels and the badge. The hints and the visibility of the badge's slot are
 * not bound: the owner pushes them in through the setters. The badge is on screen only when its
 * slot is shown and the model reports an update, so these two switches can change in either order.
 */
#include "Views/Parts/StatusBarView.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/LocalStyleSheet.h"
#include "App/Controls/Widgets/StyleClass.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace velmor {

namespace {

// The @{...} marks are not Qt style sheet syntax, so this text has to go through
// LocalStyleSheet::Apply. The double hyphen is how a Qt selector spells the :: of a namespaced
// class.
constexpr QStringView StatusBarStyles = uR"qss(
velmor--StatusBarView { border: 0; border-top: 1px solid @{StrokeBrush}; }
QLabel[styleClass~="status"] { font-size: 12px; color: @{TextSecondaryBrush}; }
QPushButton[styleClass~="updateBadge"] {
    min-height: 20px; max-height: 20px; padding: 0 8px; font-size: 12px; border: 0; border-radius: 10px;
    background: @{SelectionFillBrush}; color: @{AccentBrush};
}
QPushButton[styleClass~="updateBadge"]:hover, QPushButton[styleClass~="updateBadge"]:pressed {
    background: @{SelectionFillBrush}; color: @{AccentBrush@0.9};
}
)qss";

QLabel* StatusText(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Without this, QLabel guesses the format, and text that looks like markup would be rendered
    // as rich text.
    label->setTextFormat(Qt::PlainText);
    SetStyleClass(label, QStringLiteral("status"), true);
    return label;
}

} // namespace

// The badge takes the slot as its parent, so m_updateSlot must stay declared before m_updateBadge
// in the class.
StatusBarView::StatusBarView(QWidget* parent)
    : QWidget(parent)
    , m_fileSummaryText(StatusText(QStringLiteral("FileSummaryText"), this))
    , m_encodingText(StatusText(QStringLiteral("EncodingText"), this))
    , m_updateSlot(new QWidget(this))
    , m_updateBadge(new QPushButton(m_updateSlot))
    , m_shortcutHints(StatusText(QStringLiteral("ShortcutHints"), this))
{
    // A QWidget subclass does not draw the border or background of a style sheet without this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(28);
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(16, 0, 16, 0);
    columns->setSpacing(20);
    columns->addWidget(m_fileSummaryText, 0, Qt::AlignVCenter);
    columns->addWidget(m_encodingText, 0, Qt::AlignVCenter);
    // The only column with a stretch: while shown, it takes the spare width and pushes the hints
    // to the right edge.
    columns->addWidget(m_updateSlot, 1);
    columns->addWidget(m_shortcutHints, 0, Qt::AlignVCenter);

    m_updateSlot->setObjectName(QStringLiteral("UpdateSlot"));
    m_updateSlot->hide();
    auto* slotLayout = new QHBoxLayout(m_updateSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    slotLayout->addStretch(1);
    slotLayout->addWidget(m_updateBadge, 0, Qt::AlignVCenter);
    m_updateBadge->setObjectName(QStringLiteral("UpdateBadge"));
    SetStyleClass(m_updateBadge, QStringLiteral("updateBadge"), true);
    // Shown only once the model tells of an update.
    m_updateBadge->hide();

    BindText(this, m_fileSummaryText, QStringLiteral("Files.Summary"));
    BindText(this, m_encodingText, QStringLiteral("EncodingSummary"));
    BindUpdateBadge();
    LocalStyleSheet::Apply(this, StatusBarStyles.toString());
}

void StatusBarView::BindUpdateBadge()
{
    Bind(this, QStringLiteral("Window.Updates.BadgeText"), [badge = m_updateBadge](const QVariant& value) {
        badge->setText(QStringLiteral("↑ ") + value.toString());
    }, QString());
    BindCommand(this, m_updateBadge, QStringLiteral("Window.OpenUpdateSettingsCommand"));
    Bind(this, QStringLiteral("Window.Updates.IsUpdateAvailable"), [badge = m_updateBadge](const QVariant& value) {
        badge->setVisible(value.toBool());
    }, false);
}

void StatusBarView::SetHints(const QStringList& hints)
{
    m_hints = hints;
    m_shortcutHints->setText(hints.join(QStringLiteral("    ")));
}

// Switches the slot alone. The badge keeps the visibility its binding gave it.
void StatusBarView::SetShowsUpdates(bool shows)
{
    m_showsUpdates = shows;
    m_updateSlot->setVisible(shows);
}

} // namespace velmor
