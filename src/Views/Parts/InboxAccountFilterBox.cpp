/*
 * Draws a combo box whose closed field shows a filter icon and a fixed cue ahead of the chosen
 * label. The size hints add the cue's width to the base class's hints, and the paint event walks
 * the same distances from the left edge of the style's edit field, so the two must change
 * together. The constructor makes account options convertible to text before choices are bound to
 * the box.
 */
#include "Views/Parts/InboxAccountFilterBox.h"

#include "App/Controls/Icon.h"
#include "App/Controls/PaintResources.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/ViewModels/InboxTypes.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace velmor {

namespace {

constexpr int IconSize = 13;
constexpr int CueSpacing = 8;

QString CueText()
{
    return QStringLiteral("Account:");
}

} // namespace

InboxAccountFilterBox::InboxAccountFilterBox(QWidget* parent)
    : QComboBox(parent)
{
    // The options are records whose text form is their label; the choices binding reads
    // them as texts.
    static const bool converts = QMetaType::registerConverter<InboxAccountOption, QString>(&InboxAccountOption::ToString);
    // The static's initializer runs once per process, so later boxes do not register the converter
    // again, which Qt would refuse.
    Q_UNUSED(converts);
}

int InboxAccountFilterBox::CueWidth() const
{
    // With a cue text 50 pixels wide this is 13 + 8 + 50 + 8 = 79, the distance paintEvent moves
    // before the label.
    return IconSize + CueSpacing + fontMetrics().horizontalAdvance(CueText()) + CueSpacing;
}

QSize InboxAccountFilterBox::sizeHint() const
{
    return QComboBox::sizeHint() + QSize(CueWidth(), 0);
}

QSize InboxAccountFilterBox::minimumSizeHint() const
{
    return QComboBox::minimumSizeHint() + QSize(CueWidth(), 0);
}

void InboxAccountFilterBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QString label = option.currentText;
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);

    QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const QColor cue = ResourceTextColor(HasStyleClass(this, QStringLiteral("active")) ? u"AccentBrush" : u"TextSecondaryBrush");
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(field.left(), field.top() + (field.height() - IconSize) / 2);
    Icon::Paint(painter, QSizeF(IconSize, IconSize), ResourceGeometry(u"Icon.Filter"), cue, 1.3, false);
    // Undoes the translation: the texts below are placed in widget coordinates again.
    painter.restore();
    field.setLeft(field.left() + IconSize + CueSpacing);
    painter.setPen(cue);
    painter.drawText(field, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, CueText());
    field.setLeft(field.left() + fontMetrics().horizontalAdvance(CueText()) + CueSpacing);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(field, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(label, Qt::ElideRight, field.width()));
}

} // namespace velmor
