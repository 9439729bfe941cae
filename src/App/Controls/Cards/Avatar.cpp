/*
 * Paints a filled circle with up to two initials on it. Both the colour and the initials are
 * worked out from the stored name at each paint, so setting a name only stores it and asks for a
 * repaint. A missing name paints like an empty one: the circle without text.
 */
#include "App/Controls/Cards/Avatar.h"

#include "App/Themes/ResourceRegistry.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cstdint>

namespace velmor {

namespace {

constexpr std::array<QRgb, 7> AvatarPalette{0xFF7A5CC2, 0xFF2F7D6D, 0xFFA86A1E, 0xFF1F6FD1, 0xFFB0466B, 0xFF4F7A28, 0xFF5B6472};

// The text size as a share of the circle's diameter.
constexpr double TextShare = 0.42;

// The first character of a part: one code unit, or a whole surrogate pair (half of one
// would be no character at all).
QString FirstCharacter(const QString& part)
{
    // The size is checked before the second unit is read, so a lone high surrogate ending the part
    // counts as one character.
    const int length = part.size() > 1 && part[0].isHighSurrogate() && part[1].isLowSurrogate() ? 2 : 1;
    return part.left(length);
}

} // namespace

Avatar::Avatar(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Avatar::SetDisplayName(std::optional<QString> name)
{
    if (m_displayName == name)
        return;
    m_displayName = std::move(name);
    update();
}

QString Avatar::Initials(const std::optional<QString>& name)
{
    static const QRegularExpression separators(QStringLiteral("[ ._\\-@]"));
    // Separators in a row or at the ends give no parts: "anna.b-lee" yields anna, b and lee, hence
    // "AL", while "--" yields nothing.
    const QStringList parts = name.value_or(QString()).split(separators, Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    QString initials = FirstCharacter(parts.first());
    if (parts.size() > 1)
        initials += FirstCharacter(parts.last());
    return QLocale().toUpper(initials);
}

QBrush Avatar::FillFor(const std::optional<QString>& name)
{
    // FNV-1a, 32 bits, over whole UTF-16 code units.
    std::uint32_t hash = 2166136261u;
    for (const QChar unit : name.value_or(QString()))
        hash = (hash ^ unit.unicode()) * 16777619u;
    // The product wraps at 32 bits, as the hash needs. An empty name leaves the start value, and
    // 2166136261 % 7 = 2 picks the third colour.
    return QBrush(QColor::fromRgba(AvatarPalette[hash % AvatarPalette.size()]));
}

void Avatar::paintEvent(QPaintEvent*)
{
    // The shorter side, so the circle stays round and inside the widget whatever its shape.
    const double diameter = std::min(width(), height());
    if (diameter <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(FillFor(m_displayName));
    painter.drawEllipse(centre, diameter / 2, diameter / 2);

    const QString initials = Initials(m_displayName);
    if (initials.isEmpty())
        return;
    QFont text = font();
    text.setStyle(QFont::StyleNormal);
    text.setWeight(QFont::DemiBold);
    text.setStretch(QFont::Unstretched);
    // At 22 pixels the text is 22 * 0.42 = 9.24 pixels high, converted because the font takes
    // points. The early return above keeps the size positive.
    text.setPointSizeF(diameter * TextShare * PointsPerPixel);
    painter.setFont(text);
    painter.setPen(Qt::white);
    const QFontMetricsF metrics(text);
    const QRectF bounds(centre.x() - metrics.horizontalAdvance(initials) / 2, centre.y() - metrics.height() / 2,
                        metrics.horizontalAdvance(initials), metrics.height());
    painter.drawText(bounds, Qt::AlignCenter, initials);
}

} // namespace velmor
