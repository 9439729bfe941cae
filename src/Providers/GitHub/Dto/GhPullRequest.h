#pragma once

#include "Foundation/RecordText.h"
#include "Foundation/TimePoint.h"
#include "Providers/GitHub/Dto/GhBranch.h"
#include "Providers/GitHub/Dto/GhUser.h"

#include <QString>

#include <optional>

namespace velmor {

// A pull request as the pull-request endpoints return it.
struct GhPullRequest
{
    int Number = 0;
    QString Title;
    QString Body; // Markdown
    QString State; // "open" or "closed", in any case
    bool Draft = false;
    std::optional<TimePoint> MergedAt; // present only once merged
    std::optional<GhUser> User; // the author
    TimePoint CreatedAt = TimePoint::MinValue();
    std::optional<GhBranch> Head; // the source branch
    std::optional<GhBranch> Base; // the target branch
    QString HtmlUrl; // its web page

    bool operator==(const GhPullRequest&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GhPullRequest"))
            .Add("Number", Number).Add("Title", Title).Add("Body", Body).Add("State", State).Add("Draft", Draft)
            .Add("MergedAt", MergedAt).Add("User", User).Add("CreatedAt", CreatedAt).Add("Head", Head)
            .Add("Base", Base).Add("HtmlUrl", HtmlUrl)
            .Text();
    }
};

} // namespace velmor
