#pragma once

#include "Foundation/TimeProvider.h"
#include "Http/HttpClient.h"
#include "Http/HttpClientFactory.h"

#include "fakehttp/FakeHttpServer.h"

#include <QUrlQuery>

#include <memory>
#include <vector>

namespace velmor::test {

// The identity platform's token endpoint as a loopback fake, reached through the real
// HTTP stack as "https://login.microsoftonline.com/common/oauth2/v2.0/token".
class EntraFakeAuthority
{
public:
    static inline const QByteArray TokenTarget = "/common/oauth2/v2.0/token";

    explicit EntraFakeAuthority(TimeProvider& time);

    FakeHttpServer& Server() { return m_server; }
    HttpClientFactory& Factory() { return *m_factory; }
    // The sign-in's own client, as the program registers it.
    HttpClient Client() const;

    // Answers the next token request whose form holds every one of `fragments`.
    void Answer(QList<QByteArray> fragments, QByteArray body, int status = 200);

    // The forms of the token requests so far, decoded.
    std::vector<QUrlQuery> TokenRequests() const;

    // A successful answer for the account "UID.UTID" named `username`.
    static QByteArray TokenAnswer(const QString& accessToken, const QString& refreshToken, const QString& uid,
                                  const QString& utid, const QString& username, std::int64_t expiresIn = 3600);
    static QByteArray ErrorAnswer(const QString& error, const QString& description);

private:
    FakeHttpServer m_server;
    std::unique_ptr<HttpClientFactory> m_factory;
};

// The decoded value of `name` in a form or query.
QString FormValue(const QUrlQuery& form, const QString& name);

} // namespace velmor::test
