/*
 * Builds the settings view over a live settings screen inside a shown, active window, and gives
 * tests ways to look at it. The constructor opens the screen first, then builds the view, binds
 * the two and waits for the window. Tests change the model through Harness, find widgets by object
 * name, and read visibility or pixels relative to Window. The destructor unbinds the view before
 * the members it relies on go away.
 */
#pragma once

#include "App/ViewModels/SettingsTestSupport.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Platform/AppTheme.h"
#include "App/Platform/PlatformTheme.h"
#include "Views/SettingsView.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmor::test {

// The settings view in a shown window beside one other button, over the screen of a window
// of `look` (SettingsHarness: real settings file, real git with a temporary HOME), in the
// light theme.
class SettingsViewHarness
{
public:
    // Settings tests that need accounts or other stored values pass adjust, which is handed on to
    // the settings harness before Open is called.
    explicit SettingsViewHarness(PlatformStyle look, const std::function<void(AppSettings&)>& adjust = {})
        : Harness(look, adjust)
        , m_theme(PlatformTheme::Resolve(look, std::nullopt))
    {
        m_theme.SetPreference(ThemePreference::Light);
        Harness.Open();
        Window.resize(1200, 800);
        auto* layout = new QVBoxLayout(&Window);
        layout->setContentsMargins(0, 0, 0, 0);
        Elsewhere = new QPushButton(QStringLiteral("Elsewhere"), &Window);
        View = new SettingsView(&Window);
        layout->addWidget(Elsewhere);
        layout->addWidget(View, 1);
        SetDataContext(View, &Harness.Screen());
        Window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
        Window.activateWindow();
        // Focus only moves for real in an active window, and tests that type or save on focus loss
        // depend on it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
    }
    ~SettingsViewHarness() { SetDataContext(View, nullptr); }

    template <typename T = QWidget>
    T* Named(const QString& name) const
    {
        const QList<T*> found = View->findChildren<T*>(name);
        EXPECT_EQ(found.size(), 1) << name.toStdString();
        return found.isEmpty() ? nullptr : found.first();
    }
    bool Shown(const QString& name) const { return Named(name)->isVisibleTo(&Window); }
    QColor Pixel(const QWidget* widget, QPoint point)
    {
        // Draws the whole window and maps the point into it, so the color includes whatever lies
        // behind or over the widget.
        return Window.grab().toImage().pixelColor(widget->mapTo(&Window, point));
    }

    SettingsHarness Harness;
    QWidget Window;
    QPushButton* Elsewhere = nullptr;
    SettingsView* View = nullptr;

private:
    AppTheme m_theme;
};

} // namespace velmor::test
