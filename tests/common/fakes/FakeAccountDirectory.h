#pragma once

#include "Review/IAccountDirectory.h"
#include "Review/PullRequestProviderErrorKind.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmor {
class TimeProvider;
}

namespace velmor::test {

// An account directory that answers from a script: one answer per discovery, the last
// one repeated. Each discovery first waits its answer's delay on the given clock (at
// least one turn of the event loop, so callers are really suspended), then records the
// sign-in prompt choice it was given and answers.
class FakeAccountDirectory final : public IAccountDirectory
{
public:
    // A discovery's result, or a provider failure of that kind and sentence.
    struct Answer
    {
        AccountDiscovery Discovery;
        std::optional<PullRequestProviderErrorKind> FailureKind;
        QString FailureMessage;
        std::chrono::milliseconds Delay{0};
    };

    // The clock must outlive every discovery.
    FakeAccountDirectory(QString providerId, std::vector<Answer> answers, TimeProvider* time);

    // Reads {"github": [ANSWER…], "azure-devops": [ANSWER…]}: one directory per provider
    // named, in that order. An ANSWER is {"signedInAs": NAME, "accounts": [{"Host",
    // "Organization", "Projects"}], "delay": "1s"} or {"failure": {"kind": NAME,
    // "message": TEXT}} with a kind named as PullRequestProviderErrorKind names it.
    // Fails with a sentence when the file cannot be read or an answer makes no sense.
    static std::vector<std::shared_ptr<FakeAccountDirectory>> FromJsonFile(const QString& path, TimeProvider* time);

    QString ProviderId() const override { return m_providerId; }
    QCoro::Task<AccountDiscovery> DiscoverAsync(SignInPrompts prompts, std::stop_token stop) override;

    // The sign-in prompt choice of each discovery that reached its answer, in order.
    std::vector<SignInPrompts> Prompts;
    // Told of each such discovery as it answers (to log several directories in one order).
    std::function<void(const QString& providerId, SignInPrompts prompts)> Discovered;

private:
    QString m_providerId;
    std::vector<Answer> m_answers;
    TimeProvider* m_time;
    size_t m_calls = 0;
};

} // namespace velmor::test
