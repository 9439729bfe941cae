/*
 * Resolves the fonts and colours of a Markdown look from the resource registry, giving each one
 * its own fallback so that a missing resource does not stop the view from being built.
 */
#include "App/Controls/Markdown/MarkdownLook.h"

#include "App/Themes/ResourceKeys.h"
#include "App/Themes/ResourceRegistry.h"
#include "Foundation/VelmorException.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPalette>

namespace velmor {
namespace {

QColor ColorOf(const ResourceRegistry& resources, QStringView key, QColor fallback)
{
    const QBrush* brush = resources.TryBrush(key);
    return brush ? brush->color() : fallback;
}

} // namespace

MarkdownLook MarkdownLook::Resolve(const ResourceRegistry& resources)
{
    MarkdownLook look;
    // The two fonts are tried separately, so a failure of one does not discard the other.
    try {
        look.Body = resources.FontFor(ResourceKeys::UiFontFamily, ResourceKeys::UiFontSize);
    } catch (const VelmorException&) {
        look.Body = QApplication::font();
    }
    try {
        look.CodeFamily = resources.Family(ResourceKeys::CodeFontFamily);
    } catch (const VelmorException&) {
        look.CodeFamily = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    }
    // Measured after the body font is settled, so it also fits the fallback font.
    look.BodyLineSpacing = QFontMetrics(look.Body).lineSpacing();
    const QColor text = QApplication::palette().text().color();
    // A grey with alpha 32 of 255, about an eighth opaque, which tints light and dark backgrounds
    // alike.
    const QColor faint(0x80, 0x80, 0x80, 0x20);
    look.Separator = ColorOf(resources, ResourceKeys::DiffSeparator, faint);
    look.Dim = ColorOf(resources, ResourceKeys::DiffDimForeground, text);
    look.CodeBackground = ColorOf(resources, ResourceKeys::DiffCodeBackground, faint);
    look.HeaderBackground = ColorOf(resources, ResourceKeys::DiffHeaderBackground, faint);
    look.Link = ColorOf(resources, ResourceKeys::DiffLinkForeground, QApplication::palette().link().color());
    look.ThreadBorder = ColorOf(resources, ResourceKeys::DiffThreadBorder, faint);
    // Without a colour of their own, removed and added lines let the background show through and
    // use the normal text colour.
    look.RemovedBackground = ColorOf(resources, ResourceKeys::DiffRemovedBackground, Qt::transparent);
    look.RemovedForeground = ColorOf(resources, ResourceKeys::DiffRemovedForeground, text);
    look.AddedBackground = ColorOf(resources, ResourceKeys::DiffAddedBackground, Qt::transparent);
    look.AddedForeground = ColorOf(resources, ResourceKeys::DiffAddedForeground, text);
    return look;
}

} // namespace velmor
