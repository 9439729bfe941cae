#include "ProviderRecordsJson.h"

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

} // namespace velmor::probe
