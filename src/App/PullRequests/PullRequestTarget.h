#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace velmor {

// How the user named a pull request: by its web address, by its number in the clone's
// hosted repository, or (neither) as the pull request of the checked-out branch.
struct PullRequestTarget
{
    std::optional<QUrl> Url;   // as the user gave it
    std::optional<int> Number; // greater than 0

    // The one shared target of the checked-out branch.
    static const PullRequestTarget& CurrentBranch();

    // A blank text gives `CurrentBranch()`; "42", "#42" and "##42" a number (1 to
    // 2^31 - 1, ASCII digits only); an absolute http or https address a URL target; any
    // other text nothing.
    static std::optional<PullRequestTarget> Parse(const QString& text);

    bool operator==(const PullRequestTarget&) const = default;

    // The address, "#" and the number, or "the current branch's pull request".
    QString ToString() const;
};

} // namespace velmor
