#pragma once

#include "App/PullRequests/PullRequestSession.h"
#include "Foundation/Await.h"
#include "Git/GitRepository.h"
#include "common/TestRepository.h"
#include "fakes/FakePullRequestProvider.h"

#include <memory>

namespace velmor::bench {

// Pull request #7 of a fake service, opened over a real clone: one iteration whose source,
// target and merge base are the same commit, so that the review material a benchmark adds
// is all there is to compute.
struct OneIterationPullRequest
{
    OneIterationPullRequest()
    {
        server.CommitFile(QStringLiteral("a.txt"), "1\n", QStringLiteral("main"));
        const QString commit = server.Git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")});
        const QString clone = server.CreateHostedClone(QStringLiteral("clone"), QStringLiteral("https://fake.test/org/repo.git"), commit);
        repository = Await(GitRepository::OpenAsync(clone, {}));
        provider->Add(QStringLiteral("org"), QStringLiteral("repo"), 7, QStringLiteral("main"),
                      {{1, commit, commit, commit, {}, std::nullopt, IterationReason::Create}});
        const LocatedPullRequest located{provider, {provider->Repository(QStringLiteral("org"), QStringLiteral("repo")), 7},
                                         QStringLiteral("origin")};
        session = std::make_shared<const PullRequestSession>(Await(PullRequestSession::OpenAsync(repository, located, nullptr, {}, {})));
    }

    test::TestRepository server;
    std::shared_ptr<test::FakePullRequestProvider> provider = std::make_shared<test::FakePullRequestProvider>();
    std::shared_ptr<GitRepository> repository;
    std::shared_ptr<const PullRequestSession> session;
};

} // namespace velmor::bench
