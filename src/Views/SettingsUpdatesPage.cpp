/*
 * Builds the Updates page inside its slot: identity card, the outcome of the update check, then
 * the update, crash-report and setup settings and the site links. Two objects serve as binding
 * sources. The page widget takes the updates model as its data context and most controls bind to
 * it, while the About and setup buttons bind to the settings view. Helpers therefore take the
 * source as their first argument and the widget parent separately, and swapping the two sources
 * would make paths resolve against the wrong model. The cards for the different outcomes are
 * created up front, and their flags in the model decide which are visible.
 */
#include "Views/SettingsUpdatesPage.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/DrawingImageView.h"
#include "App/Controls/Icon.h"
#include "App/Controls/InfoBar.h"
#include "App/Controls/LocalStyleSheet.h"
#include "App/Controls/SettingsCard.h"
#include "App/Controls/Widgets/FlowLayout.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Controls/Widgets/ToggleSwitch.h"
#include "App/Launch/VelmorLinks.h"
#include "Views/SettingsPageParts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmor {

namespace {

// Sizes are the design's pixels; fonts in points at 96 dpi (pixels × 0.75).
constexpr QStringView UpdatesPageStyles = uR"qss(
QFrame#IdentityCard QLabel#ProductName { font-size: 11.25pt; font-weight: 600; }
QFrame#AvailableBadge { background: @{AccentBrush}; border: 0; border-radius: 16px; }
QLabel#AvailableTitle, QLabel#WhatsNew { font-weight: 600; }
QLabel#WhatsNew, QLabel[styleClass~="note"] { font-size: 9.75pt; }
QPushButton[styleClass~="link"] { padding: 0; border: 0; background: transparent; color: @{AccentBrush}; min-height: 0; }
QPushButton[styleClass~="link"]:hover { text-decoration: underline; }
)qss";

// Plain text is forced because QLabel by default guesses whether a string is rich text. A release
// note that contains something like <b> is shown as written instead of being interpreted as
// markup.
QLabel* UpdatesText(const QString& text, QWidget* parent, const QString& styleClass = QString())
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (!styleClass.isEmpty())
        SetStyleClass(label, styleClass, true);
    return label;
}

// Visibility follows a flag at the path; a value that does not convert to true hides the widget. A
// hidden widget takes no room in its layout, so the cards below close up.
void UpdatesShowWhile(QObject* view, QWidget* widget, const QString& path)
{
    Bind(view, path, [widget](const QVariant& value) { widget->setVisible(value.toBool()); }, false);
}

// Creates the button and ties it to a command looked up by path in the data context of the given
// view. That view decides which model runs the command, independently of the parent the button
// sits in.
QPushButton* UpdatesButton(QObject* view, const QString& name, const QString& text, const QString& command, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    if (!name.isEmpty())
        button->setObjectName(name);
    BindCommand(view, button, command);
    return button;
}

// A hyperlink: text in the accent colour that runs a command.
QPushButton* UpdatesLink(QObject* view, const QString& name, const QString& text, const QString& command, QWidget* parent,
                  const QVariant& parameter = QVariant())
{
    // A push button rather than a label, so it can run a command and take keyboard focus. The link
    // class removes the border, padding and background through the page's style sheet. The
    // parameter is passed along with the command; the default is an invalid QVariant, for commands
    // that need none.
    auto* link = new QPushButton(text, parent);
    link->setObjectName(name);
    link->setCursor(Qt::PointingHandCursor);
    SetStyleClass(link, QStringLiteral("link"), true);
    BindCommand(view, link, command, parameter);
    return link;
}

// The name lets the page's style sheet address one particular card, while the card class gives it
// the look shared with other cards.
QFrame* UpdatesCardFrame(const QString& name, QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setObjectName(name);
    SetStyleClass(card, QStringLiteral("card"), true);
    return card;
}

// The mark, the name and version summary, and "About Velmor" where the look has an About
// window of its own (its command and visibility come from the settings screen, `view`).
QFrame* UpdatesIdentityCard(QObject* view, QObject* page, QWidget* parent)
{
    // Uses both binding sources: the version summary comes from the page's updates model, the
    // About button's command and visibility from the view. The middle column stretches and pushes
    // the button to the right edge.
    QFrame* card = UpdatesCardFrame(QStringLiteral("IdentityCard"), parent);
    auto* grid = new QGridLayout(card);
    grid->setContentsMargins(16, 14, 16, 14);
    grid->setHorizontalSpacing(16);
    auto* mark = new DrawingImageView(card);
    mark->setObjectName(QStringLiteral("AppMark"));
    mark->SetImageKey(QStringLiteral("AppMark"));
    mark->setFixedSize(40, 40);
    grid->addWidget(mark, 0, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    QLabel* name = UpdatesText(QStringLiteral("Velmor"), card);
    name->setObjectName(QStringLiteral("ProductName"));
    texts->addWidget(name);
    QLabel* summary = UpdatesText(QString(), card, QStringLiteral("caption"));
    summary->setObjectName(QStringLiteral("VersionSummary"));
    // Makes the version text selectable, so it can be copied.
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    BindText(page, summary, QStringLiteral("Summary"));
    texts->addWidget(summary);
    grid->addLayout(texts, 0, 1, Qt::AlignVCenter);
    QPushButton* about = UpdatesButton(view, QStringLiteral("AboutButton"), QStringLiteral("About Velmor"), QStringLiteral("OpenAboutCommand"), card);
    UpdatesShowWhile(view, about, QStringLiteral("CanOpenAbout"));
    grid->addWidget(about, 0, 2, Qt::AlignVCenter);
    grid->setColumnStretch(1, 1);
    return card;
}

// The notes of the offered release, one bulleted line each.
QWidget* UpdatesNotesBlock(QObject* page, QWidget* parent)
{
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("NotesBlock"));
    auto* stack = new QVBoxLayout(block);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    QLabel* heading = UpdatesText(QStringLiteral("What's new"), block);
    heading->setObjectName(QStringLiteral("WhatsNew"));
    stack->addWidget(heading);
    // The notes get a layout of their own below the heading, so rebuilding them can empty that
    // layout completely without touching the heading.
    auto* rows = new QVBoxLayout();
    rows->setSpacing(0);
    stack->addLayout(rows);
    // Runs for each new value of the notes and rebuilds the rows from nothing; an empty list
    // leaves just the heading, which the HasNotes flag can hide together with the block.
    Bind(page, QStringLiteral("Notes"), [block, rows](const QVariant& value) {
        // takeAt hands over the layout item and returns null once the layout is empty, which ends
        // the loop. Deleting a layout item does not delete its widget, so both are deleted, the
        // widget first because it is reached through the item.
        while (QLayoutItem* item = rows->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const QString& note : value.toStringList()) {
            auto* row = new QWidget(block);
            row->setObjectName(QStringLiteral("NoteRow"));
            auto* grid = new QGridLayout(row);
            grid->setContentsMargins(0, 1, 0, 1);
            grid->setHorizontalSpacing(0);
            // The bullet has a column of its own, 14 wide, and the text wraps inside the second
            // one. The following lines of a long note therefore start under its first word, not
            // under the bullet.
            grid->setColumnMinimumWidth(0, 14);
            grid->addWidget(UpdatesText(QStringLiteral("•"), row, QStringLiteral("note")), 0, 0, Qt::AlignTop);
            QLabel* text = UpdatesText(note, row, QStringLiteral("note"));
            text->setWordWrap(true);
            grid->addWidget(text, 0, 1);
            grid->setColumnStretch(1, 1);
            rows->addWidget(row);
        }
    });
    UpdatesShowWhile(page, block, QStringLiteral("HasNotes"));
    return block;
}

// The offer as one card: title and detail, the notes, then the actions. Its parts bind to the
// updates model through the page, and the card as a whole is hidden while no update is available,
// whatever the flags of its parts say.
QFrame* UpdatesAvailableCard(QObject* page, QWidget* parent)
{
    QFrame* card = UpdatesCardFrame(QStringLiteral("UpdateAvailableCard"), parent);
    auto* stack = new QVBoxLayout(card);
    stack->setContentsMargins(16, 14, 16, 14);
    stack->setSpacing(12);

    auto* top = new QGridLayout();
    top->setHorizontalSpacing(14);
    auto* badge = new QFrame(card);
    badge->setObjectName(QStringLiteral("AvailableBadge"));
    badge->setFixedSize(32, 32);
    auto* badgeLayout = new QVBoxLayout(badge);
    // Margins of 8 on each side of the 32-pixel badge leave exactly 16 for the arrow. The style
    // sheet's radius of 16 is half the badge's size and makes it a circle, so size, margins and
    // radius belong together.
    badgeLayout->setContentsMargins(8, 8, 8, 8);
    auto* arrow = new Icon(badge);
    arrow->SetDataKey(QStringLiteral("Icon.ArrowUp"));
    arrow->SetForeground(Qt::white);
    arrow->setFixedSize(16, 16);
    badgeLayout->addWidget(arrow);
    top->addWidget(badge, 0, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    QLabel* title = UpdatesText(QString(), card);
    title->setObjectName(QStringLiteral("AvailableTitle"));
    BindText(page, title, QStringLiteral("AvailableTitle"));
    QLabel* detail = UpdatesText(QString(), card, QStringLiteral("caption"));
    detail->setObjectName(QStringLiteral("AvailableDetail"));
    BindText(page, detail, QStringLiteral("AvailableDetail"));
    texts->addWidget(title);
    texts->addWidget(detail);
    top->addLayout(texts, 0, 1, Qt::AlignVCenter);
    top->setColumnStretch(1, 1);
    stack->addLayout(top);

    stack->addWidget(UpdatesNotesBlock(page, card));

    auto* actions = new QHBoxLayout();
    // This link runs a command of its own without a parameter, unlike the release notes link at
    // the foot of the page, which passes a fixed address. The two also have different object
    // names, so a lookup by name can tell them apart.
    actions->addWidget(
        UpdatesLink(page, QStringLiteral("CardReleaseNotesLink"), QStringLiteral("Release notes"), QStringLiteral("OpenReleaseNotesCommand"), card),
        0, Qt::AlignVCenter);
    // The stretch separates the link on the left from the three buttons, which end up at the right
    // edge.
    actions->addStretch(1);
    actions->setSpacing(8);
    actions->addWidget(UpdatesButton(page, QStringLiteral("SkipVersionButton"), QStringLiteral("Skip this version"), QStringLiteral("SkipCommand"), card));
    actions->addWidget(UpdatesButton(page, QStringLiteral("RemindLaterButton"), QStringLiteral("Remind me later"), QStringLiteral("RemindLaterCommand"), card));
    QPushButton* download = UpdatesButton(page, QStringLiteral("DownloadButton"), QStringLiteral("Download"), QStringLiteral("DownloadCommand"), card);
    SetStyleClass(download, QStringLiteral("primary"), true);
    actions->addWidget(download);
    stack->addLayout(actions);
    UpdatesShowWhile(page, card, QStringLiteral("IsUpdateAvailable"));
    return card;
}

// The title is literal text, but message and shownWhile are paths into the updates model. Swapping
// a text for a path would still compile, as all of them are strings.
InfoBar* UpdatesBar(QObject* page, const QString& name, InfoBarSeverity severity, const QString& title, const QString& message,
             const QString& shownWhile, QWidget* parent)
{
    auto* bar = new InfoBar(parent);
    bar->setObjectName(name);
    bar->SetSeverity(severity);
    bar->SetTitle(title);
    // A null message clears the bar's text, so the message of an earlier result does not stay
    // behind.
    Bind(page, message, [bar](const QVariant& value) { bar->SetMessage(value.isNull() ? QString() : value.toString()); });
    UpdatesShowWhile(page, bar, shownWhile);
    return bar;
}

// The card starts without a description because the binding supplies it: the status text of the
// model appears there and changes with it. The busy bar and the button share one row widget, as
// the card receives a single content widget.
SettingsCard* UpdatesCheckCard(QObject* page, QWidget* parent)
{
    SettingsCard* card = SettingsPageCard(parent, QStringLiteral("Icon.Refresh"), QStringLiteral("Check for updates"), QString());
    card->setObjectName(QStringLiteral("CheckCard"));
    Bind(page, QStringLiteral("StatusText"), [card](const QVariant& value) { card->SetDescription(value.toString()); });
    auto* row = new QWidget(card);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* progress = new QProgressBar(row);
    progress->setObjectName(QStringLiteral("CheckProgress"));
    // With a range of 0 to 0 the bar runs as a busy indicator, without a percentage.
    progress->setRange(0, 0);
    progress->setFixedWidth(60);
    progress->setTextVisible(false);
    UpdatesShowWhile(page, progress, QStringLiteral("IsChecking"));
    layout->addWidget(progress, 0, Qt::AlignVCenter);
    layout->addWidget(UpdatesButton(page, QStringLiteral("CheckNowButton"), QStringLiteral("Check now"), QStringLiteral("CheckCommand"), row));
    card->SetContent(row);
    return card;
}

// The product site's fixed pages.
QWidget* UpdatesLinks(QObject* page, QWidget* parent)
{
    auto* links = new QWidget(parent);
    links->setObjectName(QStringLiteral("SiteLinks"));
    auto* flow = new FlowLayout(links, 16, 6);
    flow->setContentsMargins(0, 12, 0, 0);
    // One command serves the three links; the address passed as a string parameter is what tells
    // them apart.
    const QString open = QStringLiteral("OpenLinkCommand");
    flow->addWidget(UpdatesLink(page, QStringLiteral("ReleaseNotesLink"), QStringLiteral("Release notes"), open, links,
                         VelmorLinks::ReleaseNotes().toString()));
    flow->addWidget(UpdatesLink(page, QStringLiteral("NoticesLink"), QStringLiteral("Third-party notices"), open, links,
                         VelmorLinks::ThirdPartyNotices().toString()));
    flow->addWidget(UpdatesLink(page, QStringLiteral("PrivacyLink"), QStringLiteral("Privacy"), open, links, VelmorLinks::Privacy().toString()));
    return links;
}

} // namespace

void BuildUpdatesPage(QObject* view, QWidget* slot)
{
    // The page is a widget of its own inside the slot because it needs a data context and a style
    // sheet that differ from those of the slot's view.
    auto* page = new QWidget(slot);
    page->setObjectName(QStringLiteral("UpdatesPage"));
    LocalStyleSheet::Apply(page, UpdatesPageStyles.toString());
    // The page's own bindings read the screen's updates model; the About and setup buttons
    // read the screen itself.
    Bind(view, QStringLiteral("Updates"), [page](const QVariant& value) { SetDataContext(page, value.value<QObject*>()); });
    auto* stack = new QVBoxLayout(page);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    slot->layout()->addWidget(page);

    stack->addWidget(UpdatesIdentityCard(view, page, page));
    stack->addWidget(SettingsSectionHeading(QStringLiteral("Software update"), page));
    // The offer, the up-to-date bar and the failure bar stand one after another and have a flag
    // each. Hidden ones take no space, so the visible result appears directly under the heading.
    stack->addWidget(UpdatesAvailableCard(page, page));
    stack->addWidget(UpdatesBar(page, QStringLiteral("UpToDateBar"), InfoBarSeverity::Success, QStringLiteral("You're up to date"),
                         QStringLiteral("UpToDateDetail"), QStringLiteral("IsUpToDate"), page));
    stack->addWidget(UpdatesBar(page, QStringLiteral("CheckFailedBar"), InfoBarSeverity::Error, QStringLiteral("Couldn't check for updates"),
                         QStringLiteral("Error"), QStringLiteral("IsFailed"), page));
    stack->addWidget(UpdatesCheckCard(page, page));

    stack->addWidget(SettingsSectionHeading(QStringLiteral("Automatic updates"), page));
    SettingsCard* automatic =
        SettingsPageCard(page, QStringLiteral("Icon.Clock"), QStringLiteral("Check for updates automatically"), QString());
    // The description is bound rather than fixed, so the text under the title can change together
    // with the model while the title stays.
    Bind(page, QStringLiteral("AutomaticCheckDescription"), [automatic](const QVariant& value) { automatic->SetDescription(value.toString()); });
    ToggleSwitch* automaticSwitch =
        SettingsSwitch(page, QStringLiteral("CheckAutomatically"), QStringLiteral("Check for updates automatically"), automatic);
    automaticSwitch->setObjectName(QStringLiteral("CheckAutomaticallySwitch"));
    automatic->SetContent(automaticSwitch);
    stack->addWidget(automatic);

    SettingsCard* channel = SettingsPageCard(page, QStringLiteral("Icon.Updates"), QStringLiteral("Update channel"),
                                             QStringLiteral("Beta gets new features before they are released"));
    // Two paths drive the box: one supplies the list of choices, the other the index of the chosen
    // one.
    QComboBox* channelBox =
        SettingsChoiceBox(page, QStringLiteral("ChannelOptions"), QStringLiteral("ChannelIndex"), QStringLiteral("Update channel"), 170, channel);
    channelBox->setObjectName(QStringLiteral("ChannelBox"));
    channel->SetContent(channelBox);
    stack->addWidget(channel);

    stack->addWidget(SettingsSectionHeading(QStringLiteral("Crash reports"), page));
    SettingsCard* crashes = SettingsPageCard(page, QStringLiteral("Icon.Shield"), QStringLiteral("Send crash reports"),
                                             QStringLiteral("After a crash, send what went wrong to Orbesk without asking"));
    ToggleSwitch* crashSwitch = SettingsSwitch(page, QStringLiteral("SendCrashReports"), QStringLiteral("Send crash reports"), crashes);
    crashSwitch->setObjectName(QStringLiteral("SendCrashReportsSwitch"));
    crashes->SetContent(crashSwitch);
    stack->addWidget(crashes);

    stack->addWidget(SettingsSectionHeading(QStringLiteral("Setup"), page));
    SettingsCard* setup = SettingsPageCard(page, QStringLiteral("Icon.Sliders"), QStringLiteral("Run setup again"),
                                           QStringLiteral("Pick services, connect accounts and set up git again."));
    // The source is the view, not the page, because the setup command belongs to the settings
    // screen; the parent is still the card.
    setup->SetContent(UpdatesButton(view, QStringLiteral("RunSetupButton"), QStringLiteral("Run setup"), QStringLiteral("RunSetupCommand"), setup));
    stack->addWidget(setup);

    stack->addWidget(UpdatesLinks(page, page));
}

} // namespace velmor
