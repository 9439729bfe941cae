// The inbox's rebuild over 1,000 pull requests of 10 accounts: sections, the account
// filter, the sort and the day groups, from results already listed.
#include "App/PullRequests/PullRequestLocator.h"
#include "App/Reviews/InMemoryReviewStateStore.h"
#include "App/ViewModels/InboxViewModel.h"
#include "common/Await.h"
#include "Foundation/ManualTimeProvider.h"
#include "common/QtBenchmarkMain.h"
#include "fakes/FakePullRequestProvider.h"

#include <benchmark/benchmark.h>

using namespace velmor;

namespace {

constexpr int Accounts = 10;
constexpr int PullRequests = 1'000;

// 100 pull requests per organisation, created over the last 50 days, each with two
// reviewers; two of three wait for the user's review.
struct Listed
{
    Listed()
    {
        settings.InboxRefreshMinutes = 0;
        for (int account = 0; account < Accounts; ++account)
            settings.Accounts.append(ProviderAccount{QStringLiteral("fake"), QStringLiteral("fake.test"), QStringLiteral("org%1").arg(account), {}});
        for (int i = 0; i < PullRequests; ++i) {
            test::FakePullRequestProvider::Entry& entry =
                provider->Add(QStringLiteral("org%1").arg(i % Accounts), QStringLiteral("repo%1").arg(i % 7), i + 1, QStringLiteral("topic/%1").arg(i));
            entry.PullRequest.CreatedAt = time->GetUtcNow() - std::chrono::hours(i * 50 * 24 / PullRequests);
            entry.Reviewers = {{{QStringLiteral("me"), QStringLiteral("Me")}, i % 3 == 0 ? ReviewVote::None : ReviewVote::Approved, true},
                               {{QStringLiteral("ann"), QStringLiteral("Ann")}, i % 5 == 0 ? ReviewVote::Rejected : ReviewVote::None, false}};
            entry.MyVote = i % 3 == 0 ? ReviewVote::Approved : ReviewVote::None;
            entry.IsAuthor = i % 11 == 0;
            entry.MentionsMe = i % 13 == 0;
        }
        inbox = std::make_unique<InboxViewModel>([this] { return settings; }, locator, std::make_shared<InMemoryReviewStateStore>(), time);
        test::Await(inbox->RefreshAsync(true));
    }
    ~Listed() { inbox->Dispose(); }

    AppSettings settings = AppSettings::Default();
    std::shared_ptr<ManualTimeProvider> time = std::make_shared<ManualTimeProvider>();
    std::shared_ptr<test::FakePullRequestProvider> provider = std::make_shared<test::FakePullRequestProvider>();
    std::shared_ptr<PullRequestLocator> locator =
        std::make_shared<PullRequestLocator>(std::vector<std::shared_ptr<IPullRequestProvider>>{provider});
    std::unique_ptr<InboxViewModel> inbox;
};

// "Needs my review" over every account: two thirds of the pull requests are rows.
void BM_RebuildAllAccounts(benchmark::State& state)
{
    Listed listed;
    for (auto _ : state) {
        listed.inbox->Rebuild();
        benchmark::DoNotOptimize(listed.inbox->Groups().size());
    }
}
BENCHMARK(BM_RebuildAllAccounts)->Unit(benchmark::kMillisecond);

// "Needs my review" of one account: most rows are hidden and counted by account.
void BM_RebuildOneAccount(benchmark::State& state)
{
    Listed listed;
    listed.inbox->SetAccountIndex(3);
    for (auto _ : state) {
        listed.inbox->Rebuild();
        benchmark::DoNotOptimize(listed.inbox->HiddenDetail());
    }
}
BENCHMARK(BM_RebuildOneAccount)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithQt(argc, argv);
}
