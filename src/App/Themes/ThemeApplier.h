#pragma once

#include "App/Themes/ThemeRestyler.h"

#include <QObject>
#include <QPalette>
#include <QStringView>

#include <span>

namespace velmor {

class ResourceRegistry;

// Carries the registry's answers into the toolkit: the Fusion style in every look, an
// application palette and font made from the look's keys, the control styles' sheet with
// the rules of both variants, and a repaint of every widget whenever the registry changes.
// A light/dark switch keeps every sheet's text and lets the restyler polish the shown
// widgets again, each once. Widgets are never rebuilt; those that paint from the registry
// look their brushes up again when they repaint.
class ThemeApplier : public QObject
{
    Q_OBJECT

public:
    // Applies the registry at once and again on each change.
    explicit ThemeApplier(const ResourceRegistry& registry, QObject* parent = nullptr);

    // The palette for the registry's current look and variant. Translucent colours are
    // laid over the layer over the shell, as they show on screen, because palette roles
    // are drawn on surfaces that do not blend.
    static QPalette PaletteFor(const ResourceRegistry& registry);

    // The palette roles the registry sets, in order, with the key each takes.
    struct RoleKey
    {
        QPalette::ColorRole Role;
        QStringView Key;
    };
    static std::span<const RoleKey> RoleKeys();

private:
    void Apply();

    const ResourceRegistry& m_registry;
    ThemeRestyler m_restyler;
};

} // namespace velmor
