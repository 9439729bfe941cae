/*
 * Builds account values from repositories, compares them and extends their project lists without
 * changing an existing value.
 */
#include "Review/ProviderAccount.h"

namespace velmor {

ProviderAccount ProviderAccount::For(const RepositoryRef& repository)
{
    return {repository.ProviderId, repository.WebUrl.host(), repository.Organization,
            {repository.Project.value_or(repository.Name)}};
}

bool ProviderAccount::IsSameAccount(const ProviderAccount& other) const
{
    return ProviderId == other.ProviderId && Host.compare(other.Host, Qt::CaseInsensitive) == 0
        && Organization.compare(other.Organization, Qt::CaseInsensitive) == 0;
}

ProviderAccount ProviderAccount::WithProject(const QString& project) const
{
    // With "Core" already listed, adding "core" returns an equal copy, so the first spelling stays
    // and no project appears twice.
    if (Projects.contains(project, Qt::CaseInsensitive))
        return *this;
    ProviderAccount copy = *this;
    copy.Projects.append(project);
    return copy;
}

} // namespace velmor
