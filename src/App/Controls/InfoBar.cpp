/*
 * Lays out an icon, a title and a message in the row of a ContentFrame and dresses them by
 * severity. SetSeverity() is where the look changes: LookOf() gives a name and two resource keys,
 * the name goes to the style sheet as a property and the keys go to the icon. The title and
 * message are stored in their labels alone.
 */
#include "App/Controls/InfoBar.h"

#include "App/Controls/Icon.h"
#include "App/Themes/ResourceKeys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

namespace velmor {

namespace {

struct SeverityLook
{
    const char* Name;
    // The views own no text; SetSeverity() copies them into strings for the icon.
    QStringView IconKey;
    QStringView IconBrush;
};

// The severity's name in the style sheet, its icon and the brush the icon is drawn with.
SeverityLook LookOf(InfoBarSeverity severity)
{
    switch (severity) {
    case InfoBarSeverity::Success:
        return {"success", ResourceKeys::IconCheck, ResourceKeys::InfoBarSuccessIcon};
    case InfoBarSeverity::Warning:
        return {"warning", ResourceKeys::IconWarning, ResourceKeys::InfoBarWarningIcon};
    case InfoBarSeverity::Error:
        return {"error", ResourceKeys::IconError, ResourceKeys::InfoBarErrorIcon};
    case InfoBarSeverity::Informational:
        break;
    }
    // Placed after the switch so that a value outside the enumeration also gets a look.
    return {"informational", ResourceKeys::IconInfo, ResourceKeys::AccentBrush};
}

} // namespace

InfoBar::InfoBar(QWidget* parent)
    : ContentFrame(parent)
    , m_icon(new Icon(this))
    , m_title(new QLabel(this))
    , m_message(new QLabel(this))
{
    m_icon->setObjectName(QStringLiteral("PART_Icon"));
    m_icon->setFixedSize(16, 16);
    m_icon->SetStrokeThickness(1.5);
    m_title->setObjectName(QStringLiteral("PART_Title"));
    // Plain text keeps a title such as "<b>" from being read as markup.
    m_title->setTextFormat(Qt::PlainText);
    m_message->setObjectName(QStringLiteral("PART_Message"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMinimumHeight(44);
    // Padding 14, 6, 12, 6 inside a 1-pixel border; 12 between the columns and after the
    // title.
    Row()->setContentsMargins(15, 7, 13, 7);
    Row()->setSpacing(12);
    Row()->addWidget(m_icon, 0, Qt::AlignVCenter);
    Row()->addWidget(m_title, 0, Qt::AlignVCenter);
    // The stretch of 1 gives the message the spare width, which pushes widgets added after it to
    // the right edge.
    Row()->addWidget(m_message, 1, Qt::AlignVCenter);
    // The member already starts as Informational, but the icon's keys and the style property are
    // set by this call alone. It needs the icon to exist.
    SetSeverity(InfoBarSeverity::Informational);
}

void InfoBar::SetSeverity(InfoBarSeverity severity)
{
    m_severity = severity;
    const SeverityLook look = LookOf(severity);
    setProperty("severity", QString::fromLatin1(look.Name));
    m_icon->SetDataKey(look.IconKey.toString());
    m_icon->SetForegroundKey(look.IconBrush.toString());
    // The style sheet matches the property only when the bar is polished again.
    style()->unpolish(this);
    style()->polish(this);
    update();
}

QString InfoBar::Title() const
{
    return m_title->text();
}

void InfoBar::SetTitle(const QString& title)
{
    m_title->setText(title);
}

QString InfoBar::Message() const
{
    return m_message->text();
}

void InfoBar::SetMessage(const QString& message)
{
    m_message->setText(message);
}

} // namespace velmor
