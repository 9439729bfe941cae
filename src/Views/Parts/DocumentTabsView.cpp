/*
 * Builds the strip of document tabs, the settings tab and the new-tab button, and ties them to the
 * data context through binding paths. The view has no layout of its own: the strip is a plain
 * child whose geometry is set by hand, which lets it be wider than the view. Both a resize and a
 * layout request therefore end in PlaceStrip, while the size hints are read from the strip. The
 * constructor makes the widgets, lays them out and styles them before it binds, so a binding's
 * callback finds them complete.
 */
#include "Views/Parts/DocumentTabsView.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Binding/ItemsHost.h"
#include "App/Controls/Icon.h"
#include "App/Controls/LocalStyleSheet.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "Views/Parts/ContentTabButton.h"
#include "Views/Parts/DocumentTab.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include <algorithm>

namespace velmor {

namespace {

// The strip's own looks; the shell gives the tabs and the new-tab button their size,
// corners and checked background. Marks and texts of a checked tab carry "active".
constexpr QStringView TabStripStyles = uR"qss(
velmor--ElidedLabel[styleClass~="tabLabel"] { font-size: 9pt; font-weight: 500; }
velmor--ElidedLabel[styleClass~="tabLabel"][styleClass~="active"] { font-weight: 600; }
velmor--ElidedLabel[styleClass~="tabDetail"] { font-size: 8.625pt; color: @{TextTertiaryBrush}; }
velmor--ElidedLabel[styleClass~="tabDetail"][styleClass~="active"] { color: @{TextSecondaryBrush}; }
velmor--ElidedLabel[styleClass~="tabDetail"][styleClass~="code"] { font-family: @{CodeFontFamily}; }
QLabel[styleClass~="tabLabel"] { font-size: 9pt; font-weight: 500; }
QPushButton[styleClass~="closeTab"] {
    padding: 0; border: 0; border-radius: 4px; background: transparent;
}
QPushButton[styleClass~="closeTab"]:hover, QPushButton[styleClass~="closeTab"]:pressed { background: @{ControlFillBrush}; }
QPushButton[styleClass~="newTab"] {
    padding: 0; margin-left: 2px; border: 0; background: transparent; color: @{TextSecondaryBrush};
}
QPushButton[styleClass~="newTab"]:hover, QPushButton[styleClass~="newTab"]:pressed { background: @{ControlFillBrush}; }
)qss";

// Makes a button whose only content is a centred icon. The button is a child of `parent`, which
// deletes it; placing it in a layout is left to the caller.
QPushButton* StripIconButton(const QString& name, const QString& styleClass, const QString& geometry, int iconSize, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    SetStyleClass(button, styleClass, true);
    // A click on the button leaves the keyboard focus where it was, and the Tab key passes it by.
    button->setFocusPolicy(Qt::NoFocus);
    auto* icon = new Icon(button);
    icon->SetDataKey(geometry);
    icon->setFixedSize(iconSize, iconSize);
    // The icon covers the middle of the button, so the mouse has to pass through it for presses
    // and hover to land on the button.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(icon, 0, Qt::AlignCenter);
    return button;
}

} // namespace

// Members are initialised in the order the header declares them, and this list depends on it: the
// strip must exist before it is handed out as a parent, and the settings tab before its close
// button.
DocumentTabsView::DocumentTabsView(QWidget* parent)
    : QWidget(parent)
    , m_strip(new QWidget(this))
    , m_tabs(new ItemsHost([](QObject* row) -> QWidget* { return new DocumentTab(row); }, ItemsHost::Arrangement::Horizontal, m_strip))
    , m_settingsTab(new ContentTabButton(m_strip))
    , m_closeSettingsTabButton(StripIconButton(QStringLiteral("CloseSettingsTabButton"), QStringLiteral("closeTab"),
                                          QStringLiteral("Icon.Close"), 10, m_settingsTab))
    , m_newTabButton(StripIconButton(QStringLiteral("NewTabButton"), QStringLiteral("newTab"), QStringLiteral("Icon.Plus"), 12, m_strip))
{
    setObjectName(QStringLiteral("DocumentTabs"));
    m_strip->setObjectName(QStringLiteral("TabStrip"));
    m_tabs->setObjectName(QStringLiteral("Tabs"));
    if (QLayout* tabsLayout = m_tabs->layout()) {
        // The same gap as in the strip's own layout below, so document tabs stand as far from each
        // other as the last one does from the settings tab.
        tabsLayout->setSpacing(2);
        tabsLayout->setContentsMargins(0, 0, 0, 0);
    }
    // Preferred lets the host go below its size hint, down to its minimum, when the strip runs
    // short of width.
    m_tabs->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    m_settingsTab->setObjectName(QStringLiteral("SettingsTab"));
    SetStyleClass(m_settingsTab, QStringLiteral("tab"), true);
    m_settingsTab->setToolTip(QStringLiteral("Settings"));
    m_settingsTab->setAccessibleName(QStringLiteral("Settings"));
    auto* settingsIcon = new Icon(m_settingsTab);
    settingsIcon->SetDataKey(QStringLiteral("Icon.Settings"));
    settingsIcon->SetForegroundKey(QStringLiteral("TextSecondaryBrush"));
    settingsIcon->setFixedSize(16, 16);
    SetStyleClass(settingsIcon, QStringLiteral("repository"), true);
    auto* settingsLabel = new QLabel(QStringLiteral("Settings"), m_settingsTab);
    SetStyleClass(settingsLabel, QStringLiteral("tabLabel"), true);
    SetStyleClass(m_closeSettingsTabButton, QStringLiteral("closeTab"), true);
    // The 10 pixel icon sits centred in a 20 pixel button, which leaves (20 - 10) / 2 = 5 pixels
    // to click on around it.
    m_closeSettingsTabButton->setFixedSize(20, 20);
    m_closeSettingsTabButton->setToolTip(QStringLiteral("Close tab"));
    m_closeSettingsTabButton->setAccessibleName(QStringLiteral("Close tab"));
    QHBoxLayout* settingsLayout = m_settingsTab->ContentLayout();
    settingsLayout->addWidget(settingsIcon, 0, Qt::AlignVCenter);
    settingsLayout->addWidget(settingsLabel, 0, Qt::AlignVCenter);
    settingsLayout->addWidget(m_closeSettingsTabButton, 0, Qt::AlignVCenter);

    m_newTabButton->setAccessibleName(QStringLiteral("New tab: open a pull request or a local repository"));
    m_newTabButton->setFixedSize(32, 32);

    auto* layout = new QHBoxLayout(m_strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_tabs);
    layout->addWidget(m_settingsTab);
    layout->addWidget(m_newTabButton, 0, Qt::AlignVCenter);
    // The spacer at the end takes up spare width, so the row stays gathered at the left.
    layout->addStretch(0);
    LocalStyleSheet::Apply(this, TabStripStyles.toString());

    BindItems(this, m_tabs, QStringLiteral("Documents"));
    // A value that does not convert to true hides the tab. The strip's layout gives a hidden
    // widget no room, so the new-tab button moves up to the document tabs.
    Bind(this, QStringLiteral("HasSettingsTab"), [this](const QVariant& value) { m_settingsTab->setVisible(value.toBool()); }, false);
    BindChecked(this, m_settingsTab, QStringLiteral("IsSettingsActive"));
    BindCommand(this, m_newTabButton, QStringLiteral("NewTabCommand"));
    Bind(this, QStringLiteral("NewTabTip"), [this](const QVariant& value) { m_newTabButton->setToolTip(value.toString()); }, QString());
    // The settings tab's two commands join with the settings screen's model.
}

// Without a layout the base class has no hint to offer, so the strip's is passed on.
QSize DocumentTabsView::sizeHint() const
{
    return m_strip->sizeHint();
}

// A minimum width of 0 lets the parent make the view narrower than the strip's smallest width;
// only the height is insisted on.
QSize DocumentTabsView::minimumSizeHint() const
{
    return {0, m_strip->minimumSizeHint().height()};
}

bool DocumentTabsView::event(QEvent* event)
{
    // The strip is laid out by hand: a change of its size hint reaches this view as a
    // layout request.
    if (event->type() == QEvent::LayoutRequest) {
        // The parent's layout is told that the hints may have changed. The strip is placed here as
        // well, because the parent may leave this view's size as it is, and then no resize event
        // follows.
        updateGeometry();
        PlaceStrip();
    }
    return QWidget::event(event);
}

void DocumentTabsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceStrip();
}

// Gives the strip the view's width, but never less than its own minimum. With a minimum of 420, a
// view of 600 gets a strip of 600, while a view of 300 gets one of 420, whose last 120 pixels are
// cut off at the view's right edge.
void DocumentTabsView::PlaceStrip()
{
    const int width = std::max(this->width(), m_strip->minimumSizeHint().width());
    m_strip->setGeometry(0, 0, width, height());
}

} // namespace velmor
