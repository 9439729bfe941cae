/*
 * Plays the sign-in service's token endpoint on loopback, so client code runs its real HTTP path
 * against scripted answers. The constructor maps the service's host name to the fake server's port
 * and builds a client factory on that mapping; Client draws from this factory. Tests queue bodies
 * made by TokenAnswer or ErrorAnswer through Answer before the request is sent, and read back what
 * was posted with TokenRequests.
 */
#include "EntraFakeAuthority.h"

#include "Auth/Entra/EntraPublicClient.h"
#include "Foundation/Json.h"
#include "Http/HostRedirect.h"

namespace velmor::test {

namespace {

QByteArray Base64Url(const Json& value)
{
    return QByteArray::fromStdString(value.dump()).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

} // namespace

EntraFakeAuthority::EntraFakeAuthority(TimeProvider& time)
    : m_server(QStringLiteral("login.microsoftonline.com"))
{
    // m_server is built first, by member order, so its port is known when the redirect is set up.
    HostRedirect redirect;
    redirect.AddHost(QStringLiteral("login.microsoftonline.com"), m_server.Port());
    m_factory = std::make_unique<HttpClientFactory>(time, redirect);
    m_factory->AddClient(EntraPublicClient::HttpClientName, EntraPublicClient::SignInClientOptions());
}

HttpClient EntraFakeAuthority::Client() const
{
    return m_factory->CreateClient(EntraPublicClient::HttpClientName);
}

void EntraFakeAuthority::Answer(QList<QByteArray> fragments, QByteArray body, int status)
{
    FakeExchange exchange;
    exchange.Method = "POST";
    exchange.Target = TokenTarget;
    exchange.BodyContains = std::move(fragments);
    exchange.Status = status;
    exchange.Headers = {{"Content-Type", "application/json"}};
    exchange.Body = std::move(body);
    m_server.Add(std::move(exchange));
}

std::vector<QUrlQuery> EntraFakeAuthority::TokenRequests() const
{
    std::vector<QUrlQuery> forms;
    for (const FakeRequest& request : m_server.Requests()) {
        // Requests to other targets are passed over, so the size of the result counts token
        // requests alone.
        if (request.Target == TokenTarget)
            forms.emplace_back(QString::fromLatin1(request.Body));
    }
    return forms;
}

QByteArray EntraFakeAuthority::TokenAnswer(const QString& accessToken, const QString& refreshToken, const QString& uid,
                                           const QString& utid, const QString& username, std::int64_t expiresIn)
{
    // Shaped like a JSON Web Token, three parts joined by dots, of which only the middle one
    // varies. It carries the user name but no account id.
    const QByteArray idToken = "eyJhbGciOiJub25lIn0." + Base64Url({{"preferred_username", username.toStdString()}}) + ".c2ln";
    // The id travels in client_info: uid "u1" and utid "t1" become the account "u1.t1" in the
    // tests.
    const Json answer{{"token_type", "Bearer"},
                      {"scope", "499b84ac-1321-427f-aa17-267ca6975798/user_impersonation"},
                      {"expires_in", expiresIn},
                      {"access_token", accessToken.toStdString()},
                      {"refresh_token", refreshToken.toStdString()},
                      {"id_token", idToken.toStdString()},
                      {"client_info", Base64Url({{"uid", uid.toStdString()}, {"utid", utid.toStdString()}}).toStdString()}};
    return QByteArray::fromStdString(answer.dump());
}

QByteArray EntraFakeAuthority::ErrorAnswer(const QString& error, const QString& description)
{
    return QByteArray::fromStdString(
        Json{{"error", error.toStdString()}, {"error_description", description.toStdString()}}.dump());
}

QString FormValue(const QUrlQuery& form, const QString& name)
{
    // Percent escapes are resolved, so "code%2B1" reads as "code+1"; QUrlQuery leaves a literal
    // "+" as it is and does not turn it into a space.
    return form.queryItemValue(name, QUrl::FullyDecoded);
}

} // namespace velmor::test
