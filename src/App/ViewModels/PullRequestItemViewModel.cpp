/*
 * Builds the display strings of a picker row on each call from the pull request stored at
 * construction. Nothing changes that stored value later, which is what lets the properties be
 * declared constant.
 */
#include "App/ViewModels/PullRequestItemViewModel.h"

namespace velmor {

PullRequestItemViewModel::PullRequestItemViewModel(velmor::PullRequest pullRequest, QObject* parent)
    : QObject(parent)
    , m_pullRequest(std::move(pullRequest))
{
}

QString PullRequestItemViewModel::Number() const
{
    return QLatin1Char('#') + QString::number(m_pullRequest.Ref.Number);
}

QString PullRequestItemViewModel::Title() const
{
    return m_pullRequest.IsDraft ? QStringLiteral("[Draft] ") + m_pullRequest.Title : m_pullRequest.Title;
}

QString PullRequestItemViewModel::Details() const
{
    return m_pullRequest.Author.DisplayName + QStringLiteral(" \u00B7 ") + m_pullRequest.SourceBranch + QStringLiteral(" \u2192 ")
        + m_pullRequest.TargetBranch;
}

} // namespace velmor
