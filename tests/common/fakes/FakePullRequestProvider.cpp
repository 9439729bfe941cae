/*
 * Answers pull request queries from a list of entries held in memory, filled either by Add or from
 * a JSON file that goes through Add as well. Asynchronous calls pass through EnterAsync, which
 * suspends, checks for cancellation, logs the call and raises the configured failures; only then
 * do they look at the entries. Votes change an entry, while replies, new threads, edits, deletions
 * and status changes are logged and answered without being stored. ListMineAsync may replace the
 * whole list from a file, so a reference to an entry must not be kept across it.
 */
#include "fakes/FakePullRequestProvider.h"

#include "Foundation/OperationCanceledException.h"
#include "Foundation/VelmorException.h"

#include <QCoroTimer>
#include <QFile>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

namespace velmor::test {
namespace {

using Json = nlohmann::ordered_json;

// One fixed moment for pull requests, iterations and comments, so that results do not depend on
// when a test runs. Code that sorts by time sees ties unless the JSON gives "createdAt".
const TimePoint CreatedAt = TimePoint::FromUnixSeconds(1'790'000'000);

// A missing key and a value of another type both give the fallback: with "title": 5 the number is
// ignored. A string that is present is returned even when it is empty.
QString Text(const Json& object, const char* key, const QString& fallback = {})
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : fallback;
}

// Only organization and name count, ignoring case, because MatchRemote and ParsePullRequestUrl
// keep the casing of the text they were given. "Org/Repo" and "org/repo" are thus one repository.
bool SameRepository(const RepositoryRef& a, const RepositoryRef& b)
{
    return a.Organization.compare(b.Organization, Qt::CaseInsensitive) == 0 && a.Name.compare(b.Name, Qt::CaseInsensitive) == 0;
}

// The caller passes the thread's 1-based position within its pull request, so ids restart at "t1"
// for each pull request.
ReviewThread ThreadOf(const Json& item, int number)
{
    ReviewThread thread;
    thread.Id = QStringLiteral("t%1").arg(number);
    // The presence of the key decides, not its value: "path": null still makes an anchor, with an
    // empty path. Without the key the thread belongs to the pull request as a whole.
    if (item.contains("path")) {
        thread.Anchor = ThreadAnchor{Text(item, "path"),
                                     TryParseEnum<ThreadSide>(Text(item, "side", QStringLiteral("Right"))).value_or(ThreadSide::Right),
                                     item.value("startLine", -1), item.value("endLine", -1)};
    }
    // A status name that does not parse counts as Active instead of failing the load.
    thread.Status = TryParseEnum<ThreadStatus>(Text(item, "status", QStringLiteral("Active"))).value_or(ThreadStatus::Active);
    for (const Json& comment : item.value("comments", Json::array())) {
        const QString author = Text(comment, "author", QStringLiteral("Reviewer"));
        // The id takes the size before the push, so comments are "c1", "c2" and so on, starting
        // again in each thread; a comment id is therefore unique only together with its thread id.
        // The author's name serves as both identity id and display name.
        thread.Comments.push_back({QStringLiteral("c%1").arg(thread.Comments.size() + 1), {author, author},
                                   Text(comment, "content"), CreatedAt, comment.value("isSystem", false)});
    }
    return thread;
}

// Gives no identity for JSON null or any other non-object. That is how "me": null ends up as
// nobody signed in, and how an iteration without "author" gets none. A missing display name falls
// back to the id.
std::optional<ReviewIdentity> IdentityOf(const Json& object)
{
    if (!object.is_object())
        return std::nullopt;
    return ReviewIdentity{Text(object, "id"), Text(object, "displayName", Text(object, "id"))};
}

// The enum type is deduced from the fallback, so passing ReviewVote::None makes the text parse as
// a ReviewVote. A name that does not parse gives the fallback.
template <typename E>
E EnumOf(const Json& object, const char* key, E fallback)
{
    return TryParseEnum<E>(Text(object, key)).value_or(fallback);
}

// Works on a copy of the capabilities passed in and overrides only the members the JSON names;
// {"policies": true} leaves votes and comments as they were.
ProviderCapabilities CapabilitiesOf(const Json& object, ProviderCapabilities capabilities)
{
    capabilities.Votes = object.value("votes", capabilities.Votes);
    capabilities.AutoComplete = object.value("autoComplete", capabilities.AutoComplete);
    capabilities.Policies = object.value("policies", capabilities.Policies);
    capabilities.Comments = object.value("comments", capabilities.Comments);
    capabilities.Mentions = object.value("mentions", capabilities.Mentions);
    capabilities.Suggestions = object.value("suggestions", capabilities.Suggestions);
    capabilities.EditComments = object.value("editComments", capabilities.EditComments);
    // An array replaces the default choices instead of adding to them, so an empty array leaves no
    // votes to choose from. Without an array the defaults stay.
    if (const auto choices = object.find("voteChoices"); choices != object.end() && choices->is_array()) {
        capabilities.VoteChoices.clear();
        for (const Json& choice : *choices) {
            // Entries that are not strings or name no known vote are skipped, and the rest keep
            // their order.
            if (const std::optional<ReviewVote> vote = choice.is_string() ? TryParseEnum<ReviewVote>(QString::fromStdString(choice.get<std::string>())) : std::nullopt)
                capabilities.VoteChoices.push_back(*vote);
        }
    }
    return capabilities;
}

// As a real client fails without a token.
[[noreturn]] void ThrowWithoutToken(SignInPrompts prompts)
{
    if (prompts.Suppressed())
        throw PullRequestProviderException(PullRequestProviderErrorKind::SignInRequired, QStringLiteral("Sign in to Fake to continue."));
    throw PullRequestProviderException(PullRequestProviderErrorKind::CredentialFailure, QStringLiteral("No Fake credentials were found."));
}

QString Describe(const std::optional<ThreadAnchor>& anchor)
{
    return anchor ? anchor->Path + QLatin1Char(':') + QString::number(anchor->StartLine) : QStringLiteral("(pull request)");
}

} // namespace

FakePullRequestProvider::FakePullRequestProvider(QString id)
    : m_id(std::move(id))
{
}

// Builds the provider in two stages: first its id and service-wide settings, then one Add per pull
// request, whose generated values are overwritten from the JSON.
std::shared_ptr<FakePullRequestProvider> FakePullRequestProvider::FromJsonFile(const QString& path, const std::optional<QString>& id)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw VelmorException(QStringLiteral("Could not read the fake service's data from '%1'.").arg(path));
    // With exceptions turned off, malformed text parses to a discarded value, which is not an
    // object either. The single check below therefore catches both broken JSON and a valid
    // document of the wrong shape.
    const Json root = Json::parse(file.readAll().toStdString(), nullptr, false);
    if (!root.is_object())
        throw VelmorException(QStringLiteral("The fake service's data in '%1' is not a JSON object.").arg(path));

    // The id must be settled before the first Add, because Repository copies it into each pull
    // request's reference. The argument wins over the file's "id", and "fake" is the last resort.
    auto provider = std::make_shared<FakePullRequestProvider>(id.value_or(Text(root, "id", QStringLiteral("fake"))));
    provider->HasToken = root.value("hasToken", true);
    if (const auto failing = root.find("failingPost"); failing != root.end() && failing->is_number_integer())
        provider->FailingPost = failing->get<int>();
    if (const auto capabilities = root.find("capabilities"); capabilities != root.end() && capabilities->is_object())
        provider->Offered = CapabilitiesOf(*capabilities, provider->Offered);
    // An absent "me" keeps the default identity, whereas a null one clears it and makes
    // GetCurrentIdentityAsync fail. Hence the test for the key itself.
    if (root.contains("me"))
        provider->Me = IdentityOf(root.at("me"));
    for (const Json& prefix : root.value("failing", Json::array())) {
        if (prefix.is_string())
            provider->Failing.append(QString::fromStdString(prefix.get<std::string>()));
    }
    // Kept in a named variable because items() only refers to the object; looping over the items
    // of a temporary would leave that reference dangling.
    const Json failingOrganizations = root.value("failingOrganizations", Json::object());
    for (const auto& [organization, failure] : failingOrganizations.items()) {
        // Any value other than "Failed" counts as NoToken.
        provider->FailingOrganizations.insert(QString::fromStdString(organization),
                                              failure == "Failed" ? OrganizationFailure::Failed : OrganizationFailure::NoToken);
    }
    for (const Json& item : root.value("pullRequests", Json::array())) {
        std::vector<ReviewIteration> iterations;
        for (const Json& iteration : item.value("iterations", Json::array())) {
            // The size before the push gives the number, so the first iteration is 1. It is also
            // what makes Create the default reason for the first iteration and Push for the later
            // ones.
            iterations.push_back({static_cast<int>(iterations.size()) + 1, Text(iteration, "sourceCommit"),
                                  Text(iteration, "targetCommit"), Text(iteration, "mergeBaseCommit"), CreatedAt,
                                  IdentityOf(iteration.value("author", Json())),
                                  EnumOf(iteration, "reason", iterations.empty() ? IterationReason::Create : IterationReason::Push)});
        }
        // The reference points into m_entries and is good only until the next Add, which may move
        // the entries. Each round of the loop therefore finishes with its entry before the next
        // one is added.
        Entry& entry = provider->Add(Text(item, "organization", QStringLiteral("org")), Text(item, "name", QStringLiteral("repo")),
                                     item.value("number", 1), Text(item, "sourceBranch"), std::move(iterations));
        // This replaces the "Pull request N" title made by Add even when the JSON has no title, in
        // which case the title becomes empty.
        entry.PullRequest.Title = Text(item, "title");
        entry.PullRequest.Description = Text(item, "description");
        entry.PullRequest.IsDraft = item.value("isDraft", false);
        // An author object replaces both of Add's values together. Unlike in IdentityOf, a missing
        // display name stays empty here and does not fall back to the id.
        if (const auto author = item.find("author"); author != item.end() && author->is_object())
            entry.PullRequest.Author = {Text(*author, "id"), Text(*author, "displayName")};
        for (const Json& reviewer : item.value("reviewers", Json::array())) {
            entry.Reviewers.push_back({IdentityOf(reviewer).value_or(ReviewIdentity{}), EnumOf(reviewer, "vote", ReviewVote::None),
                                       reviewer.value("isRequired", false)});
        }
        for (const Json& policy : item.value("policies", Json::array()))
            entry.Policies.push_back({Text(policy, "name"), EnumOf(policy, "status", PolicyStatus::Queued), policy.value("isBlocking", false)});
        // The size before the push numbers the threads from "t1" in file order.
        for (const Json& thread : item.value("threads", Json::array()))
            entry.Threads.push_back(ThreadOf(thread, static_cast<int>(entry.Threads.size()) + 1));
        entry.PullRequest.TargetBranch = Text(item, "targetBranch", QStringLiteral("main"));
        entry.PullRequest.Status =
            TryParseEnum<PullRequestStatus>(Text(item, "status", QStringLiteral("Active"))).value_or(PullRequestStatus::Active);
        // A time that is missing or does not parse leaves the fixed one set by Add.
        if (const std::optional<TimePoint> created = TimePoint::TryParse(Text(item, "createdAt")))
            entry.PullRequest.CreatedAt = *created;
        // Members left out keep the defaults of Entry, so {"isAuthor": true} still describes a
        // user who is also a reviewer.
        if (const auto mine = item.find("mine"); mine != item.end() && mine->is_object()) {
            entry.IsAuthor = mine->value("isAuthor", entry.IsAuthor);
            entry.MyVote = EnumOf(*mine, "myVote", entry.MyVote);
            entry.IsReviewer = mine->value("isReviewer", entry.IsReviewer);
            entry.MentionsMe = mine->value("mentionsMe", entry.MentionsMe);
        }
    }
    return provider;
}

RepositoryRef FakePullRequestProvider::Repository(const QString& organization, const QString& name) const
{
    return {m_id, QUrl(QStringLiteral("https://%1/%2/%3").arg(QLatin1String(Host), organization, name)), organization,
            std::nullopt, name};
}

// Numbers are not checked for duplicates; when the same one is added twice to a repository,
// lookups find the earlier entry. The returned reference is meant for immediate adjustments, since
// another Add or a reread of the listing source can invalidate it.
FakePullRequestProvider::Entry& FakePullRequestProvider::Add(const QString& organization, const QString& name, int number,
                                                             QString sourceBranch, std::vector<ReviewIteration> iterations)
{
    velmor::PullRequest pullRequest;
    pullRequest.Ref = {Repository(organization, name), number};
    pullRequest.Title = QStringLiteral("Pull request %1").arg(number);
    pullRequest.Author = {QStringLiteral("author"), QStringLiteral("The Author")};
    pullRequest.SourceBranch = std::move(sourceBranch);
    pullRequest.TargetBranch = QStringLiteral("main");
    pullRequest.CreatedAt = CreatedAt;
    pullRequest.WebUrl = QUrl(pullRequest.Ref.Repository.WebUrl.toString() + QStringLiteral("/pull/%1").arg(number));
    // Threads, reviewers, policies and the members about the signed-in user start from the
    // defaults of Entry.
    m_entries.push_back({std::move(pullRequest), std::move(iterations)});
    return m_entries.back();
}

// Starts from what ProviderCapabilities declares and switches on two members, so the vote choices
// are those of that type.
ProviderCapabilities FakePullRequestProvider::DefaultCapabilities()
{
    ProviderCapabilities capabilities;
    capabilities.Votes = true;
    capabilities.Comments = true;
    return capabilities;
}

ProviderCapabilities FakePullRequestProvider::Capabilities() const
{
    return Offered;
}

std::optional<PullRequestRef> FakePullRequestProvider::ParsePullRequestUrl(const QUrl& url) const
{
    // At most nine digits are accepted, so the largest number, 999999999, still fits an int and
    // the conversion below cannot overflow. The first digit may not be 0, which rejects "pull/0"
    // and "pull/007". One trailing slash is allowed, but "pull/7/files" does not match.
    static const QRegularExpression path(QStringLiteral("^/([^/]+)/([^/]+)/pull/([1-9][0-9]{0,8})/?$"));
    if (url.scheme() != QLatin1String("https") || url.host().compare(QLatin1String(Host), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // The path leaves out query and fragment, so a link with either still matches.
    const QRegularExpressionMatch match = path.match(url.path());
    if (!match.hasMatch())
        return std::nullopt;
    return PullRequestRef{Repository(match.captured(1), match.captured(2)), match.captured(3).toInt()};
}

std::optional<RepositoryRef> FakePullRequestProvider::MatchRemote(const QString& remoteUrl) const
{
    static const QRegularExpression remote(
        QStringLiteral("^(?:https://|ssh://git@|git@)fake\\.test[/:]([^/]+)/([^/]+?)(?:\\.git)?/?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = remote.match(remoteUrl.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return Repository(match.captured(1), match.captured(2));
}

std::optional<ProviderAccount> FakePullRequestProvider::MatchAccount(const QUrl& url) const
{
    const QStringList segments = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (url.scheme() != QLatin1String("https") || url.host().compare(QLatin1String(Host), Qt::CaseInsensitive) != 0
        || segments.isEmpty())
        return std::nullopt;
    // The first path segment is the organization, and the last member holds the second segment or
    // nothing: /org/repo/pull/7 gives "org" with ["repo"], while /org gives "org" with an empty
    // list.
    return ProviderAccount{m_id, QLatin1String(Host), segments[0], segments.mid(1, 1)};
}

// The common gate of the asynchronous calls. Its order matters: suspend, cancel, log, then fail.
// The parameters are taken by value because they must survive the suspension.
QCoro::Task<void> FakePullRequestProvider::EnterAsync(QString call, SignInPrompts prompts, std::stop_token stop)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    // Checked before logging, so a cancelled call appears in neither Calls nor Prompts.
    OperationCanceledException::ThrowIfCancellationRequested(stop);
    // Both lists grow together and before any failure below, so that equal indexes describe the
    // same call and failed calls are logged too.
    Calls.append(call);
    Prompts.push_back(prompts);
    // A missing token takes precedence over the configured failures, which are looked at only with
    // a token.
    if (HasToken) {
        for (const QString& prefix : Failing) {
            // The comparison is by case-sensitive prefix: "GetThreads" fails that call for any
            // pull request, "Get #7" also fails #70, and a bare "Get" fails all the calls whose
            // text starts that way.
            if (call.startsWith(prefix))
                throw PullRequestProviderException(PullRequestProviderErrorKind::Failed, QStringLiteral("The fake service failed to answer."));
        }
        co_return;
    }
    ThrowWithoutToken(prompts);
}

// Returns a const reference so that a co_return in the callers copies from the entry and does not
// empty it. Callers run it after EnterAsync, so a request for an unknown pull request is logged
// before it fails.
const FakePullRequestProvider::Entry& FakePullRequestProvider::Require(const PullRequestRef& pullRequest) const
{
    for (const Entry& entry : m_entries) {
        if (entry.PullRequest.Ref.Number == pullRequest.Number && SameRepository(entry.PullRequest.Ref.Repository, pullRequest.Repository))
            return entry;
    }
    throw PullRequestProviderException(PullRequestProviderErrorKind::NotFound,
                                       QStringLiteral("Fake could not find pull request #%1.").arg(pullRequest.Number));
}

QCoro::Task<std::vector<velmor::PullRequest>> FakePullRequestProvider::ListActiveAsync(RepositoryRef repository,
                                                                                       SignInPrompts prompts, std::stop_token stop)
{
    // The logged text names no repository, so listings of different repositories look the same in
    // Calls.
    co_await EnterAsync(QStringLiteral("ListActive"), prompts, stop);
    std::vector<velmor::PullRequest> result;
    for (const Entry& entry : m_entries) {
        // Closed pull requests are left out, and an unknown repository gives an empty list, not an
        // error.
        if (entry.PullRequest.Status == PullRequestStatus::Active && SameRepository(entry.PullRequest.Ref.Repository, repository))
            result.push_back(entry.PullRequest);
    }
    co_return result;
}

QCoro::Task<std::optional<velmor::PullRequest>> FakePullRequestProvider::FindForBranchAsync(RepositoryRef repository, QString branch,
                                                                                           SignInPrompts prompts,
                                                                                           std::stop_token stop)
{
    co_await EnterAsync(QStringLiteral("FindForBranch ") + branch, prompts, stop);
    for (const Entry& entry : m_entries) {
        // The branch must match exactly, including case, while the repository ignores it. When
        // several active pull requests share a branch, the one added first is returned.
        if (entry.PullRequest.Status == PullRequestStatus::Active && entry.PullRequest.SourceBranch == branch
            && SameRepository(entry.PullRequest.Ref.Repository, repository))
            co_return entry.PullRequest;
    }
    co_return std::nullopt;
}

QCoro::Task<velmor::PullRequest> FakePullRequestProvider::GetAsync(PullRequestRef pullRequest, SignInPrompts prompts,
                                                                   std::stop_token stop)
{
    co_await EnterAsync(QStringLiteral("Get #%1").arg(pullRequest.Number), prompts, stop);
    co_return Require(pullRequest).PullRequest;
}

// Looks at the number alone, so when two repositories both have #7 the one added first is
// returned. The reference lasts only until the entries are added to or reread.
FakePullRequestProvider::Entry& FakePullRequestProvider::EntryOf(int number)
{
    for (Entry& entry : m_entries) {
        if (entry.PullRequest.Ref.Number == number)
            return entry;
    }
    throw VelmorException(QStringLiteral("The fake service has no pull request #%1.").arg(number));
}

// Uses the same match as Require, but reports an unknown pull request with null so that the caller
// can decide what to do. Look it up again after each suspension, because a reread may have
// replaced the entries meanwhile.
FakePullRequestProvider::Entry* FakePullRequestProvider::FindToChange(const PullRequestRef& pullRequest)
{
    for (Entry& entry : m_entries) {
        if (entry.PullRequest.Ref.Number == pullRequest.Number && SameRepository(entry.PullRequest.Ref.Repository, pullRequest.Repository))
            return &entry;
    }
    return nullptr;
}

QCoro::Task<std::vector<ReviewIteration>> FakePullRequestProvider::GetIterationsAsync(PullRequestRef pullRequest,
                                                                                     SignInPrompts prompts, std::stop_token stop)
{
    co_await EnterAsync(QStringLiteral("GetIterations #%1").arg(pullRequest.Number), prompts, stop);
    co_return Require(pullRequest).Iterations;
}

QCoro::Task<std::vector<ReviewThread>> FakePullRequestProvider::GetThreadsAsync(PullRequestRef pullRequest, int iteration,
                                                                               std::optional<int> baseIteration,
                                                                               SignInPrompts prompts, std::stop_token stop)
{
    // Named first: g++ 12 may destroy a temporary made by ?: inside a co_await twice.
    const QString base = baseIteration ? QString::number(*baseIteration) : QString();
    // Without a base nothing follows the slash: iteration 2 of #7 is logged as "GetThreads #7
    // @2/", and with base 1 as "GetThreads #7 @2/1".
    QString call = QStringLiteral("GetThreads #%1 @%2/%3").arg(pullRequest.Number).arg(iteration).arg(base);
    co_await EnterAsync(std::move(call), prompts, stop);
    // The iterations only appear in the log; they are neither checked nor used to select threads.
    co_return Require(pullRequest).Threads;
}

QCoro::Task<ReviewIdentity> FakePullRequestProvider::GetCurrentIdentityAsync(RepositoryRef repository, SignInPrompts prompts,
                                                                             std::stop_token stop)
{
    co_await EnterAsync(QStringLiteral("GetCurrentIdentity ") + repository.Name, prompts, stop);
    // Tested after EnterAsync, so a missing token is reported first and the failed call is still
    // logged.
    if (!Me)
        throw PullRequestProviderException(PullRequestProviderErrorKind::Failed, QStringLiteral("The fake service failed to answer."));
    co_return *Me;
}

QCoro::Task<std::vector<PullRequestReviewer>> FakePullRequestProvider::GetReviewersAsync(PullRequestRef pullRequest,
                                                                                        SignInPrompts prompts, std::stop_token stop)
{
    co_await EnterAsync(QStringLiteral("GetReviewers #%1").arg(pullRequest.Number), prompts, stop);
    co_return Require(pullRequest).Reviewers;
}

QCoro::Task<void> FakePullRequestProvider::VoteAsync(PullRequestRef pullRequest, ReviewIdentity reviewer, ReviewVote vote,
                                                     SignInPrompts prompts, std::stop_token stop)
{
    co_await EnterAsync(QStringLiteral("Vote ") + reviewer.Id + QLatin1Char(' ') + EnumName(vote), prompts, stop);
    // The refused vote is already in Calls, but the reviewers stay unchanged.
    if (FailVote)
        throw PullRequestProviderException(PullRequestProviderErrorKind::Failed, QStringLiteral("The fake service refused the vote."));
    // Looked up after the suspension, since a ListMineAsync running in between can replace the
    // entries and leave an earlier pointer dangling.
    Entry* entry = FindToChange(pullRequest);
    if (!entry)
        co_return; // a vote on a pull request the service does not list is not recorded
    std::vector<PullRequestReviewer>& reviewers = entry->Reviewers;
    // Reviewers are recognised by id alone, so a different display name does not add a second one.
    const auto known = std::find_if(reviewers.begin(), reviewers.end(),
                                    [&reviewer](const PullRequestReviewer& entry) { return entry.Identity.Id == reviewer.Id; });
    // A known reviewer keeps the required flag and changes only the vote; a new one is added as
    // not required. The entry's MyVote is left alone, so ListMineAsync goes on reporting the value
    // it was given.
    if (known != reviewers.end())
        known->Vote = vote;
    else
        reviewers.push_back({reviewer, vote, false});
}

// Only logs the request, as "SetAutoComplete alice" or "SetAutoComplete off"; no entry changes.
QCoro::Task<void> FakePullRequestProvider::SetAutoCompleteAsync(PullRequestRef, std::optional<ReviewIdentity> setBy,
                                                                SignInPrompts prompts, std::stop_token stop)
{
    // The text is made before the co_await: GCC 12 mishandles a conditional's temporaries
    // inside a co_await's full expression, and the cancelling call (no identity) crashed.
    const QString who = setBy ? setBy->Id : QStringLiteral("off");
    co_await EnterAsync(QStringLiteral("SetAutoComplete ") + who, prompts, stop);
}

QCoro::Task<std::vector<PolicyEvaluation>> FakePullRequestProvider::GetPolicyEvaluationsAsync(PullRequestRef pullRequest,
                                                                                             SignInPrompts prompts,
                                                                                             std::stop_token stop)
{
    co_await EnterAsync(QStringLiteral("GetPolicyEvaluations #%1").arg(pullRequest.Number), prompts, stop);
    co_return Require(pullRequest).Policies;
}

// Shared by replies and new threads, which thereby draw on one counter. The returned comment is
// not added to any entry, so GetThreadsAsync does not show it.
QCoro::Task<ReviewComment> FakePullRequestProvider::PostAsync(QString call, QString content, SignInPrompts prompts,
                                                              std::stop_token stop)
{
    co_await EnterAsync(call + QStringLiteral(": ") + content, prompts, stop);
    // Counted after EnterAsync, so a call that was cancelled, lacked a token or matched a failing
    // prefix uses up no number.
    ++m_posts;
    // The failing post does use up its number: with FailingPost 2 the first post returns "c1", the
    // second throws, and repeating it succeeds as "c3". When FailingPost is unset the comparison
    // is false.
    if (FailingPost == m_posts)
        throw PullRequestProviderException(PullRequestProviderErrorKind::Failed, QStringLiteral("The fake service failed to post."));
    co_return ReviewComment{QStringLiteral("c%1").arg(m_posts), {QStringLiteral("me"), QStringLiteral("Me")}, content, CreatedAt, false};
}

QCoro::Task<ReviewComment> FakePullRequestProvider::ReplyAsync(PullRequestRef, QString threadId, QString content,
                                                               SignInPrompts prompts, std::stop_token stop)
{
    co_return co_await PostAsync(QStringLiteral("Reply ") + threadId, std::move(content), prompts, stop);
}

QCoro::Task<ReviewThread> FakePullRequestProvider::CreateThreadAsync(PullRequestRef, std::optional<ThreadAnchor> anchor,
                                                                     int iteration, std::optional<int> baseIteration,
                                                                     QString content, SignInPrompts prompts,
                                                                     std::stop_token stop)
{
    const QString call = QStringLiteral("CreateThread %1 @%2/%3")
                             .arg(Describe(anchor))
                             .arg(iteration)
                             .arg(baseIteration ? QString::number(*baseIteration) : QString());
    ReviewComment comment = co_await PostAsync(call, std::move(content), prompts, stop);
    // The counter was advanced by the post just made, so the thread and its first comment share a
    // number: a third post gives "t3" holding "c3".
    co_return ReviewThread{QStringLiteral("t%1").arg(m_posts), anchor, ThreadStatus::Active, {std::move(comment)}};
}

QCoro::Task<ReviewComment> FakePullRequestProvider::EditCommentAsync(PullRequestRef, QString threadId, QString commentId,
                                                                     QString content, SignInPrompts prompts, std::stop_token stop)
{
    // The new text is not logged, unlike that of a reply; a test finds it only in the returned
    // comment. Edits bypass the post counter, so FailingPost does not affect them.
    co_await EnterAsync(QStringLiteral("EditComment ") + threadId + QLatin1Char('/') + commentId, prompts, stop);
    co_return ReviewComment{commentId, {QStringLiteral("me"), QStringLiteral("Me")}, content, CreatedAt, false};
}

// The ids are logged but not looked up, so deleting an unknown comment succeeds and the stored
// threads stay as they are.
QCoro::Task<void> FakePullRequestProvider::DeleteCommentAsync(PullRequestRef, QString threadId, QString commentId,
                                                              SignInPrompts prompts, std::stop_token stop)
{
    co_await EnterAsync(QStringLiteral("DeleteComment ") + threadId + QLatin1Char('/') + commentId, prompts, stop);
}

QCoro::Task<ReviewSubmissionResult> FakePullRequestProvider::SubmitReviewAsync(PullRequestRef pullRequest,
                                                                               ReviewSubmission submission,
                                                                               SignInPrompts prompts, std::stop_token stop)
{
    const QString vote = submission.Vote ? EnumName(*submission.Vote) : QString();
    // Built before the submission is moved away below, as it needs the vote and the number of
    // drafts.
    QString call = QStringLiteral("SubmitReview #%1 drafts=%2 vote=%3").arg(pullRequest.Number).arg(submission.Drafts.size()).arg(vote);
    co_await EnterAsync(std::move(call), prompts, stop);
    // Passes this provider along, so it has to outlive the submission.
    co_return co_await ReviewSubmissionResult::PostOneByOneAsync(this, std::move(pullRequest), std::move(submission), prompts,
                                                                 std::move(stop));
}

// Uses the id, not the display name: the identity "alice" becomes "@alice".
QString FakePullRequestProvider::FormatMention(const ReviewIdentity& identity) const
{
    return QStringLiteral("@") + identity.Id;
}

// The stored thread keeps its old status, so GetThreadsAsync does not reflect the change.
QCoro::Task<void> FakePullRequestProvider::SetThreadStatusAsync(PullRequestRef, QString threadId, ThreadStatus status,
                                                                SignInPrompts prompts, std::stop_token stop)
{
    co_await EnterAsync(QStringLiteral("SetThreadStatus ") + threadId + QLatin1Char(' ') + EnumName(status), prompts, stop);
}

QCoro::Task<std::vector<PullRequestSummary>> FakePullRequestProvider::ListMineAsync(ProviderAccount account, SignInPrompts prompts,
                                                                                   std::stop_token stop)
{
    // Must come before EnterAsync, so that the token and failing prefixes just read already apply
    // to this call.
    RereadListingSource();
    co_await EnterAsync(QStringLiteral("ListMine ") + account.Organization, prompts, stop);
    // The hash is searched entry by entry because a direct lookup would respect case, and "Org"
    // has to match "org".
    for (auto failing = FailingOrganizations.cbegin(); failing != FailingOrganizations.cend(); ++failing) {
        if (failing.key().compare(account.Organization, Qt::CaseInsensitive) != 0)
            continue;
        if (failing.value() == OrganizationFailure::Failed)
            throw PullRequestProviderException(PullRequestProviderErrorKind::Failed, QStringLiteral("The fake service failed to answer."));
        // Does not return, so a matching organization never gets as far as the listing.
        ThrowWithoutToken(prompts);
    }
    std::vector<PullRequestSummary> result;
    for (const Entry& entry : m_entries) {
        // Unlike ListActiveAsync this does not filter by status, so completed or abandoned pull
        // requests are listed as well.
        if (entry.PullRequest.Ref.Repository.Organization.compare(account.Organization, Qt::CaseInsensitive) == 0)
            result.push_back({entry.PullRequest, entry.Reviewers, entry.IsAuthor, entry.MyVote, entry.IsReviewer, entry.MentionsMe});
    }
    co_return result;
}

void FakePullRequestProvider::RereadListingSource()
{
    if (ListingSource.isEmpty())
        return;
    std::shared_ptr<FakePullRequestProvider> fresh;
    try {
        // Loaded into a separate provider first, so that a failed reading leaves the current data
        // whole. Passing m_id keeps the references under this provider's id even if the file names
        // another.
        fresh = FromJsonFile(ListingSource, m_id);
    } catch (const VelmorException&) {
        return; // being rewritten, perhaps: the last reading stands
    }
    // Votes recorded since the last reading are lost here, as are pull requests added in code, and
    // references from Add or EntryOf become invalid.
    m_entries = std::move(fresh->m_entries);
    // Keys absent from the file reset these members to their defaults: without "failing", for
    // example, no prefix fails any more. Capabilities, FailingPost, the post counter and the call
    // log are not taken over.
    FailingOrganizations = std::move(fresh->FailingOrganizations);
    Failing = std::move(fresh->Failing);
    HasToken = fresh->HasToken;
    Me = std::move(fresh->Me);
}

} // namespace velmor::test
