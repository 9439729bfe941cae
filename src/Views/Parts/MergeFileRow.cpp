/*
 * Builds one clickable row: two status icons sharing a cell, with two elided texts beside them.
 * The constructor lays out the widgets and registers the bindings, then sets the file as the data
 * context those bindings read. A click is passed on as SelectRequested with the stored file,
 * leaving the selection to the receiver.
 */
#include "Views/Parts/MergeFileRow.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Icon.h"
#include "App/Controls/Widgets/ElidedLabel.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Themes/ResourceKeys.h"
#include "App/Themes/ResourceRegistry.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace velmor {

namespace {

Icon* StatusIcon(const ResourceRegistry& resources, QStringView data, QStringView foreground, const char* name, QWidget* parent)
{
    auto* icon = new Icon(parent);
    icon->setObjectName(QString::fromLatin1(name));
    icon->SetRegistry(&resources);
    icon->SetDataKey(data.toString());
    icon->SetForegroundKey(foreground.toString());
    icon->setFixedSize(MergeFileRow::IconSize, MergeFileRow::IconSize);
    return icon;
}

} // namespace

// The row keeps a raw pointer to the file for the signal, so the file has to outlive any click on
// the row.
MergeFileRow::MergeFileRow(const ResourceRegistry& resources, QObject* file, QWidget* parent)
    : NavItem(QString(), parent)
    , m_file(file)
{
    setObjectName(QStringLiteral("MergeFileRow"));
    // Clicking or tabbing does not bring keyboard focus to the row, so focus stays where it was.
    setFocusPolicy(Qt::NoFocus);
    auto* grid = new QGridLayout(this);
    // The nav look's left padding, then 4 above and below.
    grid->setContentsMargins(14, 4, 12, 4);
    grid->setHorizontalSpacing(ColumnSpacing);
    auto* icons = new QWidget(this);
    auto* stack = new QGridLayout(icons);
    stack->setContentsMargins(0, 0, 0, 0);
    Icon* warning = StatusIcon(resources, u"Icon.Warning", ResourceKeys::InfoBarErrorIcon, "UnresolvedIcon", icons);
    Icon* check = StatusIcon(resources, u"Icon.Check", ResourceKeys::InfoBarSuccessIcon, "ResolvedIcon", icons);
    // Both icons occupy the same cell at the same size, so swapping them does not move the texts.
    stack->addWidget(warning, 0, 0);
    stack->addWidget(check, 0, 0);
    grid->addWidget(icons, 0, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* name = new ElidedLabel(this);
    name->setObjectName(QStringLiteral("FileName"));
    QFont nameFont = name->font();
    nameFont.setPointSizeF(13 * PointsPerPixel);
    name->setFont(nameFont);
    auto* status = new ElidedLabel(this);
    status->setObjectName(QStringLiteral("Status"));
    SetStyleClass(status, QStringLiteral("caption"), true);
    // Clicks pass through the labels to the button. The ignored width hint and zero minimum let a
    // long name elide instead of widening the list.
    for (ElidedLabel* label : {name, status}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setMinimumWidth(0);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    texts->addWidget(name);
    texts->addWidget(status);
    grid->addLayout(texts, 0, 1);
    grid->setColumnStretch(1, 1);
    icons->setAttribute(Qt::WA_TransparentForMouseEvents);

    BindText(this, name, QStringLiteral("FileName"));
    BindText(this, status, QStringLiteral("Status"));
    // One flag drives both icons in opposite ways, so exactly one is chosen after each update; a
    // value that is not true selects the warning.
    Bind(this, QStringLiteral("IsResolved"), [warning, check](const QVariant& resolved) {
        warning->setVisible(!resolved.toBool());
        check->setVisible(resolved.toBool());
    }, false);
    SetDataContext(this, file);
    connect(this, &QPushButton::clicked, this, [this] { emit SelectRequested(m_file); });
}

// The button's own text is empty, so the size has to come from the layout that holds the icons and
// labels.
QSize MergeFileRow::sizeHint() const
{
    return layout()->sizeHint();
}

} // namespace velmor
