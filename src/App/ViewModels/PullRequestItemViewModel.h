#pragma once

#include "Review/PullRequest.h"

#include <QObject>
#include <QString>

namespace velmor {

// One open pull request in the pull-request picker. Rows compare by their pull request.
class PullRequestItemViewModel final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Number READ Number CONSTANT)
    Q_PROPERTY(QString Title READ Title CONSTANT)
    Q_PROPERTY(QString Details READ Details CONSTANT)

public:
    explicit PullRequestItemViewModel(velmor::PullRequest pullRequest, QObject* parent = nullptr);

    const velmor::PullRequest& PullRequest() const { return m_pullRequest; }
    // "#" and the number, for every service.
    QString Number() const;
    // The title, after "[Draft] " for a draft.
    QString Title() const;
    // "Ada · feature → main": the author, the source branch and the target branch.
    QString Details() const;

    bool operator==(const PullRequestItemViewModel& other) const { return m_pullRequest == other.m_pullRequest; }

private:
    velmor::PullRequest m_pullRequest;
};

} // namespace velmor
