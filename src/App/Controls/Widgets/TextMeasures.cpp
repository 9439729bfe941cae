#include "App/Controls/Widgets/TextMeasures.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>

#include <tuple>

namespace velmor::TextMeasures {

namespace {

// Texts kept at most; past it the cache starts again (a diff's cards repeat few texts).
constexpr qsizetype MaximumKept = 4096;

// The font's pixel size is in the key because equal fonts differ in it on screens of
// another resolution.
struct Key
{
    QFont Font;
    int PixelSize;
    QSize Box;
    int Flags;
    QString Text;

    bool operator==(const Key& other) const
    {
        return std::tie(PixelSize, Box, Flags, Text) == std::tie(other.PixelSize, other.Box, other.Flags, other.Text) && Font == other.Font;
    }
};

size_t qHash(const Key& key, size_t seed = 0)
{
    return qHashMulti(seed, key.Font, key.PixelSize, key.Box.width(), key.Box.height(), key.Flags, key.Text);
}

// A box no measure uses, which marks a horizontal advance.
constexpr QSize AdvanceBox(-1, -1);

QHash<Key, QRect>& Kept()
{
    static QHash<Key, QRect> kept;
    return kept;
}

template <typename Measure>
QRect Remembered(Key key, Measure measure)
{
    QHash<Key, QRect>& kept = Kept();
    if (const auto found = kept.constFind(key); found != kept.constEnd())
        return *found;
    if (kept.size() >= MaximumKept)
        kept.clear();
    const QRect measured = measure(QFontMetrics(key.Font));
    kept.insert(std::move(key), measured);
    return measured;
}

} // namespace

int HorizontalAdvance(const QFont& font, const QString& text)
{
    return Remembered(Key{font, QFontInfo(font).pixelSize(), AdvanceBox, 0, text},
                      [&](const QFontMetrics& metrics) { return QRect(0, 0, metrics.horizontalAdvance(text), 0); })
        .width();
}

QRect BoundingRect(const QFont& font, QSize box, int flags, const QString& text)
{
    return Remembered(Key{font, QFontInfo(font).pixelSize(), box, flags, text},
                      [&](const QFontMetrics& metrics) { return metrics.boundingRect(QRect(QPoint(0, 0), box), flags, text); });
}

QSize LabelTextSize(const QFont& font, const QString& text)
{
    return BoundingRect(font, QSize(2000, 2000), Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs, text).size();
}

} // namespace velmor::TextMeasures
