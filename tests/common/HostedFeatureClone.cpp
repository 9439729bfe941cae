#include "common/HostedFeatureClone.h"

namespace velmor::test {

HostedFeatureClone::HostedFeatureClone(int iterations)
{
    Server.WriteFile(QStringLiteral("a.txt"), "a\n");
    // CommitFile stages the whole working tree, so this one commit also holds the a.txt written
    // above.
    Base = Server.CommitFile(QStringLiteral("b.txt"), "b\n", QStringLiteral("main"));
    Server.Git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("feature")});
    for (int i = 1; i <= iterations; ++i)
        Heads << Server.CommitFile(QStringLiteral("a.txt"), "a " + QByteArray::number(i) + "\n", QStringLiteral("iteration %1").arg(i));
    // Taking the last element needs a non-empty list, so iterations must be at least 1.
    Head = Heads.last();
    // Only Base and its history are fetched; the feature commits stay on the server until a test
    // fetches them.
    Clone = Server.CreateHostedClone(QStringLiteral("clone"), QStringLiteral("https://fake.test/org/repo.git"), Base);
    Server.GitIn(Clone, {QStringLiteral("checkout"), QStringLiteral("-q"), Base});
}

} // namespace velmor::test
