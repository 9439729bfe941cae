/*
 * Builds one window holding a sample of each styled control and registers it as the script view
 * behind `--gallery`. The constructor does all the work: it fills a single column from top to
 * bottom, nesting rows for the buttons and the choice controls. Controls get their look from style
 * classes and resource keys, so no colour is written here. Each control that a script may need
 * carries an object name, and the five push buttons report clicks by that name. The registration
 * asks for the theme before it creates the gallery.
 */
#include "StyleGallery.h"

#include "ProbeArgs.h"
#include "ProbeTheme.h"
#include "ScriptRoots.h"

#include "App/Controls/DrawingImageView.h"
#include "App/Controls/GeometryIconEngine.h"
#include "App/Controls/InfoBar.h"
#include "App/Controls/NavList.h"
#include "App/Controls/Pill.h"
#include "App/Controls/SegmentedControl.h"
#include "App/Controls/SettingsCard.h"
#include "App/Controls/TabButton.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Controls/Widgets/ToggleSwitch.h"
#include "App/Platform/AppTheme.h"
#include "Foundation/EnumNames.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmor::probe {

namespace {

// Returns the pointer it was given with its own static type, so a control can be created, named
// and kept in one expression without a cast. The name is read as Latin-1.
template <typename T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The name is read when the click happens, not when the connection is made. The button is also the
// context object, so the connection ends with it and the captured pointer is not used after its
// deletion.
void PrintClicks(QAbstractButton* button)
{
    QObject::connect(button, &QAbstractButton::clicked, button, [button] { PrintLine(QStringLiteral("clicked ") + button->objectName()); });
}

} // namespace

StyleGallery::StyleGallery(QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    for (const InfoBarSeverity severity : {InfoBarSeverity::Informational, InfoBarSeverity::Success, InfoBarSeverity::Warning, InfoBarSeverity::Error}) {
        auto* bar = new InfoBar(this);
        bar->setObjectName(QStringLiteral("InfoBar") + EnumName(severity));
        bar->SetSeverity(severity);
        bar->SetTitle(QStringLiteral("Title"));
        bar->SetMessage(QStringLiteral("Message"));
        column->addWidget(bar);
    }
    auto* card = Named(new SettingsCard(this), "GallerySettingsCard");
    card->SetHeader(QStringLiteral("Header"));
    card->SetDescription(QStringLiteral("Description"));
    card->SetIconKey(QStringLiteral("Icon.Settings"));
    card->SetContent(new ToggleSwitch);
    column->addWidget(card);

    auto* buttons = new QHBoxLayout;
    auto* tab = Named(new TabButton(QStringLiteral("Tab"), this), "GalleryTab");
    auto* checkedTab = Named(new TabButton(QStringLiteral("Checked tab"), this), "GalleryTabChecked");
    // Checking a tab from code emits toggled but not clicked, so this state never shows up as a
    // printed click.
    checkedTab->setChecked(true);
    auto* primary = Named(new QPushButton(QStringLiteral("Primary"), this), "GalleryPrimary");
    SetStyleClass(primary, QStringLiteral("primary"), true);
    auto* iconButton = Named(new QPushButton(this), "GalleryIconButton");
    SetStyleClass(iconButton, QStringLiteral("icon"), true);
    // QIcon takes ownership of the engine, so nothing here deletes it.
    iconButton->setIcon(QIcon(new GeometryIconEngine(QStringLiteral("Icon.Settings"), QStringLiteral("TextPrimaryBrush"))));
    auto* updatePill = Named(new QPushButton(QStringLiteral("Update"), this), "GalleryUpdatePill");
    SetStyleClass(updatePill, QStringLiteral("updatePill"), true);
    // The braces need one element type for the loop to deduce, hence the casts of the two
    // TabButton pointers to their base. The pill added below is outside this list, so clicking it
    // prints nothing.
    for (QPushButton* button : {static_cast<QPushButton*>(tab), static_cast<QPushButton*>(checkedTab), primary, iconButton, updatePill}) {
        PrintClicks(button);
        buttons->addWidget(button);
    }
    auto* pill = Named(new Pill(this), "GalleryPill");
    pill->SetText(QStringLiteral("Pill"));
    pill->SetFillKey(QStringLiteral("DiffSinceReviewChipBackground"));
    pill->SetTextKey(QStringLiteral("DiffSinceReviewChipForeground"));
    buttons->addWidget(pill);
    buttons->addStretch();
    column->addLayout(buttons);

    auto* choices = new QHBoxLayout;
    auto* segmented = Named(new SegmentedControl(this), "GallerySegmented");
    segmented->SetItems({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    segmented->SetSelectedIndex(1);
    // Top alignment keeps the control at its own height; otherwise the row would stretch it to
    // match its tallest neighbour.
    choices->addWidget(segmented, 0, Qt::AlignTop);
    auto* nav = Named(new NavList(this), "GalleryNav");
    nav->SetItems({QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")});
    nav->SetSelectedIndex(0);
    nav->setFixedWidth(160);
    choices->addWidget(nav);
    auto* galleryCard = Named(new QFrame(this), "GalleryCard");
    SetStyleClass(galleryCard, QStringLiteral("card"), true);
    // The frame has no content to take a size from, so it needs a fixed one for its card look to
    // be visible.
    galleryCard->setFixedSize(120, 60);
    choices->addWidget(galleryCard, 0, Qt::AlignTop);
    auto* marks = new QVBoxLayout;
    marks->addWidget(Named(new DrawingImageView(this), "GalleryMark"));
    marks->addWidget(Named(new DrawingImageView(this), "GalleryMarkSmall"));
    // Both lookups go by object name and their results are used without a null check, so these
    // strings must stay equal to the names given just above.
    findChild<DrawingImageView*>(QStringLiteral("GalleryMark"))->SetImageKey(QStringLiteral("AppMark"));
    findChild<DrawingImageView*>(QStringLiteral("GalleryMarkSmall"))->SetImageKey(QStringLiteral("AppMarkSmall"));
    choices->addLayout(marks);
    choices->addStretch();
    column->addLayout(choices);

    for (const char* textClass : {"secondary", "caption", "display", "code"}) {
        QString name = QString::fromLatin1(textClass);
        // Only the first letter changes: "caption" gives the label "Caption text" and the object
        // name "GalleryCaption", while the style class stays "caption". Indexing the first letter
        // needs a non-empty class name.
        name[0] = name[0].toUpper();
        auto* label = new QLabel(QStringLiteral("%1 text").arg(name), this);
        label->setObjectName(QStringLiteral("Gallery") + name);
        SetStyleClass(label, QString::fromLatin1(textClass), true);
        column->addWidget(label);
    }
    // Takes up spare height at the bottom, so a taller window does not pull the rows apart.
    column->addStretch();
}

namespace {

const ScriptRootRegistration galleryView(ScriptRootKind::View, "--gallery", [](ProbeArgs&, TimeProvider*, QObject*, ScriptSession&) {
    // The gallery shows the looks: it needs the theme even when no option asked for one.
    ScriptTheme::Require();
    // Created without a parent, which makes the gallery a top-level window.
    auto* gallery = new StyleGallery;
    gallery->setObjectName(QStringLiteral("StyleGallery"));
    return ScriptRoot{gallery, gallery};
});

} // namespace
} // namespace velmor::probe
