/*
 * Builds the widgets of one start page row from a value record. Each builder makes an outer view
 * whose data context is the page, copies the record's texts and flags into child widgets once, and
 * binds the buttons to page commands with a copy of the record as the parameter. Nothing here
 * watches the record afterwards, so a changed row needs a new view. Where a whole row is one
 * button, its labels and icons are children of that button and are made transparent to the mouse,
 * so that the button gets the clicks.
 */
#include "Views/Parts/StartPageRowViews.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Icon.h"
#include "App/Controls/PaintResources.h"
#include "App/Controls/Pill.h"
#include "App/Controls/Widgets/DashedOutline.h"
#include "App/Controls/Widgets/ElidedLabel.h"
#include "App/Controls/Widgets/OneWayToggle.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Themes/ResourceRegistry.h"
#include "App/ViewModels/AgentActivityViewModel.h"
#include "App/ViewModels/ClosedTabViewModel.h"
#include "App/ViewModels/RecentItemViewModel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace velmor {

namespace {

// The pinned star's own gold, the same in every theme.
const QColor PinnedStarColor = QColor::fromRgba(0xFFE3B341);

// The provider's badge of a pull request, or the accent folder of a repository.
QWidget* StartPageMark(bool isPullRequest, bool isAzure, const QString& badge, int folderSize, QWidget* parent)
{
    if (isPullRequest) {
        auto* mark = new QLabel(badge, parent);
        mark->setObjectName(QStringLiteral("ProviderBadge"));
        mark->setTextFormat(Qt::PlainText);
        mark->setAlignment(Qt::AlignCenter);
        SetStyleClass(mark, QStringLiteral("provider"), true);
        // "ado" comes on top of "provider": the page's sheet has a rule for both classes together
        // that changes only the background, while size, font and corners stay with the "provider"
        // rule.
        SetStyleClass(mark, QStringLiteral("ado"), isAzure);
        return mark;
    }
    auto* folder = new Icon(parent);
    folder->setObjectName(QStringLiteral("RepositoryIcon"));
    folder->SetDataKey(QStringLiteral("Icon.Folder"));
    folder->SetForegroundKey(QStringLiteral("AccentBrush"));
    folder->setFixedSize(folderSize, folderSize);
    return folder;
}

ElidedLabel* StartPageText(const QString& text, const QString& styleClass, QWidget* parent)
{
    auto* label = new ElidedLabel(parent);
    label->SetText(text);
    if (!styleClass.isEmpty())
        SetStyleClass(label, styleClass, true);
    return label;
}

QLabel* StartPageCaption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    SetStyleClass(label, QStringLiteral("caption"), true);
    return label;
}

// A row's view, which binds through the page's view model.
QWidget* StartPageRowView(const QString& name, QObject* page, QWidget* parent)
{
    auto* view = new QWidget(parent);
    view->setObjectName(name);
    SetDataContext(view, page);
    return view;
}

// The pinned colour is a fixed value, the unpinned one a brush key, so each branch sets the
// foreground in its own way. Dropping the fixed colour before naming the key lets the function
// serve a star that was gold before.
void ShowPin(Icon* star, bool pinned)
{
    star->SetIsFilled(pinned);
    if (pinned) {
        star->SetForeground(PinnedStarColor);
    } else {
        star->ResetForeground();
        star->SetForegroundKey(QStringLiteral("TextTertiaryBrush"));
    }
}

} // namespace

// Makes two buttons side by side: a wide one that opens the item and a small pin. They are
// siblings, not nested, so a click on the star runs only the pin's command. At the right end of
// the wide button stands either the "open" pill or the item's age, not both.
QWidget* StartPageRowViews::Recent(const RecentItemViewModel& row, QObject* page, QWidget* parent)
{
    QWidget* view = StartPageRowView(QStringLiteral("RecentItem"), page, parent);
    auto* columns = new QHBoxLayout(view);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(4);

    auto* open = new QPushButton(view);
    open->setObjectName(QStringLiteral("RecentRow"));
    SetStyleClass(open, QStringLiteral("startRow"), true);
    open->setAccessibleName(row.Title);
    open->setToolTip(PlainToolTip(row.Detail));
    open->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The variant holds a copy of the row, so the command gets the values this view was made from,
    // even if the page's list has changed since.
    BindCommand(view, open, QStringLiteral("OpenRecentCommand"), QVariant::fromValue(row));
    auto* content = new QHBoxLayout(open);
    content->setContentsMargins(8, 4, 8, 4);
    content->setSpacing(10);
    content->addWidget(StartPageMark(row.IsPullRequest(), row.IsAzure(), row.ProviderBadge, 18, open), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(StartPageText(row.Title, QStringLiteral("rowTitle"), open));
    ElidedLabel* detail = StartPageText(row.Detail, QStringLiteral("rowDetail"), open);
    // A repository's detail gets "code" beside "rowDetail": the first sets only the font family in
    // the page's sheet, the second the size and colour, so the two add up. A pull request's detail
    // keeps the normal font.
    SetStyleClass(detail, QStringLiteral("code"), !row.IsPullRequest());
    texts->addWidget(detail);
    content->addLayout(texts, 1);
    if (row.IsOpen) {
        auto* pill = new Pill(open);
        pill->setObjectName(QStringLiteral("OpenPill"));
        pill->SetText(QStringLiteral("open"));
        pill->SetFillKey(QStringLiteral("SelectionFillBrush"));
        content->addWidget(pill, 0, Qt::AlignVCenter);
    } else {
        QLabel* age = StartPageCaption(row.Age, open);
        age->setObjectName(QStringLiteral("RecentAge"));
        content->addWidget(age, 0, Qt::AlignVCenter);
    }
    // findChildren goes through all levels, but sees only what exists now, so this must stay after
    // the last widget put into the button. A child added later would be a mouse target of its own
    // on top of the row.
    for (QWidget* child : open->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    columns->addWidget(open, 1);

    auto* pin = new OneWayToggle(view);
    pin->setObjectName(QStringLiteral("PinToggle"));
    SetStyleClass(pin, QStringLiteral("pin"), true);
    pin->setCheckable(true);
    pin->setChecked(row.IsPinned);
    pin->setAccessibleName(row.PinLabel());
    pin->setToolTip(PlainToolTip(row.PinLabel()));
    BindCommand(view, pin, QStringLiteral("TogglePinCommand"), QVariant::fromValue(row));
    auto* star = new Icon(pin);
    star->setObjectName(QStringLiteral("PinStar"));
    star->SetDataKey(QStringLiteral("Icon.Star"));
    star->setFixedSize(14, 14);
    // The loop above covers the children of the open button only, so the star needs the attribute
    // itself for clicks on it to reach the pin.
    star->setAttribute(Qt::WA_TransparentForMouseEvents);
    ShowPin(star, row.IsPinned);
    auto* pinLayout = new QHBoxLayout(pin);
    pinLayout->setContentsMargins(0, 0, 0, 0);
    pinLayout->addWidget(star, 0, Qt::AlignCenter);
    columns->addWidget(pin, 0, Qt::AlignVCenter);
    return view;
}

// Makes a dashed card with a headline, one line of detail and two buttons. Unlike the other two
// kinds of row, the card itself is not clickable: only the buttons run commands, both with the
// same record, so neither needs its mouse events passed on.
QWidget* StartPageRowViews::Activity(const AgentActivityViewModel& row, QObject* page, QWidget* parent)
{
    QWidget* view = StartPageRowView(QStringLiteral("ActivityItem"), page, parent);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* card = new DashedOutline(view);
    card->setObjectName(QStringLiteral("ActivityCard"));
    card->SetRadius(4);
    card->SetStrokeThickness(1);
    card->SetDashPattern({4, 3});
    // The outline takes its colours as values, not as brush keys, so they have to be looked up and
    // set again after a theme change.
    const auto recolour = [card] {
        card->SetColor(ResourceTextColor(u"DiffSuggestionAccent"));
        card->SetFill(ResourceTextColor(u"SelectionFillBrush"));
    };
    // The connection below answers only later changes, so the first colours are set here. With no
    // current registry this call is the only one.
    recolour();
    if (ResourceRegistry* registry = ResourceRegistry::Current())
        QObject::connect(registry, &ResourceRegistry::Changed, card, recolour);
    layout->addWidget(card);

    auto* stack = new QVBoxLayout(card);
    stack->setContentsMargins(12, 10, 12, 10);
    stack->setSpacing(4);
    auto* headline = new QLabel(row.Headline, card);
    headline->setObjectName(QStringLiteral("ActivityHeadline"));
    // The headline is shown literally: angle brackets in it appear as typed and are not read as
    // markup.
    headline->setTextFormat(Qt::PlainText);
    headline->setWordWrap(true);
    SetStyleClass(headline, QStringLiteral("headline"), true);
    stack->addWidget(headline);
    ElidedLabel* detail = StartPageText(row.Detail, QStringLiteral("caption"), card);
    detail->setObjectName(QStringLiteral("ActivityDetail"));
    detail->setToolTip(PlainToolTip(row.Detail));
    stack->addWidget(detail);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 2, 0, 0);
    buttons->setSpacing(6);
    auto* open = new QPushButton(row.OpenLabel(), card);
    open->setObjectName(QStringLiteral("ActivityOpen"));
    SetStyleClass(open, QStringLiteral("agentOpen"), true);
    BindCommand(view, open, QStringLiteral("OpenActivityCommand"), QVariant::fromValue(row));
    auto* dismiss = new QPushButton(QStringLiteral("Dismiss"), card);
    dismiss->setObjectName(QStringLiteral("ActivityDismiss"));
    SetStyleClass(dismiss, QStringLiteral("agentDismiss"), true);
    dismiss->setToolTip(QStringLiteral("Hide here until the agent sends more; the suggestions stay in the review"));
    BindCommand(view, dismiss, QStringLiteral("DismissActivityCommand"), QVariant::fromValue(row));
    buttons->addWidget(open);
    buttons->addWidget(dismiss);
    // The stretch takes the spare width, which keeps both buttons at the left and at their own
    // size.
    buttons->addStretch(1);
    stack->addLayout(buttons);
    return view;
}

// The whole row is one button that reopens the tab. Label, detail and age stand on one line; the
// detail has the only stretch, so it takes the width the others leave and the age stays at the
// right edge.
QWidget* StartPageRowViews::Closed(const ClosedTabViewModel& row, QObject* page, QWidget* parent)
{
    QWidget* view = StartPageRowView(QStringLiteral("ClosedItem"), page, parent);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* button = new QPushButton(view);
    button->setObjectName(QStringLiteral("ClosedRow"));
    SetStyleClass(button, QStringLiteral("startRow"), true);
    button->setAccessibleName(row.Label());
    BindCommand(view, button, QStringLiteral("ReopenCommand"), QVariant::fromValue(row));
    layout->addWidget(button);

    auto* content = new QHBoxLayout(button);
    content->setContentsMargins(8, 4, 8, 4);
    content->setSpacing(10);
    content->addWidget(StartPageMark(row.IsPullRequest(), row.IsAzure(), row.ProviderBadge(), 16, button), 0, Qt::AlignVCenter);
    auto* label = new QLabel(row.Label(), button);
    label->setObjectName(QStringLiteral("ClosedLabel"));
    label->setTextFormat(Qt::PlainText);
    content->addWidget(label, 0, Qt::AlignVCenter);
    ElidedLabel* detail = StartPageText(row.Detail(), QStringLiteral("rowDetail"), button);
    SetStyleClass(detail, QStringLiteral("code"), !row.IsPullRequest());
    content->addWidget(detail, 1, Qt::AlignVCenter);
    content->addWidget(StartPageCaption(row.Age, button), 0, Qt::AlignVCenter);
    // As in Recent, this has to follow the last widget added to the button, the age caption
    // included.
    for (QWidget* child : button->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    return view;
}

} // namespace velmor
