/*
 * Paints a small square from five stored values: three switches, a text mark and its optional
 * brush. The setters only store a value and schedule a repaint; paintEvent then lays down the
 * layers in a fixed order, background first, then the text mark, then the logos. The switches are
 * independent, so if several are on at once the later layers are drawn over the earlier ones.
 */
#include "Views/SetupLogoTile.h"

#include "App/Controls/PaintResources.h"
#include "App/Themes/ResourceKeys.h"
#include "App/Themes/ResourceRegistry.h"
#include "Views/SetupResources.h"

#include <QPainter>
#include <QPainterPath>

namespace velmor {

namespace {

constexpr double TileRadius = 7;
constexpr double TileLogoSize = 18;

// A logo scaled uniformly to fit TileLogoSize × TileLogoSize, centred in `box`.
void PaintTileLogo(QPainter& painter, const QRectF& box, QStringView geometryKey, QStringView fillKey)
{
    const Geometry logo = ResourceGeometry(geometryKey);
    const QBrush* fill = SetupResources::Brush(fillKey);
    if (!logo || !fill || logo->isEmpty())
        return;
    const QRectF bounds = logo->boundingRect();
    if (bounds.width() <= 0 || bounds.height() <= 0)
        return;
    // The smaller ratio wins, so the longer side becomes 18 and the other keeps its proportion: a
    // 24 × 12 logo gets min(0.75, 1.5) = 0.75 and is painted 18 × 9.
    const double scale = std::min(TileLogoSize / bounds.width(), TileLogoSize / bounds.height());
    painter.save();
    // The transforms act on the path in the reverse order of these calls: its centre moves to the
    // origin, it is scaled there, and then it moves to the centre of the box. That works wherever
    // the path's own coordinates lie.
    painter.translate(box.center());
    painter.scale(scale, scale);
    painter.translate(-bounds.center());
    painter.fillPath(*logo, *fill);
    painter.restore();
}

} // namespace

SetupLogoTile::SetupLogoTile(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(32, 32);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SetupLogoTile::SetShowsGitHubLogo(bool shows)
{
    m_showsGitHubLogo = shows;
    update();
}

void SetupLogoTile::SetShowsAzureDevOpsLogo(bool shows)
{
    m_showsAzureDevOpsLogo = shows;
    update();
}

void SetupLogoTile::SetShowsGlyph(bool shows)
{
    m_showsGlyph = shows;
    update();
}

void SetupLogoTile::SetGlyph(const QString& glyph)
{
    m_glyph = glyph;
    update();
}

void SetupLogoTile::SetGlyphBrush(std::optional<QBrush> brush)
{
    m_glyphBrush = std::move(brush);
    update();
}

void SetupLogoTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    QPainterPath tile;
    tile.addRoundedRect(box, TileRadius, TileRadius);
    if (const QBrush* fill = SetupResources::Brush(SetupResources::SubtleFill))
        painter.fillPath(tile, *fill);
    if (m_showsGlyph) {
        if (m_glyphBrush)
            painter.fillPath(tile, *m_glyphBrush);
        QFont font = this->font();
        font.setPointSizeF(11 * PointsPerPixel);
        font.setWeight(QFont::Bold);
        painter.setFont(font);
        painter.setPen(QColor(0xFF, 0xFF, 0xFF));
        painter.drawText(box, Qt::AlignCenter, m_glyph);
    }
    if (m_showsGitHubLogo)
        PaintTileLogo(painter, box, u"Logo.GitHub", ResourceKeys::TextPrimaryBrush);
    if (m_showsAzureDevOpsLogo)
        PaintTileLogo(painter, box, u"Logo.AzureDevOps", SetupResources::AzureBrush);
}

} // namespace velmor
