#include "ProviderRecordsJson.h"

#include "Foundation/JsonObjectReader.h"
#include "Foundation/VelmorException.h"

namespace velmor::probe {

namespace {

Json Address(const QUrl& url)
{
    return url.isEmpty() ? Json(nullptr) : JsonText(url.toString(QUrl::FullyEncoded));
}

} // namespace

Json ToJson(const RepositoryRef& repository)
{
    return Json{{"ProviderId", JsonText(repository.ProviderId)},
                {"WebUrl", Address(repository.WebUrl)},
                {"Organization", JsonText(repository.Organization)},
                {"Project", JsonOptionalText(repository.Project)},
                {"Name", JsonText(repository.Name)}};
}

Json ToJson(const PullRequestRef& pullRequest)
{
    return Json{{"Repository", ToJson(pullRequest.Repository)}, {"Number", pullRequest.Number}};
}

Json ToJson(const ReviewIdentity& identity)
{
    return Json{{"Id", JsonText(identity.Id)}, {"DisplayName", JsonText(identity.DisplayName)}};
}

Json ToJson(const PullRequest& pullRequest)
{
    return Json{{"Ref", ToJson(pullRequest.Ref)},
                {"Title", JsonText(pullRequest.Title)},
                {"Description", JsonText(pullRequest.Description)},
                {"Author", ToJson(pullRequest.Author)},
                {"Status", JsonEnum(pullRequest.Status)},
                {"IsDraft", pullRequest.IsDraft},
                {"SourceBranch", JsonText(pullRequest.SourceBranch)},
                {"TargetBranch", JsonText(pullRequest.TargetBranch)},
                {"CreatedAt", JsonTime(pullRequest.CreatedAt)},
                {"WebUrl", Address(pullRequest.WebUrl)}};
}

Json ToJson(const ReviewIteration& iteration)
{
    return Json{{"Number", iteration.Number},
                {"SourceCommit", JsonText(iteration.SourceCommit)},
                {"TargetCommit", JsonText(iteration.TargetCommit)},
                {"MergeBaseCommit", JsonText(iteration.MergeBaseCommit)},
                {"CreatedAt", JsonTime(iteration.CreatedAt)},
                {"Author", ToJson(iteration.Author)},
                {"Reason", JsonEnum(iteration.Reason)}};
}

Json ToJson(const ProviderAccount& account)
{
    Json projects = Json::array();
    for (const QString& project : account.Projects)
        projects.push_back(JsonText(project));
    return Json{{"ProviderId", JsonText(account.ProviderId)},
                {"Host", JsonText(account.Host)},
                {"Organization", JsonText(account.Organization)},
                {"Projects", std::move(projects)}};
}

Json ToJson(const AccountDiscovery& discovery)
{
    return Json{{"SignedInAs", JsonText(discovery.SignedInAs)}, {"Accounts", ToJson(discovery.Accounts)}};
}

Json ToJson(const ProviderCapabilities& capabilities)
{
    Json choices = Json::array();
    for (const ReviewVote vote : capabilities.VoteChoices)
        choices.push_back(JsonEnum(vote));
    return Json{{"Votes", capabilities.Votes},
                {"AutoComplete", capabilities.AutoComplete},
                {"Policies", capabilities.Policies},
                {"Comments", capabilities.Comments},
                {"VoteChoices", std::move(choices)},
                {"Mentions", capabilities.Mentions},
                {"Suggestions", capabilities.Suggestions},
                {"EditComments", capabilities.EditComments}};
}

Json ToJson(const ThreadAnchor& anchor)
{
    return Json{{"Path", JsonText(anchor.Path)},
                {"Side", JsonEnum(anchor.Side)},
                {"StartLine", anchor.StartLine},
                {"EndLine", anchor.EndLine}};
}

Json ToJson(const ReviewComment& comment)
{
    return Json{{"Id", JsonText(comment.Id)},
                {"Author", ToJson(comment.Author)},
                {"Content", JsonText(comment.Content)},
                {"PublishedAt", JsonTime(comment.PublishedAt)},
                {"IsSystem", comment.IsSystem}};
}

Json ToJson(const ReviewThread& thread)
{
    return Json{{"Id", JsonText(thread.Id)},
                {"Anchor", ToJson(thread.Anchor)},
                {"Status", JsonEnum(thread.Status)},
                {"Comments", ToJson(thread.Comments)}};
}

ThreadAnchor ThreadAnchorFromJson(const Json& value)
{
    try {
        const JsonObjectReader r(value, "thread anchor");
        return {r.Text("Path"), r.Enum<ThreadSide>("Side"), r.Int32("StartLine"), r.Int32("EndLine")};
    } catch (const JsonException& failure) {
        throw VelmorException(QStringLiteral("The anchor does not fit: %1").arg(QString::fromUtf8(failure.what())));
    }
}

} // namespace velmor::probe
