/*
 * Builds the widgets of one inbox row once, in the constructor, and fills them from the row's item
 * in ShowItem, which runs again whenever SetItem brings a different item. The child widgets let
 * the mouse through, so the whole row acts as a single button. A mouse click, Space and Enter end
 * in the clicked signal and so in Open, which looks up the page and its command at that moment
 * instead of keeping a pointer to either. Arrow keys are left to the widgets above the row, and a
 * gained focus is announced by a signal.
 */
#include "Views/Parts/InboxRowButton.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Binding/PathBinding.h"
#include "App/Controls/PaintResources.h"
#include "App/Controls/Pill.h"
#include "App/Controls/Widgets/ElidedLabel.h"
#include "App/Ui/Command.h"
#include "Views/Parts/InboxView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velmor {

// The review status's dot, in the brush of its tone (grey without one).
class InboxRowButton::StatusDot final : public QWidget
{
public:
    explicit StatusDot(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(12, 12);
    }

    void SetStatus(InboxItemStatus status)
    {
        // Rows are refilled while the list scrolls, so an unchanged key costs no repaint.
        if (const QStringView key = BrushKey(status); key != m_brushKey) {
            m_brushKey = key;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The brush is looked up at each paint and not kept, so the dot holds no pointer into the
        // resources between paints.
        const QBrush* brush = ResourceBrush(m_brushKey);
        painter.setBrush(brush ? *brush : QBrush(QColor(0x80, 0x80, 0x80)));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    static QStringView BrushKey(InboxItemStatus status)
    {
        switch (status) {
        case InboxItemStatus::Ok:
            return u"InfoBarSuccessIcon";
        case InboxItemStatus::Warning:
            return u"InfoBarWarningIcon";
        case InboxItemStatus::Error:
            return u"InfoBarErrorIcon";
        // Idle shares the brush after the switch with values outside the enumeration. Without a
        // default case, compilers can warn when a new status is not handled.
        case InboxItemStatus::Idle:
            break;
        }
        return u"TextTertiaryBrush";
    }

    // A view, not a copy of the text: BrushKey must go on returning string literals, which live as
    // long as the program.
    QStringView m_brushKey = BrushKey(InboxItemStatus::Idle);
};

namespace {

// The page's rules select on these classes only for widgets given them before their first
// polish (the row, the labels): setting them needs no new polish.
void SetClasses(QWidget* widget, QStringList classes)
{
    widget->setProperty("styleClass", classes);
}

// Makes a label of the given type. The name and class are set before the widget is first shown, as
// SetClasses requires for rules that select on them.
template <typename Label>
Label* RowText(const QString& name, const QString& styleClass, QWidget* parent)
{
    auto* label = new Label(parent);
    label->setObjectName(name);
    if (!styleClass.isEmpty())
        SetClasses(label, {styleClass});
    // Without this the label would take the mouse events itself, and a click on a text would not
    // press the row.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

ElidedLabel* ElidedRowText(const QString& name, const QString& styleClass, QWidget* parent)
{
    auto* label = RowText<ElidedLabel>(name, styleClass, parent);
    // The layout disregards the text's own width, so a long title or branch is elided instead of
    // widening the row.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return label;
}

} // namespace

InboxRowButton::InboxRowButton(InboxItemViewModel item, QWidget* parent)
    : QPushButton(parent)
    , m_item(std::move(item))
{
    setObjectName(QStringLiteral("InboxRow"));
    SetClasses(this, {QStringLiteral("inboxRow")});
    setMinimumHeight(68);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // Columns of 40, the rest, 180, 220 and 64 pixels, 12 apart, padded 16, 8 inside the
    // card's one-pixel border.
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(17, 9, 17, 9);
    columns->setSpacing(12);

    auto* badgeColumn = new QWidget(this);
    badgeColumn->setAttribute(Qt::WA_TransparentForMouseEvents);
    badgeColumn->setFixedSize(40, 28);
    m_badge = RowText<Pill>(QStringLiteral("ProviderBadge"), QString(), badgeColumn);
    m_badge->setFixedSize(28, 28);
    // Leaves (40 - 28) / 2 = 6 pixels free on either side of the badge. The column has no layout,
    // so the position is set by hand.
    m_badge->move((40 - 28) / 2, 0);
    columns->addWidget(badgeColumn, 0, Qt::AlignVCenter);

    // Title and chip above repository · branch.
    auto* heading = new QWidget(this);
    heading->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* headingColumn = new QVBoxLayout(heading);
    headingColumn->setContentsMargins(0, 0, 0, 0);
    headingColumn->setSpacing(3);
    auto* titleLine = new QHBoxLayout();
    titleLine->setSpacing(8);
    m_title = ElidedRowText(QStringLiteral("RowTitle"), QStringLiteral("rowTitle"), heading);
    titleLine->addWidget(m_title, 1);
    m_chip = RowText<Pill>(QStringLiteral("RowChip"), QStringLiteral("pill"), heading);
    m_chip->SetFillKey(QStringLiteral("DiffSinceReviewChipBackground"));
    m_chip->SetTextKey(QStringLiteral("DiffSinceReviewChipForeground"));
    titleLine->addWidget(m_chip, 0, Qt::AlignVCenter);
    headingColumn->addLayout(titleLine);
    auto* location = new QWidget(heading);
    location->setObjectName(QStringLiteral("RowLocation"));
    location->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* locationLine = new QHBoxLayout(location);
    locationLine->setContentsMargins(0, 0, 0, 0);
    locationLine->setSpacing(0);
    m_repository = ElidedRowText(QStringLiteral("RowRepository"), QStringLiteral("caption"), location);
    // Replaces the Ignored policy from ElidedRowText: the repository asks for the width of its
    // text, and the branch, with the stretch, follows directly and takes the rest.
    m_repository->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_branch = ElidedRowText(QStringLiteral("RowBranch"), QStringLiteral("branch"), location);
    locationLine->addWidget(m_repository);
    locationLine->addWidget(m_branch, 1);
    headingColumn->addWidget(location);
    // The heading takes what the fixed columns leave, whatever width its contents would like.
    heading->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    columns->addWidget(heading, 1, Qt::AlignVCenter);

    m_author = ElidedRowText(QStringLiteral("RowAuthor"), QStringLiteral("rowText"), this);
    m_author->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_author->setFixedWidth(180);
    columns->addWidget(m_author, 0, Qt::AlignVCenter);

    auto* status = new QWidget(this);
    status->setAttribute(Qt::WA_TransparentForMouseEvents);
    status->setFixedWidth(220);
    auto* statusLine = new QHBoxLayout(status);
    statusLine->setContentsMargins(0, 0, 0, 0);
    statusLine->setSpacing(8);
    m_dot = new StatusDot(status);
    m_dot->setObjectName(QStringLiteral("RowStatusDot"));
    statusLine->addWidget(m_dot, 0, Qt::AlignVCenter);
    m_status = ElidedRowText(QStringLiteral("RowStatus"), QStringLiteral("rowText"), status);
    statusLine->addWidget(m_status, 1);
    columns->addWidget(status, 0, Qt::AlignVCenter);

    m_age = RowText<QLabel>(QStringLiteral("RowAge"), QStringLiteral("secondary"), this);
    m_age->setTextFormat(Qt::PlainText);
    m_age->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_age->setFixedWidth(64);
    columns->addWidget(m_age, 0, Qt::AlignVCenter);

    // ShowItem writes through the member pointers set above, so it has to come after the last of
    // them.
    ShowItem();
    connect(this, &QPushButton::clicked, this, &InboxRowButton::Open);
}

void InboxRowButton::SetItem(InboxItemViewModel item)
{
    // Nothing is missed by returning here, even for the first item, because the constructor has
    // already shown the one it was given.
    if (item == m_item)
        return;
    m_item = std::move(item);
    ShowItem();
}

// Sets the parts whether or not the item has a value for them, so that a reused row keeps nothing
// of its previous item: a missing address clears the tooltip, and a missing chip is emptied and
// hidden.
void InboxRowButton::ShowItem()
{
    setToolTip(m_item.WebUrl ? m_item.WebUrl->toString() : QString());

    // The badge's and the dot's colours are painted, not taken from the page's rules.
    SetClasses(m_badge, m_item.IsAzure() ? QStringList{QStringLiteral("provider"), QStringLiteral("ado")} : QStringList{QStringLiteral("provider")});
    // The look's height and minimum width of 28 repeat the fixed size given to the badge in the
    // constructor; change them together.
    PillLook look;
    look.TextSize = 10;
    look.Weight = 700;
    look.SidePadding = 0;
    look.Radius = 6;
    look.Height = 28;
    look.MinimumWidth = 28;
    look.Fill = BadgeColor(m_item.IsAzure());
    look.TextColor = QColor(0xFF, 0xFF, 0xFF);
    m_badge->SetLook(look);
    m_badge->SetText(m_item.ProviderBadge);

    m_title->SetText(m_item.Title);
    m_chip->SetText(m_item.Chip.value_or(QString()));
    m_chip->setVisible(m_item.HasChip());
    // The separator is part of the repository's text, since the location line has no spacing of
    // its own.
    m_repository->SetText(m_item.Repository + QStringLiteral(" \u00B7 "));
    m_branch->SetText(m_item.Branch);
    m_author->SetText(m_item.Author);

    // The list starts afresh for each item, so no class of an earlier status stays behind. An item
    // in error gets "status" and "error".
    QStringList dotClasses{QStringLiteral("status")};
    if (m_item.IsOk())
        dotClasses.append(QStringLiteral("ok"));
    if (m_item.IsWarning())
        dotClasses.append(QStringLiteral("warning"));
    if (m_item.IsError())
        dotClasses.append(QStringLiteral("error"));
    SetClasses(m_dot, dotClasses);
    m_dot->SetStatus(m_item.StatusKind);
    m_status->SetText(m_item.Status);
    m_age->setText(m_item.Age);
}

QColor InboxRowButton::BadgeColor(bool isAzure)
{
    // The alpha comes first in these values: 0xFF1F6FD1 is opaque, with red 1F, green 6F and blue
    // D1.
    return isAzure ? QColor::fromRgba(0xFF1F6FD1) : QColor::fromRgba(0xFF3A3A40);
}

void InboxRowButton::focusInEvent(QFocusEvent* event)
{
    QPushButton::focusInEvent(event);
    // Sent after the base class has handled the focus. The page listens to this to learn which row
    // has the focus.
    emit GotFocus();
}

void InboxRowButton::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter opens on press, as Space does on release (the button's own behaviour).
        if (!(event->modifiers() & ~Qt::KeypadModifier)) {
            // Goes through clicked like the mouse does, so Open has one way in. The keypad's Enter
            // carries KeypadModifier, which the test above leaves out.
            click();
            return;
        }
        // Enter with Ctrl, Shift or another modifier gets the button's default handling.
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The page moves between rows; a button's own arrow keys would walk the tab chain.
        event->ignore();
        // Qt offers an ignored key event to the parent widget next, which is how the arrows get
        // past the row.
        return;
    default:
        break;
    }
    QPushButton::keyPressEvent(event);
}

void InboxRowButton::Open()
{
    // The row sits some levels below the page, inside an entry view and the list, so the search
    // climbs until it meets an InboxView. Without a page, a view model or a command of that name,
    // the click does nothing.
    QWidget* page = parentWidget();
    while (page && !qobject_cast<InboxView*>(page))
        page = page->parentWidget();
    QObject* model = page ? DataContext(page) : nullptr;
    auto* command = model ? qobject_cast<Command*>(ObjectFromVariant(model->property("OpenCommand"))) : nullptr;
    // The variant holds its own copy of the item, so the command's parameter stays the same even
    // if the row is given another item while the command runs.
    const QVariant parameter = QVariant::fromValue(m_item);
    if (command && command->CanExecute(parameter))
        command->Execute(parameter);
}

} // namespace velmor
