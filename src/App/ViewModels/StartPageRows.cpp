/*
 * Turns the remembered folders and the stored review states into the rows the start page shows: a
 * recent list and cards for suggestions still waiting. Recent and Activity both make one pass over
 * the folders and one over the review states, then sort what they gathered and cut it to the
 * limit. A pull request takes part only if WebAddress accepts its stored address, so the code
 * after that check dereferences the address without asking again. Nothing is remembered between
 * calls, and the current time is passed in, so all ages of one refresh are measured from the same
 * moment.
 */
#include "App/ViewModels/StartPageRows.h"

#include "App/PullRequests/PullRequestLocator.h"
#include "App/Reviews/IReviewStateStore.h"
#include "App/Services/System/RelativeTime.h"
#include "App/ViewModels/InboxItemViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "App/ViewModels/PullRequestViewModel.h"

#include <algorithm>

namespace velmor {

namespace {

const QString StartPageSeparator = QStringLiteral(" \u00B7 ");

QString TabStateText(bool open)
{
    return open ? QStringLiteral("open in a tab") : QStringLiteral("not open");
}

// The waiting suggestions of one review: how many, when the newest came, and who sent them.
struct WaitingSuggestions
{
    int Count = 0;
    TimePoint Newest;
    QString Agents;
};

// Gives none instead of a count of zero, so that callers can skip the review with a single test.
// The collected pointers refer into state.Suggestions and are valid only while that list stays
// unchanged, which holds for the length of this call.
std::optional<WaitingSuggestions> WaitingSuggestionsIn(const ReviewState& state)
{
    std::vector<const StoredSuggestion*> open;
    for (const StoredSuggestion& suggestion : state.Suggestions) {
        if (suggestion.Status == SuggestionStatus::Open)
            open.push_back(&suggestion);
    }
    if (open.empty())
        return std::nullopt;
    // Newest first, because the front element supplies both the time of the card and the agent
    // named first. Suggestions received at the same moment keep their stored order.
    std::stable_sort(open.begin(), open.end(), [](const StoredSuggestion* a, const StoredSuggestion* b) { return a->ReceivedAt > b->ReceivedAt; });
    QStringList names;
    for (const StoredSuggestion* suggestion : open) {
        if (!names.contains(suggestion->SourceName))
            names.append(suggestion->SourceName);
    }
    WaitingSuggestions waiting;
    waiting.Count = static_cast<int>(open.size());
    waiting.Newest = open.front()->ReceivedAt;
    // With one distinct sender the name stands alone. With three, the sender of the newest
    // suggestion is named and the rest counted, as in "A and 2 others"; the count is names.size()
    // - 1, so two senders give "A and 1 other".
    waiting.Agents = names.size() == 1 ? names.front()
                                       : names.front() + QStringLiteral(" and ") + StartPageRows::Plural(static_cast<int>(names.size()) - 1, QStringLiteral("other"));
    return waiting;
}

// Compares by folder identity instead of text, so a pin still matches when the same folder is
// spelled differently. Empty entries are passed over before the comparison.
bool IsPinnedFolder(const QStringList& pinned, const QString& path)
{
    return std::any_of(pinned.begin(), pinned.end(), [&](const QString& entry) {
        return !entry.isEmpty() && MainWindowViewModel::IsSameFolder(entry, path);
    });
}

} // namespace

QString StartPageRows::Plural(int count, const QString& word)
{
    // Only the count 1 leaves the word bare; 0 gives "0 suggestions". The plural is a plain "s",
    // so callers must pass words that form it that way.
    return QString::number(count) + QLatin1Char(' ') + word + (count == 1 ? QString() : QStringLiteral("s"));
}

QString StartPageRows::FolderName(const QString& path)
{
    QString trimmed = path;
    // The size check keeps a lone "/" from being chopped to nothing. "/home/work/repo//" becomes
    // "/home/work/repo" and yields "repo", while "/" has no text after its last slash and is
    // returned as it is.
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    const QString name = trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
    return name.isEmpty() ? trimmed : name;
}

std::optional<QUrl> StartPageRows::WebAddress(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    // Strict parsing refuses malformed text instead of repairing it. Text such as
    // "example.org/a/1" parses as a relative address without scheme or host, so the checks below
    // turn it away.
    const QUrl url(*text, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return std::nullopt;
    return url;
}

std::vector<RecentItemViewModel> StartPageRows::Recent(MainWindowViewModel& window, const AppSettings& settings,
                                                       const OrderedMap<ReviewState>& states, const TimePoint& now)
{
    std::vector<RecentItemViewModel> rows;
    for (const RecentRepository& repository : settings.RecentRepositories) {
        if (repository.Path.isEmpty())
            continue;
        RecentItemViewModel row;
        // The key is what gets written to PinnedRecents when the row is pinned. Folders use their
        // path here, pull requests their stored address text.
        row.Key = repository.Path;
        row.Path = repository.Path;
        row.Detail = repository.Path;
        row.Title = FolderName(repository.Path);
        row.Age = RelativeTime::Format(repository.LastOpened, now);
        row.Time = repository.LastOpened;
        row.IsOpen = window.FindClone(repository.Path) != nullptr;
        row.IsPinned = IsPinnedFolder(settings.PinnedRecents, repository.Path);
        rows.push_back(std::move(row));
    }

    std::vector<const ReviewState*> opened;
    for (const auto& [key, state] : states) {
        // Both conditions are relied on further down: the sort dereferences LastOpened, and the
        // pin test and the row dereference WebUrl.
        if (state.LastOpened && WebAddress(state.WebUrl))
            opened.push_back(&state);
    }
    // Pinned pull requests first, so that newer ones never push them out.
    const auto pinned = [&settings](const ReviewState* state) { return settings.PinnedRecents.contains(*state->WebUrl); };
    std::stable_sort(opened.begin(), opened.end(), [&pinned](const ReviewState* a, const ReviewState* b) {
        if (pinned(a) != pinned(b))
            return pinned(a);
        return *a->LastOpened > *b->LastOpened;
    });
    // This early cut loses nothing the final list could show. The final sort uses the same order,
    // so a pull request dropped here already has 20 others ahead of it. It also limits the tab
    // lookups below to 20.
    if (opened.size() > static_cast<size_t>(MaxRecent))
        opened.resize(MaxRecent);
    for (const ReviewState* state : opened) {
        RecentItemViewModel row;
        row.Key = *state->WebUrl;
        row.Url = WebAddress(state->WebUrl);
        row.RepositoryUrl = state->RepositoryUrl;
        row.ProviderBadge = InboxItemViewModel::Badge(state->ProviderId.value_or(QString()));
        // A stored but empty title is treated like a missing one, so the row never appears without
        // text.
        row.Title = state->Title && !state->Title->isEmpty() ? *state->Title : QStringLiteral("Pull request");
        row.Detail = state->RepositoryName.value_or(state->RepositoryUrl.value_or(QString()));
        row.Age = RelativeTime::Format(*state->LastOpened, now);
        row.Time = *state->LastOpened;
        row.IsOpen = window.FindByUrl(*row.Url) != nullptr;
        row.IsPinned = settings.PinnedRecents.contains(*state->WebUrl);
        rows.push_back(std::move(row));
    }

    // Folders and pull requests are merged only here. With 3 folders and 20 pull requests there
    // are 23 rows, and the 3 that sort last are dropped, whichever kind they are.
    std::stable_sort(rows.begin(), rows.end(), [](const RecentItemViewModel& a, const RecentItemViewModel& b) {
        if (a.IsPinned != b.IsPinned)
            return a.IsPinned;
        return a.Time > b.Time;
    });
    if (rows.size() > static_cast<size_t>(MaxRecent))
        rows.resize(MaxRecent);
    return rows;
}

std::vector<AgentActivityViewModel> StartPageRows::Activity(MainWindowViewModel& window, const AppSettings& settings,
                                                            const OrderedMap<ReviewState>& states, const TimePoint& now)
{
    std::vector<AgentActivityViewModel> rows;
    for (const RecentRepository& repository : settings.RecentRepositories) {
        if (repository.Path.isEmpty())
            continue;
        // A folder's review is stored under a key derived from its path, so it is looked up
        // directly. The same key later identifies the card when it is dismissed.
        const QString key = IReviewStateStore::LocalKey(repository.Path);
        const ReviewState* state = states.Find(key);
        const std::optional<WaitingSuggestions> waiting = state ? WaitingSuggestionsIn(*state) : std::nullopt;
        if (!waiting)
            continue;
        AgentActivityViewModel row;
        row.Key = key;
        row.Path = repository.Path;
        row.IsOpen = window.FindClone(repository.Path) != nullptr;
        row.Headline = waiting->Agents + QStringLiteral(" left ") + Plural(waiting->Count, QStringLiteral("private note")) + QStringLiteral(" on ")
            + FolderName(repository.Path);
        row.Detail = RelativeTime::Format(waiting->Newest, now) + StartPageSeparator + QStringLiteral("local changes") + StartPageSeparator
            + TabStateText(row.IsOpen);
        row.Time = waiting->Newest;
        rows.push_back(std::move(row));
    }

    const PullRequestLocator* locator = window.Locator().get();
    for (const auto& [key, state] : states) {
        const std::optional<QUrl> address = WebAddress(state.WebUrl);
        // The address is tested first, so reviews without a usable web address cost no scan of
        // their suggestions and produce no card in this pass.
        const std::optional<WaitingSuggestions> waiting = address ? WaitingSuggestionsIn(state) : std::nullopt;
        if (!waiting)
            continue;
        // Both a missing locator and an address it cannot parse end in none. The card is still
        // built, with "a pull request" in place of the number.
        const std::optional<PullRequestRef> pullRequest = locator ? locator->ParsePullRequestUrl(*address) : std::nullopt;
        AgentActivityViewModel row;
        row.Key = key;
        row.Url = address;
        row.RepositoryUrl = state.RepositoryUrl;
        row.IsOpen = window.FindByUrl(*address) != nullptr;
        const QString number = pullRequest ? PullRequestViewModel::FormatNumber(*pullRequest) : QStringLiteral("a pull request");
        row.Headline = waiting->Agents + QStringLiteral(" sent ") + Plural(waiting->Count, QStringLiteral("suggestion")) + QStringLiteral(" to ") + number;
        QStringList detail{RelativeTime::Format(waiting->Newest, now)};
        if (state.Title)
            detail.append(*state.Title);
        detail.append(TabStateText(row.IsOpen));
        row.Detail = detail.join(StartPageSeparator);
        row.Time = waiting->Newest;
        rows.push_back(std::move(row));
    }

    const QHash<QString, TimePoint>& dismissed = window.DismissedActivity();
    // A card stays hidden while the dismissal time is not older than its newest suggestion.
    // Dismissed at 10:00, it is hidden with a newest time of 10:00 and returns once one from 10:05
    // arrives. This runs before the cut, so dismissed cards do not use up places among the six.
    std::erase_if(rows, [&](const AgentActivityViewModel& row) {
        const auto found = dismissed.find(row.Key);
        return found != dismissed.end() && !(*found < row.Time);
    });
    std::stable_sort(rows.begin(), rows.end(), [](const AgentActivityViewModel& a, const AgentActivityViewModel& b) { return a.Time > b.Time; });
    if (rows.size() > static_cast<size_t>(MaxActivity))
        rows.resize(MaxActivity);
    return rows;
}

} // namespace velmor
