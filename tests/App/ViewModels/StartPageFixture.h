#pragma once

#include "DocumentTestSupport.h"

#include "App/PullRequests/PullRequestLocator.h"
#include "App/Reviews/JsonReviewStateStore.h"
#include "App/ViewModels/StartPageViewModel.h"
#include "Foundation/ManualTimeProvider.h"
#include "common/Await.h"
#include "fakes/FakePullRequestProvider.h"

#include <QDir>

#include <chrono>
#include <memory>

namespace velmor::test {

// A window over real settings and review-state files in a temporary folder, a manual
// clock, clones opened through the test factory and a fake service (its id given) that
// reads addresses "https://fake.test/ORG/REPO/pull/N"; with the start page of a new tab.
class StartPageFixture
{
public:
    explicit StartPageFixture(const QString& providerId = QStringLiteral("github"),
                              std::shared_ptr<IReviewStateStore> reviewStates = nullptr)
        : Settings(std::make_shared<CountingSettingsStore>(Data.path()))
        , Store(std::make_shared<JsonReviewStateStore>(Data.path()))
    {
        Provider = std::make_shared<FakePullRequestProvider>(providerId);
        auto locator = std::make_shared<PullRequestLocator>(std::vector<std::shared_ptr<IPullRequestProvider>>{Provider});
        Window = std::make_unique<MainWindowViewModel>(LaunchOptions::Default(), Factory, Settings, locator,
                                                       reviewStates ? reviewStates : Store, Time);
        Window->NewTab();
        Tab = Window->ActiveDocument();
        DocumentHarness::SettleAll();
    }
    ~StartPageFixture()
    {
        Await(Window->DisposeAsync());
        DocumentHarness::SettleAll();
    }

    StartPageViewModel& Page() const { return *Tab->StartPage(); }
    void Refresh()
    {
        Await(Page().RefreshAsync());
        DocumentHarness::SettleAll();
    }
    // A new clone under the fixture's root, with one commit, named after `name`.
    QString NewClone(const QString& name)
    {
        const QString path = Repository.CreateRepository(name);
        Repository.GitIn(path, {QStringLiteral("commit"), QStringLiteral("--allow-empty"), QStringLiteral("-m"), QStringLiteral("empty")});
        return path;
    }
    TimePoint HoursAgo(int hours) const { return Time->GetUtcNow() - std::chrono::hours(hours); }

    // Stores a pull request's review state under its address, as an opening would.
    void StorePullRequest(const QString& address, const std::function<void(ReviewState&)>& adjust)
    {
        Await(Store->Update(QStringLiteral("test|") + address, [adjust, address](std::optional<ReviewState> stored) {
            ReviewState state = stored.value_or(ReviewState());
            state.WebUrl = address;
            adjust(state);
            return state;
        }));
    }
    void StoreFolder(const QString& folder, const std::function<void(ReviewState&)>& adjust)
    {
        Await(Store->UpdateLocal(folder, [adjust](std::optional<ReviewState> stored) {
            ReviewState state = stored.value_or(ReviewState());
            adjust(state);
            return state;
        }));
    }
    void Remember(const QString& folder, TimePoint lastOpened)
    {
        Await(Window->UpdateSettings([folder, lastOpened](AppSettings settings) {
            settings.RecentRepositories.append({folder, lastOpened});
            return settings;
        }));
    }

    QTemporaryDir Data;
    TestRepository Repository;
    std::shared_ptr<CountingSettingsStore> Settings;
    std::shared_ptr<JsonReviewStateStore> Store;
    std::shared_ptr<TestRepositoryFactory> Factory = std::make_shared<TestRepositoryFactory>();
    std::shared_ptr<ManualTimeProvider> Time = std::make_shared<ManualTimeProvider>();
    std::shared_ptr<FakePullRequestProvider> Provider;
    std::unique_ptr<MainWindowViewModel> Window;
    DocumentViewModel* Tab = nullptr;
};

// An open suggestion or note from `agent`, received at `time`.
inline StoredSuggestion WaitingSuggestion(const QString& agent, TimePoint time, SuggestionStatus status = SuggestionStatus::Open)
{
    StoredSuggestion suggestion;
    suggestion.Suggestion.Id = agent + QString::number(time.UtcTicks());
    suggestion.Suggestion.Body = QStringLiteral("Look here.");
    suggestion.SourceId = agent.toLower();
    suggestion.SourceName = agent;
    suggestion.ReceivedAt = time;
    suggestion.Status = status;
    return suggestion;
}

} // namespace velmor::test
