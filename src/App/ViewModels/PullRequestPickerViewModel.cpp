/*
 * Fills a list with a clone's open pull requests and turns either a picked row or typed text into
 * the same Chosen signal. LoadAsync keeps the busy flag and delegates the remote lookup, the
 * listing and the row swap to ListAsync. Loading and typed queries share one message, so the later
 * writer wins. Both coroutines test a lifetime token after waiting, because this object may be
 * destroyed while they are suspended.
 */
#include "App/ViewModels/PullRequestPickerViewModel.h"

#include "App/PullRequests/PullRequestLocator.h"
#include "App/Ui/AsyncRelayCommand.h"
#include "App/Ui/ObjectListModel.h"
#include "App/Ui/RelayCommand.h"
#include "App/ViewModels/PullRequestItemViewModel.h"
#include "Review/PullRequestProviderException.h"

namespace velmor {

PullRequestPickerViewModel::PullRequestPickerViewModel(std::shared_ptr<PullRequestLocator> locator,
                                                       std::shared_ptr<GitRepository> repository, QObject* parent)
    : ObservableObject(parent)
    , m_locator(std::move(locator))
    , m_repository(std::move(repository))
    , m_items(new ObjectListModel(this))
{
}

PullRequestPickerViewModel::~PullRequestPickerViewModel() = default;

Command* PullRequestPickerViewModel::LoadCommand()
{
    return CommandOnce(m_load, [this] {
        return new AsyncRelayCommand([this](const QVariant&, std::stop_token token) { return LoadAsync(token); });
    });
}

Command* PullRequestPickerViewModel::OpenCommand()
{
    return CommandOnce(m_open, [this] {
        // A variant that holds no row object casts to null, which Open ignores.
        return new RelayCommand([this](const QVariant& row) { Open(qvariant_cast<PullRequestItemViewModel*>(row)); });
    });
}

Command* PullRequestPickerViewModel::OpenQueryCommand()
{
    return CommandOnce(m_openQuery, [this] { return new RelayCommand([this](const QVariant&) { OpenQuery(); }); });
}

QCoro::Task<> PullRequestPickerViewModel::LoadAsync(std::stop_token token)
{
    // Taken before the first suspension and held in the coroutine's frame, so it can still be
    // tested once this object is gone.
    const LifetimeToken alive = Lifetime();
    SetField(m_isLoading, true, "IsLoading");
    SetMessage(std::nullopt);
    std::exception_ptr failure;
    try {
        co_await ListAsync(token);
    } catch (...) {
        // Held back rather than left to propagate, so that the busy flag is reset before the
        // caller sees the failure.
        failure = std::current_exception();
    }
    // With the object gone, a captured failure is dropped too.
    if (!alive)
        co_return;
    SetField(m_isLoading, false, "IsLoading");
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> PullRequestPickerViewModel::ListAsync(std::stop_token token)
{
    const LifetimeToken alive = Lifetime();
    const std::vector<HostedRemote> remotes = co_await m_locator->FindHostedRemotesAsync(m_repository, token);
    if (!alive)
        co_return;
    if (remotes.empty()) {
        SetMessage(QStringLiteral("None of this clone's remotes is a supported pull request service."));
        co_return;
    }
    // Further hosted remotes are not consulted. The reference stays valid across the wait below
    // because the vector lives in this coroutine's frame.
    const HostedRemote& first = remotes.front();
    std::vector<PullRequest> pullRequests;
    try {
        const SignInPrompts prompts; // the user asked
        pullRequests = co_await first.Provider->ListActiveAsync(first.Repository, prompts, token);
    } catch (const PullRequestProviderException& failure) {
        if (alive)
            SetMessage(failure.Message());
        co_return;
    }
    if (!alive)
        co_return;
    std::vector<QObject*> rows;
    rows.reserve(pullRequests.size());
    for (PullRequest& pullRequest : pullRequests)
        rows.push_back(new PullRequestItemViewModel(std::move(pullRequest)));
    m_items->Reset(std::move(rows));
    // OpenQuery can set its hint while the listing is awaited, so the message is cleared again
    // here although LoadAsync cleared it at the start.
    if (m_items->Count() > 0)
        SetMessage(std::nullopt);
    else
        SetMessage(QStringLiteral("No open pull requests in ") + first.Repository.Name + QLatin1Char('.'));
}

void PullRequestPickerViewModel::Open(const PullRequestItemViewModel* row)
{
    if (!row)
        return;
    PullRequestTarget target;
    target.Number = row->PullRequest().Ref.Number;
    emit Chosen(target);
}

void PullRequestPickerViewModel::OpenQuery()
{
    const std::optional<PullRequestTarget> target = PullRequestTarget::Parse(m_query);
    if (!target) {
        SetMessage(QStringLiteral("Enter a pull request URL or number, or leave it empty for the current branch's pull request."));
        return;
    }
    emit Chosen(*target);
}

QVariant PullRequestPickerViewModel::MessageValue() const
{
    // No message becomes an invalid variant, which QML sees as undefined and can tell apart from
    // an empty string.
    return m_message ? QVariant(*m_message) : QVariant();
}

} // namespace velmor
