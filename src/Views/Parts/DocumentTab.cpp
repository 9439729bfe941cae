/*
 * Builds one tab for a document: a kind mark, a label, a detail text, a change badge and a close
 * button in a single row. The constructor creates the widgets, binds them to the document's
 * properties and sets the data context last. After that, changes arrive through the bindings, and
 * the pointer events add only the hover state. UpdateCloseButton combines hover and checked state
 * into the close button's opacity.
 */
#include "Views/Parts/DocumentTab.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Icon.h"
#include "App/Controls/Pill.h"
#include "App/Controls/Widgets/ElidedLabel.h"
#include "App/Controls/Widgets/StyleClass.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPushButton>

namespace velmor {

namespace {

// Both kind icons share the "repository" style class; their colour is set by the IsActive binding
// in the constructor.
Icon* TabKindIcon(const QString& name, const QString& geometry, QWidget* parent)
{
    auto* icon = new Icon(parent);
    icon->setObjectName(name);
    icon->SetDataKey(geometry);
    icon->setFixedSize(16, 16);
    SetStyleClass(icon, QStringLiteral("repository"), true);
    return icon;
}

ElidedLabel* TabTextLabel(const QString& name, const QString& styleClass, QWidget* parent)
{
    auto* label = new ElidedLabel(parent);
    label->setObjectName(name);
    label->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetStyleClass(label, styleClass, true);
    return label;
}

// The provider badge: "GH" or "AZ" in white on a fixed colour, blue for Azure DevOps; the
// change count on the control styles' badge brushes.
const PillLook ProviderBadgeLook{.TextSize = 7.5, .Weight = 700, .SidePadding = 0, .Radius = 4, .MinimumWidth = 16, .Height = 16,
                                 .Fill = QColor(0x3A, 0x3A, 0x40), .TextColor = QColor(Qt::white)};
// Replaces only the fill in a copy of ProviderBadgeLook; size, weight and text colour stay the
// same.
const QColor AzureBadgeFill(0x1F, 0x6F, 0xD1);
// Carries no colours of its own: the constructor sets the fill and text keys, so the badge takes
// them from the resources.
const PillLook ChangesBadgeLook{.TextSize = 10.5, .Weight = 600, .SidePadding = 5, .Radius = 8, .MinimumWidth = 16, .Height = 16};

} // namespace

// Members are initialised in the order they are declared, so m_closeButton has to come before
// m_closeOpacity, which takes it as its parent. The document is used as data context and command
// parameter and is not owned by the tab.
DocumentTab::DocumentTab(QObject* document, QWidget* parent)
    : ContentTabButton(parent)
    , m_kindBadge(new Pill(this))
    , m_folderIcon(TabKindIcon(QStringLiteral("FolderIcon"), QStringLiteral("Icon.Folder"), this))
    , m_startIcon(TabKindIcon(QStringLiteral("StartIcon"), QStringLiteral("Icon.NewTab"), this))
    , m_label(TabTextLabel(QStringLiteral("TabLabelText"), QStringLiteral("tabLabel"), this))
    , m_detail(TabTextLabel(QStringLiteral("TabDetailText"), QStringLiteral("tabDetail"), this))
    , m_changesBadge(new Pill(this))
    , m_closeButton(new QPushButton(this))
    , m_closeOpacity(new QGraphicsOpacityEffect(m_closeButton))
{
    setObjectName(QStringLiteral("DocumentTab"));
    SetStyleClass(this, QStringLiteral("tab"), true);

    m_kindBadge->setObjectName(QStringLiteral("KindBadge"));
    m_kindBadge->SetLook(ProviderBadgeLook);
    m_changesBadge->setObjectName(QStringLiteral("ChangesBadge"));
    m_changesBadge->SetLook(ChangesBadgeLook);
    m_changesBadge->SetFillKey(QStringLiteral("ChangesBadgeBackground"));
    m_changesBadge->SetTextKey(QStringLiteral("ChangesBadgeForeground"));
    m_label->setMaximumWidth(160);

    m_closeButton->setObjectName(QStringLiteral("CloseTabButton"));
    SetStyleClass(m_closeButton, QStringLiteral("closeTab"), true);
    m_closeButton->setFixedSize(20, 20);
    // Closing by mouse leaves the keyboard focus where it was.
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setToolTip(QStringLiteral("Close tab"));
    m_closeButton->setAccessibleName(QStringLiteral("Close tab"));
    auto* closeIcon = new Icon(m_closeButton);
    closeIcon->SetDataKey(QStringLiteral("Icon.Close"));
    // The icon is placed by hand, without a layout: a 10 px icon in a 20 px button leaves 5 px on
    // each side.
    closeIcon->setGeometry(5, 5, 10, 10);
    // Clicks on the icon have to fall through to the button beneath it.
    closeIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_closeButton->setGraphicsEffect(m_closeOpacity);

    QHBoxLayout* layout = ContentLayout();
    // The three kind marks share one holder, so the row's spacing of 8 applies once before the
    // label. Hidden marks take no room in the inner layout, whichever of them is shown.
    auto* kind = new QWidget(this);
    auto* kindLayout = new QHBoxLayout(kind);
    kindLayout->setContentsMargins(0, 0, 0, 0);
    kindLayout->addWidget(m_kindBadge);
    kindLayout->addWidget(m_folderIcon);
    kindLayout->addWidget(m_startIcon);
    layout->addWidget(kind, 0, Qt::AlignVCenter);
    layout->addWidget(m_label, 0, Qt::AlignVCenter);
    // The only item with a stretch: it takes the spare width, while the label beside it is capped
    // at 160.
    layout->addWidget(m_detail, 1, Qt::AlignVCenter);
    layout->addWidget(m_changesBadge, 0, Qt::AlignVCenter);
    layout->addWidget(m_closeButton, 0, Qt::AlignVCenter);

    // Bindings: the tab's data context is its document; the commands are its window's.
    const QVariant self = QVariant::fromValue(document);
    Bind(this, QStringLiteral("IsShown"), [this](const QVariant& value) { setVisible(value.toBool()); }, false);
    BindChecked(this, this, QStringLiteral("IsActive"));
    BindCommand(this, this, QStringLiteral("Window.ActivateCommand"), self);
    BindToolTip(this, this, QStringLiteral("TabTip"));
    Bind(this, QStringLiteral("IsPullRequest"), [this](const QVariant& value) { m_kindBadge->setVisible(value.toBool()); }, false);
    Bind(this, QStringLiteral("PullRequest.ProviderBadge"), [this](const QVariant& value) { m_kindBadge->SetText(value.toString()); },
         QString());
    Bind(this, QStringLiteral("PullRequest.IsAzure"), [this](const QVariant& value) {
        // Starts from the provider look on each change, so a switch back from Azure restores the
        // default fill.
        PillLook look = ProviderBadgeLook;
        if (value.toBool())
            look.Fill = AzureBadgeFill;
        m_kindBadge->SetLook(look);
    }, false);
    Bind(this, QStringLiteral("IsRepositoryTab"), [this](const QVariant& value) { m_folderIcon->setVisible(value.toBool()); }, false);
    Bind(this, QStringLiteral("IsStartPage"), [this](const QVariant& value) { m_startIcon->setVisible(value.toBool()); }, false);
    BindText(this, m_label, QStringLiteral("TabLabel"));
    BindText(this, m_detail, QStringLiteral("TabDetail"));
    BindClass(this, m_detail, QStringLiteral("IsLocal"), QStringLiteral("code"));
    Bind(this, QStringLiteral("TabBadge"), [this](const QVariant& value) {
        // A missing or null badge hides the pill, while an empty text would leave it visible.
        m_changesBadge->setVisible(value.isValid() && !value.isNull());
        m_changesBadge->SetText(value.isValid() ? value.toString() : QString());
    });
    Bind(this, QStringLiteral("CanClose"), [this](const QVariant& value) { m_closeButton->setVisible(value.toBool()); }, false);
    BindCommand(this, m_closeButton, QStringLiteral("Window.CloseDocumentCommand"), self);
    // The checked look of the marks and texts inside follows the tab's state.
    BindClass(this, m_label, QStringLiteral("IsActive"), QStringLiteral("active"));
    BindClass(this, m_detail, QStringLiteral("IsActive"), QStringLiteral("active"));
    Bind(this, QStringLiteral("IsActive"), [this](const QVariant& value) {
        const QString key = value.toBool() ? QStringLiteral("AccentBrush") : QStringLiteral("TextSecondaryBrush");
        m_folderIcon->SetForegroundKey(key);
        m_startIcon->SetForegroundKey(key);
        // UpdateCloseButton reads isChecked() rather than this value, so it relies on the
        // BindChecked above having already updated the button.
        UpdateCloseButton();
    }, false);
    // Comes last, when the widgets and bindings that react to the document are all in place.
    SetDataContext(this, document);
}

double DocumentTab::CloseButtonOpacity() const
{
    return m_closeOpacity->opacity();
}

void DocumentTab::enterEvent(QEnterEvent* event)
{
    // The flag has to change before UpdateCloseButton reads it; the base class still gets the
    // event for its own hover handling.
    m_hovered = true;
    UpdateCloseButton();
    ContentTabButton::enterEvent(event);
}

void DocumentTab::leaveEvent(QEvent* event)
{
    m_hovered = false;
    UpdateCloseButton();
    ContentTabButton::leaveEvent(event);
}

// Runs on enter, on leave and when IsActive changes. An active tab gives 1.0 with or without the
// pointer, an inactive one gives 1.0 only under it and 0.0 otherwise. Opacity is used instead of
// hiding, so the button keeps its place and the texts do not shift on hover.
void DocumentTab::UpdateCloseButton()
{
    // Fully transparent, yet still there to be clicked, as on the tab under the pointer.
    m_closeOpacity->setOpacity(isChecked() || m_hovered ? 1.0 : 0.0);
}

} // namespace velmor
