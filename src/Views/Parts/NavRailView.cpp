/*
 * Builds a strip of section buttons inside an inner panel and binds them to the document in the
 * data context. AddButton creates a toggle with its icon, checked binding and command; AddBadge
 * then lays a count over a button that AddButton has already prepared. The section is stored on
 * each toggle as a dynamic property, which Button searches for and Badge relies on in turn.
 * Changing the orientation only turns the panel's layout, so buttons and bindings stay as they
 * are.
 */
#include "Views/Parts/NavRailView.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Icon.h"
#include "App/Controls/LocalStyleSheet.h"
#include "App/Controls/Widgets/OneWayToggle.h"
#include "App/Controls/Widgets/StyleClass.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>

namespace velmor {

namespace {

// A checked button is filled with the selection colour; a badge sits in the top right
// corner of its button, over the centred icon.
constexpr QStringView RailStyles = uR"qss(
QPushButton[styleClass~="nav"] { padding: 0; border: 0; border-radius: 4px; background: #00FFFFFF; }
QPushButton[styleClass~="nav"]:checked { background: @{SelectionFillBrush}; }
QLabel[styleClass~="badge"] {
    padding: 0 3px; border-radius: 7px;
    background: @{AccentBrush}; color: @{OnAccentBrush}; font-size: 9px; font-weight: 600;
}
)qss";

constexpr QSize ButtonSize(40, 36);
// Also the least width of a badge, so a single digit gives a 14 by 14 circle with the 7 pixel
// radius of the style; longer counts widen it to a rounded bar.
constexpr int BadgeHeight = 14;

} // namespace

NavRailView::NavRailView(QWidget* parent)
    : QWidget(parent)
    , m_items(new QWidget(this))
    , m_stack(new QBoxLayout(QBoxLayout::TopToBottom, m_items))
{
    setObjectName(QStringLiteral("NavRailView"));
    m_items->setObjectName(QStringLiteral("Items"));
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(4);
    auto* content = new QVBoxLayout(this);
    content->setContentsMargins(0, 0, 0, 0);
    // The alignment keeps the panel at its own size in the top left corner instead of stretching
    // it over the rail.
    content->addWidget(m_items, 0, Qt::AlignLeft | Qt::AlignTop);

    AddButton(ReviewSection::Overview, QStringLiteral("Overview"), QStringLiteral("Icon.Overview"), QStringLiteral("IsOverviewSection"));
    OneWayToggle* files = AddButton(ReviewSection::Files, QStringLiteral("Files"), QStringLiteral("Icon.File"), QStringLiteral("IsFilesSection"));
    // With no visibility path this badge is not hidden at zero, unlike the next two, which follow
    // a flag of the pull request.
    AddBadge(files, QStringLiteral("FilesBadge"), QStringLiteral("Files.Count"), QString(), QString());
    OneWayToggle* updates = AddButton(ReviewSection::Updates, QStringLiteral("Updates"), QStringLiteral("Icon.Updates"), QStringLiteral("IsUpdatesSection"));
    AddBadge(updates, QStringLiteral("UpdatesBadge"), QStringLiteral("PullRequest.UpdatesSinceReviewCount"),
             QStringLiteral("PullRequest.HasUpdatesSinceReview"), QString());
    AddButton(ReviewSection::Commits, QStringLiteral("Commits"), QStringLiteral("Icon.Commit"), QStringLiteral("IsCommitsSection"));
    OneWayToggle* threads = AddButton(ReviewSection::Threads, QStringLiteral("Threads"), QStringLiteral("Icon.Comment"), QStringLiteral("IsThreadsSection"));
    AddBadge(threads, QStringLiteral("ThreadsBadge"), QStringLiteral("PullRequest.Comments.ActiveThreadCount"),
             QStringLiteral("PullRequest.Comments.HasActiveThreads"), QStringLiteral("0"));

    // Only the inner panel is hidden, so the visibility of the rail itself stays with its owner.
    Bind(this, QStringLiteral("IsPullRequest"), [this](const QVariant& value) { m_items->setVisible(value.toBool()); }, false);
    LocalStyleSheet::Apply(this, RailStyles.toString());
}

void NavRailView::SetOrientation(Qt::Orientation orientation)
{
    // Only a change reaches the panel, which is a column until then.
    if (m_orientation == orientation)
        return;
    m_orientation = orientation;
    m_stack->setDirection(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

// Finds a toggle by the section stored on it, or returns null when none matches. Only direct
// children are searched, so toggles must be created with the panel as their parent.
OneWayToggle* NavRailView::Button(ReviewSection section) const
{
    for (OneWayToggle* button : m_items->findChildren<OneWayToggle*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (button->property("section").value<ReviewSection>() == section)
            return button;
    }
    return nullptr;
}

// Looks the badge up by type, not by name, so a further QLabel inside a button could be returned
// in its place.
QLabel* NavRailView::Badge(ReviewSection section) const
{
    OneWayToggle* button = Button(section);
    return button ? button->findChild<QLabel*>() : nullptr;
}

OneWayToggle* NavRailView::AddButton(ReviewSection section, const QString& name, const QString& iconKey, const QString& checkedPath)
{
    auto* button = new OneWayToggle(m_items);
    button->setObjectName(name);
    // This property is the only link from a toggle back to its section; Button reads it under the
    // same name.
    button->setProperty("section", QVariant::fromValue(section));
    button->setToolTip(name);
    button->setAccessibleName(name);
    SetStyleClass(button, QStringLiteral("nav"), true);
    button->setFixedSize(ButtonSize);
    auto* cell = new QGridLayout(button);
    cell->setContentsMargins(0, 0, 0, 0);
    auto* icon = new Icon(button);
    icon->setObjectName(name + QStringLiteral("Icon"));
    icon->SetDataKey(iconKey);
    icon->SetForegroundKey(QStringLiteral("TextPrimaryBrush"));
    icon->setFixedSize(16, 16);
    // The icon covers the middle of the button, so it has to let clicks through to it.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    cell->addWidget(icon, 0, 0, Qt::AlignCenter);
    BindChecked(this, button, checkedPath);
    // All the buttons share one command and differ only in the section passed as its argument.
    // Which button is lit comes from the separate checked binding above.
    BindCommand(this, button, QStringLiteral("ShowSectionCommand"), QVariant::fromValue(section));
    m_stack->addWidget(button);
    return button;
}

// The button must come from AddButton: its layout is cast to a grid without a check.
QLabel* NavRailView::AddBadge(OneWayToggle* button, const QString& name, const QString& textPath, const QString& visiblePath, const QString& fallback)
{
    auto* badge = new QLabel(button);
    badge->setObjectName(name);
    badge->setTextFormat(Qt::PlainText);
    badge->setAlignment(Qt::AlignCenter);
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    SetStyleClass(badge, QStringLiteral("badge"), true);
    badge->setFixedHeight(BadgeHeight);
    badge->setMinimumWidth(BadgeHeight);
    auto* cell = static_cast<QGridLayout*>(button->layout());
    auto* corner = new QVBoxLayout();
    corner->setContentsMargins(0, 3, 3, 0);
    corner->addWidget(badge, 0, Qt::AlignRight | Qt::AlignTop);
    // The badge goes into the same grid cell as the icon, so it overlaps the icon instead of
    // pushing it aside. The wrapping layout supplies the 3 pixel gap from the top and right edges.
    cell->addLayout(corner, 0, 0);
    // The fallback is the text for a path that gives no value: "0" for Threads, empty for the
    // others.
    Bind(this, textPath, [badge](const QVariant& value) { badge->setText(value.toString()); }, fallback);
    if (!visiblePath.isEmpty())
        Bind(this, visiblePath, [badge](const QVariant& value) { badge->setVisible(value.toBool()); }, false);
    return badge;
}

} // namespace velmor
