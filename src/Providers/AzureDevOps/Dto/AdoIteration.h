#pragma once

#include "Foundation/RecordText.h"
#include "Foundation/TimePoint.h"
#include "Providers/AzureDevOps/Dto/AdoCommitRef.h"
#include "Providers/AzureDevOps/Dto/AdoIdentity.h"

#include <QString>

#include <optional>

namespace velmor {

// One iteration of a pull request: the commits of one push.
struct AdoIteration
{
    int Id = 0; // the iteration's number
    std::optional<AdoIdentity> Author;
    TimePoint CreatedDate = TimePoint::MinValue();
    std::optional<AdoCommitRef> SourceRefCommit;
    std::optional<AdoCommitRef> TargetRefCommit;
    std::optional<AdoCommitRef> CommonRefCommit; // the merge base
    QString Reason; // reason flags separated by commas: "push", "forcePush, rebase", …

    bool operator==(const AdoIteration&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("AdoIteration"))
            .Add("Id", Id).Add("Author", Author).Add("CreatedDate", CreatedDate).Add("SourceRefCommit", SourceRefCommit)
            .Add("TargetRefCommit", TargetRefCommit).Add("CommonRefCommit", CommonRefCommit).Add("Reason", Reason)
            .Text();
    }
};

} // namespace velmor
