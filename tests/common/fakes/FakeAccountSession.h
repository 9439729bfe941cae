#pragma once

#include "Review/IAccountSession.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace velmor::test {

// An account session that records each sign-out as "sign-out HOST ORGANIZATION" and, when
// told to, fails it with a credential failure of that sentence. A sign-out waits one turn
// of the event loop, so callers are really suspended.
class FakeAccountSession final : public IAccountSession
{
public:
    QCoro::Task<void> SignOutAsync(ProviderAccount account, std::stop_token stop) override;

    QStringList Calls;
    std::optional<QString> FailWith;
    // Called with each recorded line, as it is recorded.
    std::function<void(const QString&)> Recorded;
};

} // namespace velmor::test
