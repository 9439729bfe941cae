/*
 * Builds the inbox page for a test and supplies the means to drive and read it. Two fake providers
 * feed a locator; the locator, settings, review states and manual clock feed the model, and the
 * page gets the model as its data context. A test sets up accounts and provider entries, then
 * calls Refresh, which awaits the model and lets the page catch up, so that Rows, Named and Pixel
 * read a finished state. Press sends a key the same way and settles before FocusedRow is read. The
 * window owns the page, and the page lets go of the model before the model is disposed.
 */
#pragma once

// The inbox page over the real inbox model, with fake hosting services and a manual clock,
// shown offscreen in a window with one other button.
#include "App/Controls/Pill.h"
#include "App/Controls/Widgets/ElidedLabel.h"
#include "App/Controls/Widgets/RunsLabel.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/InfoBar.h"
#include "App/Platform/AppTheme.h"
#include "App/Platform/PlatformTheme.h"
#include "App/PullRequests/PullRequestLocator.h"
#include "App/Reviews/InMemoryReviewStateStore.h"
#include "App/Themes/ResourceRegistry.h"
#include "App/ViewModels/InboxViewModel.h"
#include "Foundation/ManualTimeProvider.h"
#include "Views/Parts/InboxRowButton.h"
#include "Views/Parts/InboxView.h"
#include "common/Await.h"
#include "common/settle/Settle.h"
#include "fakes/FakePullRequestProvider.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmor::test {

// Records whether a key press reached a widget, which it does only when the page left it.
class KeySeen final : public QObject
{
public:
    // Returning false passes the event on, so watching changes nothing for the widget. An event
    // consumed by an earlier filter, such as one on the application, never gets here.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            Seen = true;
        return false;
    }
    bool Seen = false;
};

class InboxViewTest : public testing::Test
{
protected:
    // m_theme is the first member, so the look is in place before m_window and the page are built.
    explicit InboxViewTest(PlatformStyle look = PlatformStyle::Windows)
        : m_theme(PlatformTheme::Resolve(look, std::nullopt))
    {
        m_theme.SetPreference(ThemePreference::Light);
        m_settings.InboxRefreshMinutes = 0;
        // The model asks for the settings through this callback, so a test may still change
        // m_settings after construction and the next call returns the new values.
        m_inbox = std::make_unique<InboxViewModel>([this] { return m_settings; }, m_locator, m_states, m_time);
        m_window.resize(1200, 800);
        auto* layout = new QVBoxLayout(&m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        m_outside = new QPushButton(QStringLiteral("Elsewhere"), &m_window);
        m_view = new InboxView(&m_window);
        layout->addWidget(m_outside);
        layout->addWidget(m_view, 1);
        SetDataContext(m_view, m_inbox.get());
        m_window.show();
        // EXPECT rather than ASSERT, since a constructor cannot hold the return statement that
        // ASSERT expands to.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        // QApplication::focusWidget(), which FocusedRow reads, is null unless one of the
        // application's windows is active.
        m_window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }
    ~InboxViewTest() override
    {
        // A test that deletes the page sets m_view to null. Otherwise the page is detached first,
        // so that it no longer listens to the model while that is disposed.
        if (m_view)
            SetDataContext(m_view, nullptr);
        m_inbox->Dispose();
        Settle();
    }

    ProviderAccount Account(const QString& organization, const QString& provider = QStringLiteral("fake"))
    {
        return ProviderAccount{provider, QString::fromLatin1(FakePullRequestProvider::Host), organization, {}};
    }
    // A pull request of ORG/repo for the user to review, created `age` before now.
    FakePullRequestProvider::Entry& Review(FakePullRequestProvider& provider, const QString& organization, int number,
                                           std::chrono::hours age = std::chrono::hours(1))
    {
        FakePullRequestProvider::Entry& entry = provider.Add(organization, QStringLiteral("repo"), number, QStringLiteral("topic"));
        // Ages count back from the manual clock, not the real one, so the order of the rows does
        // not depend on when the tests run.
        entry.PullRequest.CreatedAt = m_time->GetUtcNow() - age;
        entry.PullRequest.Title = QStringLiteral("Change %1").arg(number);
        return entry;
    }
    void Refresh(bool interactive = true)
    {
        Await(m_inbox->RefreshAsync(interactive));
        Settle();
    }
    template <typename T = QWidget>
    T* Named(const QString& name, QWidget* under = nullptr) const
    {
        // Rows repeat the same child names, so looking inside one row needs `under`. No match
        // fails the test and gives null; several fail it too but give the first.
        const QList<T*> found = (under ? under : m_view)->findChildren<T*>(name);
        EXPECT_EQ(found.size(), 1) << name.toStdString();
        return found.isEmpty() ? nullptr : found.first();
    }
    // The rows shown, top to bottom.
    QList<InboxRowButton*> Rows() const
    {
        QList<InboxRowButton*> rows;
        // isVisibleTo ignores whether the page itself is shown, and leaves out row widgets that
        // exist but are hidden.
        for (InboxRowButton* row : m_view->findChildren<InboxRowButton*>(QStringLiteral("InboxRow"))) {
            if (row->isVisibleTo(m_view))
                rows.append(row);
        }
        // findChildren follows the object tree, not the screen. Heights are compared in the page's
        // coordinates because rows may have different parents.
        std::sort(rows.begin(), rows.end(), [this](QWidget* a, QWidget* b) { return a->mapTo(m_view, QPoint()).y() < b->mapTo(m_view, QPoint()).y(); });
        return rows;
    }
    int FocusedRow() const
    {
        // The cast gives null for any other widget or for no focus, and null is not in the list,
        // so the result is then -1.
        return static_cast<int>(Rows().indexOf(qobject_cast<InboxRowButton*>(QApplication::focusWidget())));
    }
    QColor Pixel(const QWidget* widget, QPoint point)
    {
        // Grabbing the whole window includes what lies behind translucent fills, and lets `point`
        // lie outside the widget.
        const QImage image = m_window.grab().toImage();
        return image.pixelColor(widget->mapTo(&m_window, point));
    }
    static QColor Brush(const QString& key)
    {
        return ResourceRegistry::Current()->Brush(key).color();
    }
    // Sends a key to the focused widget (the window without one), as the platform does;
    // whether the page used it, so that the widget never saw it.
    bool Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* receiver = m_window.focusWidget() ? m_window.focusWidget() : &m_window;
        KeySeen seen;
        receiver->installEventFilter(&seen);
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        // sendEvent returns only after delivery, so `seen` is final here and can be removed before
        // Settle runs other events.
        QApplication::sendEvent(receiver, &press);
        receiver->removeEventFilter(&seen);
        Settle();
        return !seen.Seen;
    }

    // Members are destroyed in reverse order: the window with its widgets goes first, then the
    // model, then the services and settings it uses.
    AppTheme m_theme;
    AppSettings m_settings = AppSettings::Default();
    std::shared_ptr<FakePullRequestProvider> m_fake = std::make_shared<FakePullRequestProvider>();
    std::shared_ptr<FakePullRequestProvider> m_azure = std::make_shared<FakePullRequestProvider>(QStringLiteral("azure-devops"));
    std::shared_ptr<PullRequestLocator> m_locator =
        std::make_shared<PullRequestLocator>(std::vector<std::shared_ptr<IPullRequestProvider>>{m_fake, m_azure});
    std::shared_ptr<InMemoryReviewStateStore> m_states = std::make_shared<InMemoryReviewStateStore>();
    std::shared_ptr<ManualTimeProvider> m_time = std::make_shared<ManualTimeProvider>();
    std::unique_ptr<InboxViewModel> m_inbox;
    QWidget m_window;
    QPushButton* m_outside = nullptr;
    InboxView* m_view = nullptr;
};

} // namespace velmor::test
