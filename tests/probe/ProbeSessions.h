#pragma once

#include "ProbeArgs.h"

#include "App/PullRequests/PullRequestLocator.h"
#include "App/PullRequests/PullRequestSession.h"

namespace velmor::probe {

// The providers the probe knows: none but the in-memory fake service, when
// "--fake-provider FILE" asks for it with the pull requests that FILE describes.
PullRequestLocator TakeLocator(ProbeArgs& args);

// The folder of "-C DIR", or the current one, made absolute.
QString TakeFolder(ProbeArgs& args);

// Opens pull request `number` of the clone in `folder` as the desktop does.
QCoro::Task<PullRequestSession> OpenSessionAsync(PullRequestLocator locator, QString folder, int number,
                                                 PullRequestSession::Progress progress);

} // namespace velmor::probe
