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

namespace {

// The review status's dot, in the brush of its tone (grey without one).
class StatusDot final : public QWidget
{
public:
    StatusDot(InboxItemStatus status, QWidget* parent)
        : QWidget(parent)
        , m_brushKey(BrushKey(status))
    {
        setFixedSize(12, 12);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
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
        case InboxItemStatus::Idle:
            break;
        }
        return u"TextTertiaryBrush";
    }

    QStringView m_brushKey;
};

// Set before the widget is first polished, so no second polish is needed.
void SetClasses(QWidget* widget, QStringList classes)
{
    widget->setProperty("styleClass", classes);
}

template <typename Label>
Label* RowText(const QString& name, const QString& styleClass, QWidget* parent)
{
    auto* label = new Label(parent);
    label->setObjectName(name);
    if (!styleClass.isEmpty())
        SetClasses(label, {styleClass});
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

ElidedLabel* ElidedRowText(const QString& name, const QString& text, const QString& styleClass, QWidget* parent)
{
    auto* label = RowText<ElidedLabel>(name, styleClass, parent);
    label->SetText(text);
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
    if (m_item.WebUrl)
        setToolTip(m_item.WebUrl->toString());

    // Columns of 40, the rest, 180, 220 and 64 pixels, 12 apart, padded 16, 8 inside the
    // card's one-pixel border.
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(17, 9, 17, 9);
    columns->setSpacing(12);

    auto* badge = RowText<Pill>(QStringLiteral("ProviderBadge"), QString(), this);
    SetClasses(badge, m_item.IsAzure() ? QStringList{QStringLiteral("provider"), QStringLiteral("ado")} : QStringList{QStringLiteral("provider")});
    PillLook look;
    look.TextSize = 10;
    look.Weight = 700;
    look.SidePadding = 0;
    look.Radius = 6;
    look.Height = 28;
    look.MinimumWidth = 28;
    look.Fill = BadgeColor(m_item.IsAzure());
    look.TextColor = QColor(0xFF, 0xFF, 0xFF);
    badge->SetLook(look);
    badge->SetText(m_item.ProviderBadge);
    badge->setFixedSize(28, 28);
    auto* badgeColumn = new QWidget(this);
    badgeColumn->setAttribute(Qt::WA_TransparentForMouseEvents);
    badgeColumn->setFixedWidth(40);
    badge->setParent(badgeColumn);
    badge->move((40 - 28) / 2, 0);
    badgeColumn->setFixedHeight(28);
    columns->addWidget(badgeColumn, 0, Qt::AlignVCenter);

    // Title and chip above repository · branch.
    auto* heading = new QWidget(this);
    heading->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* headingColumn = new QVBoxLayout(heading);
    headingColumn->setContentsMargins(0, 0, 0, 0);
    headingColumn->setSpacing(3);
    auto* titleLine = new QHBoxLayout();
    titleLine->setSpacing(8);
    titleLine->addWidget(ElidedRowText(QStringLiteral("RowTitle"), m_item.Title, QStringLiteral("rowTitle"), heading), 1);
    if (m_item.HasChip()) {
        auto* chip = RowText<Pill>(QStringLiteral("RowChip"), QStringLiteral("pill"), heading);
        chip->SetFillKey(QStringLiteral("DiffSinceReviewChipBackground"));
        chip->SetTextKey(QStringLiteral("DiffSinceReviewChipForeground"));
        chip->SetText(*m_item.Chip);
        titleLine->addWidget(chip, 0, Qt::AlignVCenter);
    }
    headingColumn->addLayout(titleLine);
    auto* location = new QWidget(heading);
    location->setObjectName(QStringLiteral("RowLocation"));
    location->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* locationLine = new QHBoxLayout(location);
    locationLine->setContentsMargins(0, 0, 0, 0);
    locationLine->setSpacing(0);
    ElidedLabel* repository = ElidedRowText(QStringLiteral("RowRepository"), m_item.Repository + QStringLiteral(" \u00B7 "),
                                            QStringLiteral("caption"), location);
    repository->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    ElidedLabel* branch = ElidedRowText(QStringLiteral("RowBranch"), m_item.Branch, QStringLiteral("branch"), location);
    locationLine->addWidget(repository);
    locationLine->addWidget(branch, 1);
    headingColumn->addWidget(location);
    heading->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    columns->addWidget(heading, 1, Qt::AlignVCenter);

    ElidedLabel* author = ElidedRowText(QStringLiteral("RowAuthor"), m_item.Author, QStringLiteral("rowText"), this);
    author->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    author->setFixedWidth(180);
    columns->addWidget(author, 0, Qt::AlignVCenter);

    auto* status = new QWidget(this);
    status->setAttribute(Qt::WA_TransparentForMouseEvents);
    status->setFixedWidth(220);
    auto* statusLine = new QHBoxLayout(status);
    statusLine->setContentsMargins(0, 0, 0, 0);
    statusLine->setSpacing(8);
    auto* dot = new StatusDot(m_item.StatusKind, status);
    dot->setObjectName(QStringLiteral("RowStatusDot"));
    QStringList dotClasses{QStringLiteral("status")};
    if (m_item.IsOk())
        dotClasses.append(QStringLiteral("ok"));
    if (m_item.IsWarning())
        dotClasses.append(QStringLiteral("warning"));
    if (m_item.IsError())
        dotClasses.append(QStringLiteral("error"));
    SetClasses(dot, dotClasses);
    statusLine->addWidget(dot, 0, Qt::AlignVCenter);
    statusLine->addWidget(ElidedRowText(QStringLiteral("RowStatus"), m_item.Status, QStringLiteral("rowText"), status), 1);
    columns->addWidget(status, 0, Qt::AlignVCenter);

    auto* age = RowText<QLabel>(QStringLiteral("RowAge"), QStringLiteral("secondary"), this);
    age->setTextFormat(Qt::PlainText);
    age->setText(m_item.Age);
    age->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    age->setFixedWidth(64);
    columns->addWidget(age, 0, Qt::AlignVCenter);

    connect(this, &QPushButton::clicked, this, &InboxRowButton::Open);
}

QColor InboxRowButton::BadgeColor(bool isAzure)
{
    return isAzure ? QColor::fromRgba(0xFF1F6FD1) : QColor::fromRgba(0xFF3A3A40);
}

void InboxRowButton::focusInEvent(QFocusEvent* event)
{
    QPushButton::focusInEvent(event);
    emit GotFocus();
}

void InboxRowButton::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter opens on press, as Space does on release (the button's own behaviour).
        if (!(event->modifiers() & ~Qt::KeypadModifier)) {
            click();
            return;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The page moves between rows; a button's own arrow keys would walk the tab chain.
        event->ignore();
        return;
    default:
        break;
    }
    QPushButton::keyPressEvent(event);
}

void InboxRowButton::Open()
{
    QWidget* page = parentWidget();
    while (page && !qobject_cast<InboxView*>(page))
        page = page->parentWidget();
    QObject* model = page ? DataContext(page) : nullptr;
    auto* command = model ? qobject_cast<Command*>(ObjectFromVariant(model->property("OpenCommand"))) : nullptr;
    const QVariant parameter = QVariant::fromValue(m_item);
    if (command && command->CanExecute(parameter))
        command->Execute(parameter);
}

} // namespace velmor
