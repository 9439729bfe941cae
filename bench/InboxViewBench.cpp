// The inbox page with 1,000 rows: replacing them until they are laid out and painted, with
// 1,000 other pull requests (every row given another item) or the same ones in the other
// order (every row kept), and one Down key between them.
#include "App/Controls/Binding/Bindings.h"
#include "App/Platform/AppTheme.h"
#include "App/Platform/PlatformTheme.h"
#include "App/PullRequests/PullRequestLocator.h"
#include "App/Reviews/InMemoryReviewStateStore.h"
#include "App/ViewModels/InboxViewModel.h"
#include "Foundation/Await.h"
#include "Foundation/ManualTimeProvider.h"
#include "Views/Parts/InboxRowButton.h"
#include "Views/Parts/InboxView.h"
#include "fakes/FakePullRequestProvider.h"
#include "gui/GuiBenchmarkMain.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace velmor;
using velmor::test::FakePullRequestProvider;

namespace {

constexpr int RowCount = 1000;

// A shown window with the inbox page over 1,000 pull requests spread over a week.
struct InboxFixture
{
    AppTheme Theme{PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt)};
    AppSettings Settings = AppSettings::Default();
    std::shared_ptr<FakePullRequestProvider> Fake = std::make_shared<FakePullRequestProvider>();
    std::shared_ptr<ManualTimeProvider> Time = std::make_shared<ManualTimeProvider>();
    std::unique_ptr<InboxViewModel> Inbox;
    QWidget Window;
    InboxView* View = nullptr;

    InboxFixture()
    {
        Theme.SetPreference(ThemePreference::Light);
        Settings.InboxRefreshMinutes = 0;
        // Two accounts of 1,000 pull requests each; the page shows one at a time.
        for (const QString& organization : {QStringLiteral("octo"), QStringLiteral("ops")}) {
            Settings.Accounts.append(ProviderAccount{QStringLiteral("fake"), QString::fromLatin1(FakePullRequestProvider::Host), organization, {}});
            for (int number = 1; number <= RowCount; ++number) {
                FakePullRequestProvider::Entry& entry = Fake->Add(organization, QStringLiteral("repo"), number, QStringLiteral("topic/%1").arg(number));
                entry.PullRequest.Title = QStringLiteral("Change number %1 of the inbox benchmark").arg(number);
                entry.PullRequest.CreatedAt = Time->GetUtcNow() - std::chrono::minutes(10 * number);
            }
        }
        Inbox = std::make_unique<InboxViewModel>([this] { return Settings; },
                                                 std::make_shared<PullRequestLocator>(std::vector<std::shared_ptr<IPullRequestProvider>>{Fake}),
                                                 std::make_shared<InMemoryReviewStateStore>(), Time);
        auto* layout = new QVBoxLayout(&Window);
        layout->setContentsMargins(0, 0, 0, 0);
        View = new InboxView(&Window);
        layout->addWidget(View);
        SetDataContext(View, Inbox.get());
        Window.resize(1200, 800);
        Window.show();
        (void)QTest::qWaitForWindowExposed(&Window);
        Await(Inbox->RefreshAsync(true));
        Inbox->SetAccountIndex(1);
        Settle();
    }
    ~InboxFixture()
    {
        SetDataContext(View, nullptr);
        Inbox->Dispose();
    }

    static void Settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

InboxFixture* Fixture()
{
    static InboxFixture* fixture = new InboxFixture();
    return fixture;
}

// Groups replaced with 1,000 rows of other pull requests (the other account), laid out
// and painted: the rows take the new pull requests.
void BM_ReplaceWithThousandNewRows(benchmark::State& state)
{
    InboxFixture& fixture = *Fixture();
    for (auto _ : state) {
        fixture.Inbox->SetAccountIndex(fixture.Inbox->AccountIndex() == 1 ? 2 : 1);
        InboxFixture::Settle();
        fixture.Window.repaint();
    }
}
BENCHMARK(BM_ReplaceWithThousandNewRows)->Unit(benchmark::kMillisecond);

// Groups replaced with the same 1,000 pull requests in the other order: the rows are kept.
void BM_ReplaceThousandRows(benchmark::State& state)
{
    InboxFixture& fixture = *Fixture();
    for (auto _ : state) {
        fixture.Inbox->SetSortIndex(fixture.Inbox->SortIndex() == 0 ? 1 : 0);
        InboxFixture::Settle();
        fixture.Window.repaint();
    }
}
BENCHMARK(BM_ReplaceThousandRows)->Unit(benchmark::kMillisecond);

// One Down key from a row in the middle of 1,000 rows (then back up, untimed).
void BM_DownAmongThousandRows(benchmark::State& state)
{
    InboxFixture& fixture = *Fixture();
    InboxFixture::Settle();
    // Only the rows near the viewport have widgets: the list is scrolled to its middle.
    QScrollBar* scrollBar = fixture.View->findChild<QScrollArea*>(QStringLiteral("InboxScroll"))->verticalScrollBar();
    scrollBar->setValue(scrollBar->maximum() / 2);
    InboxFixture::Settle();
    QList<InboxRowButton*> rows;
    for (InboxRowButton* row : fixture.View->findChildren<InboxRowButton*>(QStringLiteral("InboxRow"))) {
        if (row->isVisibleTo(fixture.View))
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) { return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y(); });
    InboxRowButton* start = rows[rows.size() / 2];
    start->setFocus(Qt::TabFocusReason);
    for (auto _ : state) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(fixture.Window.focusWidget(), &down);
        state.PauseTiming();
        start->setFocus(Qt::TabFocusReason);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DownAmongThousandRows)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithWidgets(argc, argv, [] { delete Fixture(); });
}
