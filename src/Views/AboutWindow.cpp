/*
 * Builds the About dialog in two forms, a compact column and a tabbed one, and shows the form that
 * fits the platform style. Both are built each time, and their texts, commands and visibility are
 * bound by property name with the dialog as the view. The width is fixed once per form, while the
 * height follows the content: it is measured at construction, on showing and on each layout
 * request, because a bound value can wrap a label or reveal a button.
 */
#include "Views/AboutWindow.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/DrawingImageView.h"
#include "App/Controls/LocalStyleSheet.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Launch/VelmorLinks.h"
#include "App/ViewModels/ComponentRow.h"
#include "Diagnostics/MakerServer.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velmor {

namespace {

// Sizes are the design's pixels; fonts in points at 96 dpi (pixels × 0.75).
constexpr QStringView AboutWindowStyles = uR"qss(
QWidget#AboutContent { background: @{ShellBackground}; }
QLabel#ProductName { font-size: 15pt; font-weight: 600; }
QWidget#MacLayout QLabel#VersionText { font-size: 9pt; }
QLabel[styleClass~="caption"][styleClass~="available"] { color: @{AccentBrush}; }
QLabel[styleClass~="caption"][styleClass~="current"] { color: @{InfoBarSuccessIcon}; }
QWidget#KdeCloseBar { border: 0; border-top: 1px solid @{StrokeBrush}; }
QWidget#KdeUpdates { border: 0; border-top: 1px solid @{StrokeBrush}; }
QTabWidget#KdeTabs::pane { padding: 0; }
QPushButton[styleClass~="link"] { padding: 0; border: 0; background: transparent; color: @{AccentBrush}; text-align: left; }
)qss";

const QString AboutCopyrightLine = QStringLiteral("© Orbesk");

QLabel* AboutText(const QString& text, QWidget* parent, const QString& styleClass = QString())
{
    auto* label = new QLabel(text, parent);
    // QLabel's default format guesses from the content, so a bound value that looks like markup
    // would be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    if (!styleClass.isEmpty())
        SetStyleClass(label, styleClass, true);
    return label;
}

QLabel* AboutSelectable(QWidget* parent)
{
    QLabel* label = AboutText(QString(), parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

DrawingImageView* AboutMark(int size, QWidget* parent)
{
    auto* mark = new DrawingImageView(parent);
    // Both forms contain a mark with this name, so a lookup from the dialog finds more than one;
    // start from the form's own widget. The same goes for ProductName and VersionText.
    mark->setObjectName(QStringLiteral("AppMark"));
    mark->SetImageKey(QStringLiteral("AppMark"));
    mark->setFixedSize(size, size);
    return mark;
}

// Shows the widget exactly when the bound value, read as a bool, equals `shown`. The widget is
// captured as a bare pointer, so it has to live as long as the binding; here it belongs to the
// dialog that is also the view.
void AboutShowWhile(QObject* view, QWidget* widget, const QString& path, bool shown)
{
    Bind(view, path, [widget, shown](const QVariant& value) { widget->setVisible(value.toBool() == shown); }, false);
}

// "Version 1.4.0 (abc1234)", selectable.
QLabel* AboutVersionText(QObject* view, QWidget* parent)
{
    QLabel* version = AboutSelectable(parent);
    version->setObjectName(QStringLiteral("VersionText"));
    Bind(view, QStringLiteral("DisplayVersion"), [version](const QVariant& value) {
        version->setText(QStringLiteral("Version ") + value.toString());
    });
    return version;
}

QPushButton* AboutButton(QObject* view, const QString& name, const QString& text, const QString& command, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    BindCommand(view, button, command);
    return button;
}

} // namespace

AboutWindow::AboutWindow(PlatformStyle look, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutWindow"));
    setWindowTitle(QStringLiteral("About Velmor"));
    // The sheet holds @{...} names that are not Qt stylesheet syntax, so it goes through
    // LocalStyleSheet and not straight to setStyleSheet.
    LocalStyleSheet::Apply(this, AboutWindowStyles.toString());
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("AboutContent"));
    content->setAttribute(Qt::WA_StyledBackground, true);
    root->addWidget(content);
    auto* layers = new QVBoxLayout(content);
    layers->setContentsMargins(0, 0, 0, 0);
    // Building both forms sets the status labels, the tabs, the close button and the component
    // list in either style, so code that uses these members need not ask which form is visible.
    m_macLayout = BuildCompactLayout();
    m_kdeLayout = BuildTabbedLayout();
    layers->addWidget(m_macLayout);
    layers->addWidget(m_kdeLayout);

    // Only the Kde style gets the tabs; any other style falls to the compact form.
    const bool tabbed = look == PlatformStyle::Kde;
    m_macLayout->setVisible(!tabbed);
    m_kdeLayout->setVisible(tabbed);
    if (tabbed)
        setWindowTitle(QStringLiteral("About Velmor — Velmor"));
    // Must come before the height is fitted, because the height of wrapped labels depends on the
    // width.
    setFixedWidth(tabbed ? TabbedWidth : CompactWidth);
    FitHeight();
}

QWidget* AboutWindow::BuildCompactLayout()
{
    auto* layout = new QWidget(this);
    layout->setObjectName(QStringLiteral("MacLayout"));
    auto* stack = new QVBoxLayout(layout);
    stack->setContentsMargins(24, 28, 24, 20);
    stack->setSpacing(4);

    DrawingImageView* mark = AboutMark(96, layout);
    stack->addWidget(mark, 0, Qt::AlignHCenter);
    stack->addSpacing(8);
    QLabel* name = AboutText(QStringLiteral("Velmor"), layout);
    name->setObjectName(QStringLiteral("ProductName"));
    stack->addWidget(name, 0, Qt::AlignHCenter);
    stack->addWidget(AboutVersionText(this, layout), 0, Qt::AlignHCenter);
    QLabel* channel = AboutText(QString(), layout, QStringLiteral("caption"));
    channel->setObjectName(QStringLiteral("ChannelText"));
    BindText(this, channel, QStringLiteral("ChannelAndArchitecture"));
    stack->addWidget(channel, 0, Qt::AlignHCenter);

    m_macStatus = AboutText(QString(), layout, QStringLiteral("caption"));
    m_macStatus->setObjectName(QStringLiteral("MacStatus"));
    BindText(this, m_macStatus, QStringLiteral("StatusText"));
    // At most these two classes join caption: available gives the accent colour, current the
    // success colour, and with neither the label keeps its plain caption look.
    BindClass(this, m_macStatus, QStringLiteral("IsUpdateAvailable"), QStringLiteral("available"));
    BindClass(this, m_macStatus, QStringLiteral("IsUpToDate"), QStringLiteral("current"));
    stack->addSpacing(8);
    stack->addWidget(m_macStatus, 0, Qt::AlignHCenter);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    QPushButton* check = AboutButton(this, QStringLiteral("AboutCheckButton"), QStringLiteral("Check for Updates…"),
                                QStringLiteral("CheckCommand"), layout);
    // Takes the opposite flag to the Download button below, so one change of IsUpdateAvailable
    // swaps the two.
    AboutShowWhile(this, check, QStringLiteral("IsUpdateAvailable"), false);
    QPushButton* download =
        AboutButton(this, QStringLiteral("AboutDownloadButton"), QStringLiteral("Download…"), QStringLiteral("DownloadCommand"), layout);
    SetStyleClass(download, QStringLiteral("primary"), true);
    AboutShowWhile(this, download, QStringLiteral("IsUpdateAvailable"), true);
    QPushButton* notes = AboutButton(this, QStringLiteral("AboutReleaseNotesButton"), QStringLiteral("Release Notes"),
                                QStringLiteral("OpenReleaseNotesCommand"), layout);
    buttons->addWidget(check);
    buttons->addWidget(download);
    buttons->addWidget(notes);
    stack->addSpacing(8);
    stack->addLayout(buttons);
    // setAlignment finds only a layout that is already in the stack, so it has to follow
    // addLayout.
    stack->setAlignment(buttons, Qt::AlignHCenter);

    QLabel* copyright = AboutText(AboutCopyrightLine, layout, QStringLiteral("caption"));
    copyright->setObjectName(QStringLiteral("Copyright"));
    // Added without an alignment, the label fills the column's width and can wrap there, so it has
    // to centre its text itself.
    copyright->setAlignment(Qt::AlignHCenter);
    copyright->setWordWrap(true);
    stack->addWidget(copyright);
    return layout;
}

QWidget* AboutWindow::BuildTabbedLayout()
{
    auto* layout = new QWidget(this);
    layout->setObjectName(QStringLiteral("KdeLayout"));
    auto* dock = new QVBoxLayout(layout);
    dock->setContentsMargins(0, 0, 0, 0);
    dock->setSpacing(0);

    auto* header = new QGridLayout();
    header->setContentsMargins(20, 18, 20, 14);
    header->setHorizontalSpacing(16);
    header->addWidget(AboutMark(64, layout), 0, 0);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    QLabel* name = AboutText(QStringLiteral("Velmor"), layout);
    name->setObjectName(QStringLiteral("ProductName"));
    texts->addWidget(name);
    texts->addWidget(AboutVersionText(this, layout));
    QLabel* channel = AboutText(QString(), layout, QStringLiteral("caption"));
    BindText(this, channel, QStringLiteral("ChannelAndArchitecture"));
    texts->addWidget(channel);
    header->addLayout(texts, 0, 1, Qt::AlignVCenter);
    // The text column takes the spare width, which keeps the mark at the start of the row.
    header->setColumnStretch(1, 1);
    dock->addLayout(header);

    m_kdeTabs = new QTabWidget(layout);
    m_kdeTabs->setObjectName(QStringLiteral("KdeTabs"));
    // Both pages are created without a parent, and addTab takes them over. Their bindings name the
    // dialog as the view, so they work before the page has its place.
    m_kdeTabs->addTab(BuildAboutTab(), QStringLiteral("About"));
    m_kdeTabs->addTab(BuildComponentsTab(), QStringLiteral("Components"));
    // The tabs get the spare height, which keeps the close bar at the bottom.
    dock->addWidget(m_kdeTabs, 1);

    auto* closeBar = new QWidget(layout);
    closeBar->setObjectName(QStringLiteral("KdeCloseBar"));
    // Asks for the stylesheet's box to be drawn on a plain widget; here that is the line above the
    // Close button.
    closeBar->setAttribute(Qt::WA_StyledBackground, true);
    auto* closeRow = new QHBoxLayout(closeBar);
    closeRow->setContentsMargins(10, 10, 10, 10);
    closeRow->addStretch(1);
    m_closeButton = new QPushButton(QStringLiteral("Close"), closeBar);
    m_closeButton->setObjectName(QStringLiteral("CloseButton"));
    connect(m_closeButton, &QPushButton::clicked, this, &AboutWindow::OnClose);
    closeRow->addWidget(m_closeButton);
    dock->addWidget(closeBar);
    return layout;
}

QWidget* AboutWindow::BuildAboutTab()
{
    auto* tab = new QWidget();
    auto* stack = new QVBoxLayout(tab);
    stack->setContentsMargins(22, 18, 22, 18);
    stack->setSpacing(12);
    QLabel* description = AboutText(QStringLiteral("Native diff, merge and pull-request review for GitHub and Azure DevOps."), tab);
    description->setWordWrap(true);
    stack->addWidget(description);
    QLabel* copyright = AboutText(AboutCopyrightLine, tab, QStringLiteral("caption"));
    copyright->setWordWrap(true);
    stack->addWidget(copyright);
    // The button shows only the host, while its command receives the full address.
    auto* site = new QPushButton(VelmorLinks::Site().host(), tab);
    site->setObjectName(QStringLiteral("SiteLink"));
    site->setCursor(Qt::PointingHandCursor);
    SetStyleClass(site, QStringLiteral("link"), true);
    BindCommand(this, site, QStringLiteral("OpenLinkCommand"), VelmorLinks::Site().toString());
    stack->addWidget(site, 0, Qt::AlignLeft);

    auto* updates = new QWidget(tab);
    updates->setObjectName(QStringLiteral("KdeUpdates"));
    updates->setAttribute(Qt::WA_StyledBackground, true);
    auto* grid = new QGridLayout(updates);
    grid->setContentsMargins(0, 12, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    grid->addWidget(AboutText(QStringLiteral("Updates:"), updates, QStringLiteral("caption")), 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    QLabel* source = AboutText(QString(), updates);
    source->setObjectName(QStringLiteral("UpdatesSource"));
    source->setWordWrap(true);
    Bind(this, QStringLiteral("ChannelName"), [source](const QVariant& value) {
        source->setText(value.toString() + QStringLiteral(" channel, from ") + MakerServer::DefaultUrl().host());
    });
    grid->addWidget(source, 0, 1);
    grid->addWidget(AboutText(QStringLiteral("Status:"), updates, QStringLiteral("caption")), 1, 0, Qt::AlignRight | Qt::AlignVCenter);
    auto* status = new QHBoxLayout();
    status->setSpacing(10);
    // Unlike the compact form's status, this one binds no available or current class, so its
    // colour stays the same whatever the outcome.
    m_kdeStatus = AboutText(QString(), updates);
    m_kdeStatus->setObjectName(QStringLiteral("KdeStatus"));
    BindText(this, m_kdeStatus, QStringLiteral("StatusText"));
    status->addWidget(m_kdeStatus, 0, Qt::AlignVCenter);
    // Has no visibility binding, so it stays beside Download when an update is available, whereas
    // the compact form hides its check button.
    status->addWidget(AboutButton(this, QStringLiteral("KdeCheckButton"), QStringLiteral("Check Now"), QStringLiteral("CheckCommand"), updates));
    QPushButton* download =
        AboutButton(this, QStringLiteral("KdeDownloadButton"), QStringLiteral("Download…"), QStringLiteral("DownloadCommand"), updates);
    SetStyleClass(download, QStringLiteral("primary"), true);
    AboutShowWhile(this, download, QStringLiteral("IsUpdateAvailable"), true);
    status->addWidget(download);
    // Takes the spare width, so the status and its buttons stay together at the start of the row,
    // with or without Download.
    status->addStretch(1);
    grid->addLayout(status, 1, 1);
    grid->setColumnStretch(1, 1);
    stack->addWidget(updates);
    // The tab widget makes room for its tallest page; the stretch keeps this page's content at the
    // top when Components needs more height.
    stack->addStretch(1);
    return tab;
}

QWidget* AboutWindow::BuildComponentsTab()
{
    auto* tab = new QWidget();
    tab->setObjectName(QStringLiteral("ComponentsTab"));
    m_components = new QVBoxLayout(tab);
    m_components->setContentsMargins(22, 18, 22, 18);
    m_components->setSpacing(0);
    // This stretch is the one permanent item and must stay last: the binding below clears the list
    // down to it and inserts the rows before it.
    m_components->addStretch(1);
    // The list is fixed for a model: rows are made anew only when the model changes.
    Bind(this, QStringLiteral("Components"), [this, tab](const QVariant& value) {
        // Stops at the stretch: with three rows the count goes 4, 3, 2, 1. takeAt only detaches
        // the layout item, so the row widget and the item are deleted separately.
        while (m_components->count() > 1) {
            QLayoutItem* item = m_components->takeAt(0);
            delete item->widget();
            delete item;
        }
        // Counts the rows inserted so far, so each lands after the one before it and ahead of the
        // stretch, in the order of the list.
        int index = 0;
        for (const QVariant& entry : value.toList()) {
            // An entry of another type yields a default ComponentRow, so it still takes up a row.
            const ComponentRow component = entry.value<ComponentRow>();
            auto* row = new QWidget(tab);
            row->setObjectName(QStringLiteral("ComponentRow"));
            auto* grid = new QGridLayout(row);
            grid->setContentsMargins(0, 0, 0, 8);
            grid->setHorizontalSpacing(12);
            // Each row has a grid of its own, so nothing but this shared width of 140 pixels lines
            // the versions up from row to row.
            grid->setColumnMinimumWidth(0, 140);
            QLabel* name = AboutText(component.Name, row, QStringLiteral("caption"));
            name->setFixedWidth(140);
            QLabel* version = AboutSelectable(row);
            version->setText(component.Version);
            version->setWordWrap(true);
            grid->addWidget(name, 0, 0, Qt::AlignTop);
            grid->addWidget(version, 0, 1);
            grid->setColumnStretch(1, 1);
            m_components->insertWidget(index++, row);
        }
    });
    return tab;
}

// Fixes the dialog's height to what its content needs at the current width, so the width has to be
// settled before the call.
void AboutWindow::FitHeight()
{
    QLayout* root = layout();
    // Applies pending layout changes first, or the measurement could use sizes from before a text
    // or button changed.
    root->activate();
    // With wrapping labels the needed height depends on the width, which the plain size hint does
    // not take into account.
    const int height = root->hasHeightForWidth() ? root->totalHeightForWidth(width()) : root->totalSizeHint().height();
    // Skipping an unchanged height ends the cycle in which fixing the height brings another layout
    // request and so another call here.
    if (height > 0 && (minimumHeight() != height || maximumHeight() != height))
        setFixedHeight(height);
}

bool AboutWindow::event(QEvent* event)
{
    // The base class handles each event first and its result is returned unchanged; fitting the
    // height only adds to that.
    const bool handled = QDialog::event(event);
    // A status that wraps or a button that shows changes what the content needs.
    if (event->type() == QEvent::LayoutRequest)
        FitHeight();
    return handled;
}

void AboutWindow::showEvent(QShowEvent* event)
{
    // Fitted before the centring below, which uses the dialog's size and would be off if the
    // height changed afterwards.
    FitHeight();
    QDialog::showEvent(event);
    // Centred on its owner.
    if (QWidget* owner = parentWidget()) {
        const QRect area = owner->window()->frameGeometry();
        // rect() starts at 0,0, so its centre is the offset from the dialog's corner to its
        // middle: 400 by 300 pixels over an owner centred at (1000, 600) gives (1000 - 199, 600 -
        // 149) = (801, 451). Without an owner the dialog is not moved.
        move(area.center() - rect().center());
    }
}

} // namespace velmor
