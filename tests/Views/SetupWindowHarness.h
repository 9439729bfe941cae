#pragma once

// The setup window over the real wizard (real git with a temporary HOME, a settings file
// in a temporary folder, manual time, fake account directories), shown offscreen.
#include "App/Controls/Binding/Bindings.h"
#include "App/Platform/AppTheme.h"
#include "App/Platform/PlatformTheme.h"
#include "App/Themes/ResourceRegistry.h"
#include "App/ViewModels/Setup/SetupTestSupport.h"
#include "Views/SetupResources.h"
#include "Views/SetupWindow.h"
#include "common/Await.h"
#include "common/settle/Settle.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace velmor::test {

class SetupWindowTest : public testing::Test
{
protected:
    SetupWindowTest()
        : m_theme(PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt))
    {
        m_theme.SetPreference(ThemePreference::Light);
    }
    ~SetupWindowTest() override
    {
        if (m_window && m_window->isVisible())
            m_window->close();
        if (m_shown)
            Await(std::move(*m_shown));
        if (m_window)
            SetDataContext(m_window.get(), nullptr);
        m_window.reset();
        Settle();
    }

    // Makes the wizard (over the executable `exe` and the PATH value `path`) and its
    // window, shown and exposed.
    SetupViewModel& Open(std::optional<QString> exe = QStringLiteral("/opt/velmor/velmor"),
                         std::optional<QString> path = QStringLiteral("/usr/bin:/bin"))
    {
        SetupViewModel& wizard = m_harness.Make(std::move(exe), std::move(path));
        m_window = std::make_unique<SetupWindow>();
        SetDataContext(m_window.get(), &wizard);
        m_shown = m_window->ShowAsync();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        SettleSetup();
        return wizard;
    }
    // The dialog's answer once it has closed.
    bool Result()
    {
        const bool result = Await(std::move(*m_shown));
        m_shown.reset();
        return result;
    }

    template <typename T = QWidget>
    T* Named(const QString& name) const
    {
        const QList<T*> found = m_window->findChildren<T*>(name);
        EXPECT_EQ(found.size(), 1) << name.toStdString();
        return found.isEmpty() ? nullptr : found.first();
    }
    // The `index`th of the widgets that share a name, in the order they were made.
    template <typename T = QWidget>
    T* Nth(const QString& name, int index, QWidget* under = nullptr) const
    {
        const QList<T*> found = (under ? under : m_window.get())->findChildren<T*>(name);
        EXPECT_LT(index, found.size()) << name.toStdString();
        return index < found.size() ? found[index] : nullptr;
    }
    QPushButton* Button(const char* name) const { return Named<QPushButton>(QString::fromLatin1(name)); }
    void Click(QWidget* widget)
    {
        QTest::mouseClick(widget, Qt::LeftButton);
        SettleSetup();
    }
    void Press(QWidget* widget, Qt::Key key)
    {
        widget->setFocus();
        QTest::keyClick(widget, key);
        SettleSetup();
    }
    QColor Pixel(const QWidget* widget, QPoint point) const
    {
        const QImage image = m_window->grab().toImage();
        return image.pixelColor(widget->mapTo(m_window.get(), point));
    }
    static QColor Brush(QStringView key) { return SetupResources::Color(key); }

    AppTheme m_theme;
    SetupHarness m_harness;
    std::unique_ptr<SetupWindow> m_window;
    std::optional<QCoro::Task<bool>> m_shown;
};

// The text a label shows.
inline QString LabelText(const QWidget* label)
{
    return static_cast<const QLabel*>(label)->text();
}

// `fill` painted over the opaque `below`.
inline QColor Over(const QColor& fill, const QColor& below, double opacity = 1)
{
    const double alpha = fill.alphaF() * opacity;
    const auto mix = [alpha](int top, int bottom) { return qRound(top * alpha + bottom * (1 - alpha)); };
    return QColor(mix(fill.red(), below.red()), mix(fill.green(), below.green()), mix(fill.blue(), below.blue()));
}

// Colours that differ by at most `tolerance` in each channel (anti-aliasing, rounding).
inline bool Near(const QColor& actual, const QColor& expected, int tolerance = 3)
{
    return std::abs(actual.red() - expected.red()) <= tolerance && std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

} // namespace velmor::test
