#include "common/HostedFeatureClone.h"

namespace velmor::test {

HostedFeatureClone::HostedFeatureClone()
{
    Server.WriteFile(QStringLiteral("a.txt"), "a\n");
    Base = Server.CommitFile(QStringLiteral("b.txt"), "b\n", QStringLiteral("main"));
    Server.Git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("feature")});
    Head = Server.CommitFile(QStringLiteral("a.txt"), "a 1\n", QStringLiteral("iteration 1"));
    Clone = Server.CreateHostedClone(QStringLiteral("clone"), QStringLiteral("https://fake.test/org/repo.git"), Base);
    Server.GitIn(Clone, {QStringLiteral("checkout"), QStringLiteral("-q"), Base});
}

} // namespace velmor::test
