#pragma once

#include "Auth/CredentialRequest.h"
#include "Foundation/JsonBinding.h"
#include "Foundation/OrderedMap.h"
#include "Http/HttpClient.h"
#include "Providers/GitHub/Dto/GqlResponse.h"
#include "Review/PullRequestProviderException.h"
#include "Review/SignInPrompts.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <iterator>
#include <optional>
#include <stop_token>
#include <variant>
#include <vector>

namespace velmor {

struct AccessToken;
class CredentialChain;
class TimeProvider;

// A GraphQL variable: a whole number, a boolean, none (JSON null) or a text.
using GraphQlValue = std::variant<std::nullptr_t, int, bool, QString>;
// A document's variables, written in the order they were set.
using GraphQlVariables = OrderedMap<GraphQlValue>;

// What one request gave: the decoded answer (absent when none was asked for) and the
// address of the next page when the answer names one.
template <typename T>
struct GitHubAnswer
{
    std::optional<T> Value;
    std::optional<QUrl> NextPage;
};

// The only way the GitHub provider talks to a host. Every request takes a token from the
// credential chain (asked for the host's root, so every repository of a host shares it),
// carries GitHub's headers, and goes through the named client "github"; a refused token
// is rejected and the request sent once more with the next. Every failure becomes a
// `PullRequestProviderException` with a sentence for the user; only the caller's own
// cancellation ends an operation otherwise (as OperationCanceledException).
//
// Short-lived: the provider makes one per operation. It keeps nothing between requests.
class GitHubClient
{
public:
    // GitHub lists at most this many pages of one list for us.
    static constexpr int MaxPages = 10;
    // The named HTTP client every request goes through.
    static const QString HttpClientName;

    GitHubClient(HttpClient http, CredentialChain& credentials, TimeProvider& time, QString host);

    const QString& Host() const { return m_host; }
    const QUrl& ApiRoot() const { return m_apiRoot; }
    // A path relative to the API root ("repos/o/r/pulls/1") as an absolute address.
    QUrl Resolve(const QString& path) const;

    // One REST read.
    template <typename T>
    QCoro::Task<T> GetAsync(QString path, JsonBinding<T> binding, SignInPrompts prompts, std::stop_token stop) const
    {
        // Every argument of an awaited call is a named local: GCC 12 mishandles temporaries
        // that live across a suspension.
        const QString method = QStringLiteral("GET");
        const QUrl url = Resolve(path);
        const HttpContentFactory noContent;
        const std::optional<QString> noRefusal;
        GitHubAnswer<T> answer = co_await SendAsync<T>(method, url, noContent, binding, noRefusal, prompts, stop);
        co_return std::move(*answer.Value);
    }

    // A paged REST read (the path carries its own "per_page"): the items of every page in
    // page order, at most `MaxPages` pages. A next page is followed only on the same https
    // host and port, so that the token never goes elsewhere.
    template <typename T>
    QCoro::Task<std::vector<T>> GetPagesAsync(QString path, JsonBinding<std::vector<T>> binding, SignInPrompts prompts,
                                              std::stop_token stop) const
    {
        const QString method = QStringLiteral("GET");
        const HttpContentFactory noContent;
        const std::optional<QString> noRefusal;
        std::vector<T> items;
        std::optional<QUrl> address = Resolve(path);
        for (int page = 0; address && page < MaxPages; ++page) {
            const QUrl url = *address;
            GitHubAnswer<std::vector<T>> answer = co_await SendAsync<std::vector<T>>(method, url, noContent, binding, noRefusal,
                                                                                      prompts, stop);
            std::move(answer.Value->begin(), answer.Value->end(), std::back_inserter(items));
            address = FollowablePage(*address, answer.NextPage);
        }
        co_return items;
    }

    // Sends `body` as JSON; reads the answer when a binding is given. `refusal` is the
    // sentence for a 422 whose meaning the caller knows.
    template <typename TBody, typename TAnswer>
    QCoro::Task<std::optional<TAnswer>> PostAsync(QString path, TBody body, JsonWriter<TBody> write, JsonBinding<TAnswer> binding,
                                                  std::optional<QString> refusal, SignInPrompts prompts, std::stop_token stop) const
    {
        const QString method = QStringLiteral("POST");
        const QUrl url = Resolve(path);
        const HttpContentFactory content = JsonContent(write(body));
        GitHubAnswer<TAnswer> answer = co_await SendAsync<TAnswer>(method, url, content, binding, refusal, prompts, stop);
        co_return std::move(answer.Value);
    }

    // Posts a GraphQL document to the host's endpoint and gives the answer's data. An
    // answer with errors fails with the first one ("GitHub: " and its message; kind
    // NotFound for "NOT_FOUND"), even when it carries data too.
    template <typename T>
    QCoro::Task<T> GraphQlAsync(QString document, GraphQlVariables variables, JsonBinding<GqlResponse<T>> binding,
                                SignInPrompts prompts, std::stop_token stop) const;

    // The core: one request with its credential, repeated once after a refused token.
    // `content` makes a new body for each attempt (none: no body); without a binding the
    // answer's body is not read.
    template <typename T>
    QCoro::Task<GitHubAnswer<T>> SendAsync(QString method, QUrl url, HttpContentFactory content, JsonBinding<T> binding,
                                           std::optional<QString> refusal, SignInPrompts prompts, std::stop_token stop) const
    {
        const bool readBody = binding != nullptr;
        RawAnswer raw = co_await SendCoreAsync(method, url, content, readBody, refusal, prompts, stop);
        GitHubAnswer<T> answer{std::nullopt, std::move(raw.NextPage)};
        if (binding)
            answer.Value = Decode(*raw.Body, binding);
        co_return answer;
    }

    // A JSON body, made afresh for every attempt.
    static HttpContentFactory JsonContent(const Json& body);
    // {"query": document, "variables": {…}} without indentation, variables in order.
    static QByteArray GraphQlBody(const QString& document, const GraphQlVariables& variables);
    // The address in the answer's Link header with the relation "next", or nothing.
    static std::optional<QUrl> NextPage(const HttpResponse& response);

private:
    struct RawAnswer
    {
        std::optional<Json> Body;
        std::optional<QUrl> NextPage;
    };

    QCoro::Task<RawAnswer> SendCoreAsync(QString method, QUrl url, HttpContentFactory content, bool readBody,
                                         std::optional<QString> refusal, SignInPrompts prompts, std::stop_token stop) const;
    QCoro::Task<PullRequestProviderException> FailureAsync(HttpResponse response, std::optional<QString> refusal,
                                                            std::stop_token stop) const;
    int RateLimitMinutes(const std::optional<QString>& reset) const;
    QUrl GraphQlUrl() const;

    static std::optional<QUrl> FollowablePage(const QUrl& request, const std::optional<QUrl>& next);
    static PullRequestProviderException GraphQlFailure(const GqlError& error);
    [[noreturn]] static void ThrowUnexpected();

    template <typename T>
    static T Decode(const Json& json, JsonBinding<T> binding)
    {
        try {
            return binding(json);
        } catch (const JsonException&) {
            ThrowUnexpected();
        }
    }

    HttpClient m_http;
    CredentialChain& m_credentials;
    TimeProvider& m_time;
    QString m_host;
    QUrl m_apiRoot;
};

template <typename T>
QCoro::Task<T> GitHubClient::GraphQlAsync(QString document, GraphQlVariables variables, JsonBinding<GqlResponse<T>> binding,
                                          SignInPrompts prompts, std::stop_token stop) const
{
    // Built once, sent by every attempt.
    const QByteArray body = GraphQlBody(document, variables);
    const HttpContentFactory content = [body] { return HttpContent{body, QStringLiteral("application/json; charset=utf-8")}; };
    const QString method = QStringLiteral("POST");
    const QUrl url = GraphQlUrl();
    const std::optional<QString> noRefusal;
    GitHubAnswer<GqlResponse<T>> answer = co_await SendAsync<GqlResponse<T>>(method, url, content, binding, noRefusal, prompts, stop);
    GqlResponse<T>& response = *answer.Value;
    if (!response.Errors.empty())
        throw GraphQlFailure(response.Errors.front());
    if (!response.Data)
        throw PullRequestProviderException(PullRequestProviderErrorKind::Failed, QStringLiteral("GitHub returned an empty response."));
    co_return std::move(*response.Data);
}

} // namespace velmor
