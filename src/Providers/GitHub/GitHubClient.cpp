/*
 * Sends authenticated requests to one GitHub host and turns whatever goes wrong into a
 * PullRequestProviderException with a readable message. SendCoreAsync is the centre: it gets a
 * token, sends, retries once after a rejected credential, and returns the parsed body with the
 * next page's address. FailureAsync words the refused answers, with RateLimitMinutes for the
 * waiting time. The remaining functions build request bodies, read paging links and decide whether
 * a link may be followed.
 */
#include "Providers/GitHub/GitHubClient.h"

#include "Auth/AccessToken.h"
#include "Auth/CredentialChain.h"
#include "Auth/ProviderCredentials.h"
#include "Foundation/IOException.h"
#include "Foundation/JsonParseAsync.h"
#include "Foundation/TimeProvider.h"
#include "Http/UnreachableReason.h"
#include "Providers/GitHub/Dto/GitHubJsonContext.h"
#include "Providers/GitHub/GitHubUrls.h"

#include <QLoggingCategory>
#include <QRegularExpression>

namespace velmor {

namespace {

Q_LOGGING_CATEGORY(gitHubLog, "velmor.github")

using Kind = PullRequestProviderErrorKind;

const QString GitHubMediaType = QStringLiteral("application/vnd.github+json");
const QString ApiVersion = QStringLiteral("2022-11-28");
const QString UserAgent = QStringLiteral("Orbesk-Velmor/1.0");
const QString JsonMediaType = QStringLiteral("application/json; charset=utf-8");

// The Link header's next page: "<URL>; rel="next"" anywhere in the joined values. The
// address runs to the next ">", so matching is linear.
const QRegularExpression NextLink(QStringLiteral(R"(<(?<url>[^>]+)>\s*;\s*rel="next")"));

// 9999-12-31T23:59:59Z: a rate-limit reset beyond it is no time we can represent.
constexpr std::int64_t LatestResetSeconds = 253'402'300'799;
// A tick is 100 nanoseconds, so a second has 10,000,000 and a minute 600,000,000.
constexpr std::int64_t TicksPerMinute = 60LL * 10'000'000;

PullRequestProviderException Failure(Kind kind, const QString& message, std::exception_ptr inner = nullptr)
{
    return PullRequestProviderException(kind, message, std::move(inner));
}

// Accepts ASCII digits only, so a sign, a space or an empty text fails before any conversion to a
// number.
bool IsDigits(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

const QString GitHubClient::HttpClientName = QStringLiteral("github");

// m_apiRoot is computed from the member, since the parameter has been moved from by then. This
// relies on m_host being declared before m_apiRoot, because members are initialised in declaration
// order.
GitHubClient::GitHubClient(HttpClient http, CredentialChain& credentials, TimeProvider& time, QString host)
    : m_http(std::move(http))
    , m_credentials(credentials)
    , m_time(time)
    , m_host(std::move(host))
    , m_apiRoot(GitHubUrls::ApiRootOf(m_host))
{
}

// Follows the rules for relative addresses: "user" is joined to the root's path, while a path with
// a leading slash would replace that path.
QUrl GitHubClient::Resolve(const QString& path) const
{
    return m_apiRoot.resolved(QUrl(path));
}

QUrl GitHubClient::GraphQlUrl() const
{
    return GitHubUrls::GraphQlOf(m_host);
}

QCoro::Task<GitHubClient::RawAnswer> GitHubClient::SendCoreAsync(QString method, QUrl url, HttpContentFactory content,
                                                                 bool readBody, std::optional<QString> refusal,
                                                                 SignInPrompts prompts, std::stop_token stop) const
{
    const CredentialRequest credentialRequest{.Remote = GitHubUrls::CredentialRemoteOf(m_host),
                                              .EntraResource = std::nullopt,
                                              .AllowInteractive = !prompts.Suppressed(),
                                              .ChooseAccount = false};
    for (int attempt = 0;; ++attempt) {
        // Allows two sends, attempts 0 and 1. Only a 401 leads back here, so the third pass means
        // that both tokens were turned down.
        if (attempt >= 2)
            throw Failure(Kind::CredentialFailure, QStringLiteral("GitHub rejected the available credentials. Sign in again and retry."));
        // Fetched anew on each pass, so the second attempt can use what the chain offers after the
        // rejection.
        const std::optional<AccessToken> token = co_await ProviderCredentials::GetAsync(&m_credentials, credentialRequest, stop);
        if (!token) {
            // With prompts suppressed the user may still be able to sign in, so the error asks for
            // that; otherwise the interactive way was already open and gave nothing.
            if (prompts.Suppressed())
                throw Failure(Kind::SignInRequired, QStringLiteral("Sign in to GitHub to continue."));
            throw Failure(Kind::CredentialFailure,
                          QStringLiteral("No GitHub credentials were found. Clone with Git Credential Manager, or run 'gh auth login'."));
        }

        // Built afresh on each pass because sending moves it away. The method and the content
        // factory are copied into it, not moved, so that a second attempt still has them.
        HttpRequest request;
        request.Method = method;
        request.Url = url.toString(QUrl::FullyEncoded);
        // Always a bearer token, whatever the source calls its scheme: GitHub takes no other.
        request.Headers = {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token->Value},
                           {QStringLiteral("Accept"), GitHubMediaType},
                           {QStringLiteral("X-GitHub-Api-Version"), ApiVersion},
                           {QStringLiteral("User-Agent"), UserAgent}};
        request.ContentFactory = content;

        std::optional<HttpResponse> response;
        std::exception_ptr sendFailure;
        try {
            const HttpCompletionOption completion = HttpCompletionOption::ResponseHeadersRead;
            HttpResponse answer = co_await m_http.SendAsync(std::move(request), completion, stop);
            response.emplace(std::move(answer));
        } catch (...) {
            sendFailure = std::current_exception();
        }
        // The original exception stays attached as the inner one, while the message gets the short
        // reason.
        if (sendFailure)
            throw Failure(Kind::Failed, QStringLiteral("Could not reach GitHub: ") + SendFailureReason(sendFailure, stop), sendFailure);

        // The rejection is reported before the loop asks again; otherwise the chain could offer
        // the same token. The response is discarded and released first, so it is not held while
        // the credentials are dealt with.
        if (response->StatusCode() == 401) {
            response->Discard();
            response.reset();
            co_await m_credentials.RejectAsync(credentialRequest, *token, stop);
            continue;
        }
        if (!response->IsSuccessStatusCode()) {
            HttpResponse failed = std::move(*response);
            PullRequestProviderException failure = co_await FailureAsync(std::move(failed), refusal, stop);
            throw failure;
        }

        // The next page comes from the headers, so it is known even when the body is not wanted.
        // In that case Body stays none.
        RawAnswer answer{std::nullopt, NextPage(*response)};
        if (!readBody) {
            response->Discard();
            co_return answer;
        }
        QByteArray bytes;
        std::optional<QString> readFailure;
        // Only IOException is reworded here; other exceptions pass through unchanged.
        try {
            bytes = co_await response->ReadBodyAsync(stop);
        } catch (const IOException& failure) {
            readFailure = failure.Message();
            sendFailure = std::current_exception();
        }
        if (readFailure)
            throw Failure(Kind::Failed, QStringLiteral("Could not read GitHub's response: ") + *readFailure, sendFailure);
        try {
            answer.Body = co_await ParseJsonAsync(std::move(bytes), stop);
        } catch (const JsonException&) {
            throw Failure(Kind::Failed, QStringLiteral("GitHub returned an unexpected response."), std::current_exception());
        }
        // The text null is valid JSON and passes the parser, so it is refused here. A caller that
        // asked for the body therefore gets a value that is not null.
        if (answer.Body->is_null())
            throw Failure(Kind::Failed, QStringLiteral("GitHub returned an empty response."));
        co_return answer;
    }
}

// Returns the exception for the caller to throw. The order of cases matters: rate limit and 404
// are settled from status and headers, and only the others read the body for GitHub's explanation.
QCoro::Task<PullRequestProviderException> GitHubClient::FailureAsync(HttpResponse response, std::optional<QString> refusal,
                                                                     std::stop_token stop) const
{
    const int status = response.StatusCode();
    // GitHub also answers 403 for a lack of permission, so the status alone is not enough; a
    // remaining count of "0" marks the used-up limit.
    if ((status == 403 || status == 429) && response.FirstValue(QStringLiteral("X-RateLimit-Remaining")) == QStringLiteral("0")) {
        const int minutes = RateLimitMinutes(response.FirstValue(QStringLiteral("X-RateLimit-Reset")));
        co_return Failure(Kind::Failed, QStringLiteral("GitHub's rate limit is used up; try again in %1 minute%2.")
                                            .arg(minutes)
                                            .arg(minutes == 1 ? QString() : QStringLiteral("s")));
    }
    if (status == 404)
        co_return Failure(Kind::NotFound,
                          QStringLiteral("GitHub could not find the pull request or repository, or it is not visible to the signed-in user."));

    // GitHub's explanation, when the body holds one; a body that cannot be read or parsed
    // just leaves it out.
    QString detail;
    std::optional<QByteArray> bytes;
    try {
        bytes = co_await response.ReadBodyAsync(stop);
    } catch (const IOException&) {
    }
    if (bytes) {
        try {
            const Json json = ParseJson(*bytes);
            if (!json.is_null())
                detail = GitHubJsonContext::Read<GhError>(json).Message;
        } catch (const JsonException&) {
        }
    }

    // The caller's own wording for a refused request comes first: "Refused." with detail "line is
    // invalid" gives "Refused. (GitHub: line is invalid)".
    if (status == 422 && refusal) {
        co_return Failure(Kind::Failed, detail.isEmpty() ? *refusal : *refusal + QStringLiteral(" (GitHub: ") + detail + QLatin1Char(')'));
    }
    // The detail is inserted last, so a "%1" inside GitHub's text is not taken for a placeholder.
    if (!detail.isEmpty())
        co_return Failure(Kind::Failed, QStringLiteral("GitHub returned %1: %2").arg(status).arg(detail));
    // A status without a standard phrase (and none sent) ends the sentence at the number.
    const QString reason = response.ReasonPhrase();
    co_return Failure(Kind::Failed, reason.isEmpty() ? QStringLiteral("GitHub returned %1.").arg(status)
                                                     : QStringLiteral("GitHub returned %1 %2.").arg(status).arg(reason));
}

// Minutes to wait until the reset, given in Unix seconds, rounded up and at least 1. A missing,
// malformed or past reset also gives 1.
int GitHubClient::RateLimitMinutes(const std::optional<QString>& reset) const
{
    std::int64_t waitTicks = 0;
    // Twelve digits hold at most 999,999,999,999, so the conversion cannot overflow; the range
    // check below then drops times too late for a TimePoint.
    if (reset && IsDigits(*reset) && reset->size() <= 12) {
        const std::int64_t seconds = reset->toLongLong();
        if (seconds <= LatestResetSeconds)
            waitTicks = TimePoint::FromUnixSeconds(seconds).UtcTicks() - m_time.GetUtcNow().UtcTicks();
    }
    if (waitTicks <= 0)
        return 1;
    // Adding a minute less one tick rounds up: 61 seconds are 610,000,000 ticks, and 1,209,999,999
    // / 600,000,000 gives 2, while exactly 60 seconds give 1.
    return static_cast<int>(std::max<std::int64_t>(1, (waitTicks + TicksPerMinute - 1) / TicksPerMinute));
}

// Values travel as variables beside the document and are not pasted into it, so quotes in a text
// cannot alter the query. Without variables an empty object is sent.
QByteArray GitHubClient::GraphQlBody(const QString& document, const GraphQlVariables& variables)
{
    Json values = Json::object();
    for (const auto& [name, value] : variables) {
        Json& member = values[name.toStdString()];
        std::visit(
            [&member](const auto& v) {
                // A QString goes through JsonText, while the other kinds are assigned directly and
                // keep their JSON type, a number staying a number.
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, QString>)
                    member = JsonText(v);
                else
                    member = v;
            },
            value);
    }
    Json body = Json::object();
    body["query"] = JsonText(document);
    body["variables"] = std::move(values);
    return QByteArray::fromStdString(body.dump());
}

std::optional<QUrl> GitHubClient::NextPage(const HttpResponse& response)
{
    const std::optional<QString> link = response.Header(QStringLiteral("Link"));
    if (!link)
        return std::nullopt;
    // In "<A>; rel="prev", <B>; rel="next"" this captures B, because the pattern cannot run past
    // A's closing bracket.
    const QRegularExpressionMatch match = NextLink.match(*link);
    if (!match.hasMatch())
        return std::nullopt;
    // Strict parsing makes a malformed address an invalid, empty QUrl; having no https scheme, it
    // is then turned down by FollowablePage.
    return QUrl(match.captured(u"url"), QUrl::StrictMode);
}

// The bytes are serialised once and captured by value, so the factory outlives the Json and can
// supply the same body to a repeated attempt.
HttpContentFactory GitHubClient::JsonContent(const Json& body)
{
    const QByteArray bytes = QByteArray::fromStdString(body.dump());
    return [bytes] { return HttpContent{bytes, JsonMediaType}; };
}

std::optional<QUrl> GitHubClient::FollowablePage(const QUrl& request, const std::optional<QUrl>& next)
{
    if (!next)
        return std::nullopt;
    // SendCoreAsync adds the bearer token to whatever address it is given, so a link is followed
    // only over https to the same host and port. Port 443 stands in for a missing one, which makes
    // an address with ":443" equal to one without.
    if (next->scheme() == QLatin1String("https") && next->host() == request.host() && next->port(443) == request.port(443))
        return next;
    // User info, query and fragment are left out of the log, as they may hold private values.
    qCWarning(gitHubLog).noquote() << QStringLiteral("Paging stopped: GitHub named a next page on another host, %1.")
                                          .arg(next->toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment));
    // The same result as for a last page, so paging ends without an error.
    return std::nullopt;
}

PullRequestProviderException GitHubClient::GraphQlFailure(const GqlError& error)
{
    const Kind kind = error.Type == QLatin1String("NOT_FOUND") ? Kind::NotFound : Kind::Failed;
    return Failure(kind, QStringLiteral("GitHub: ") + error.Message);
}

// Meant to be called inside a catch block: current_exception() then attaches the cause, while
// elsewhere it would be null.
void GitHubClient::ThrowUnexpected()
{
    throw Failure(Kind::Failed, QStringLiteral("GitHub returned an unexpected response."), std::current_exception());
}

} // namespace velmor
