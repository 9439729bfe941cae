#pragma once

#include "Foundation/Json.h"
#include "Foundation/TimeProvider.h"
#include "Http/HostRedirect.h"
#include "Http/HttpClientFactory.h"
#include "Http/HttpResilienceOptions.h"

#include "fakehttp/FakeHttpServer.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <stop_token>
#include <vector>

namespace velmor::probe {

// Runs a JSON script of HTTP exchanges in one process (`velmor-probe http-script FILE`):
//
//   {"now": ISO-TIME, "serverUrl": URL, "appVersion": TEXT,
//    "pipeline": {"attemptMs", "totalMs", "baseDelayMs", "jitter", "failureRatio",
//                 "minThroughput", "samplingMs", "breakMs", "permits", "timeoutMs"},
//    "hosts": {"api.github.com": [EXCHANGE, …]},
//    "ops": [["raw", CLIENT, METHOD, URL, {"headers", "body", "cancelAfterMs", "background"}],
//            ["sleep", MS]]}
//
// Each host gets a FakeHttpServer and a HostRedirect entry; the factory holds the standard
// clients with the scaled pipeline. The output is one JSON object: "ops" (one result per
// op), "requests", "unmatched", "unused", then what extensions add. Exit code 0 when every
// exchange was used and no request went unmatched, 2 otherwise; a bad script is a
// VelmorException (exit 1).
//
// Other probe commands run the same scripts with more: they register keys, exchange keys,
// ops, outputs and set-up steps before `RunFileAsync`. Unknown keys and ops are refused.
// An op's trailing options object may hold "cancelAfterMs" (its token stops then) and
// "background" (the script goes on at once; its result is filled in when it ends).
class HttpScript
{
public:
    using SetupHandler = std::function<void(HttpScript& script)>;
    using KeyHandler = std::function<void(HttpScript& script, const Json& value)>;
    using ExchangeKeyHandler = std::function<void(test::FakeExchange& exchange, const Json& value)>;
    using OpHandler = std::function<QCoro::Task<Json>(HttpScript& script, Json op, std::stop_token token)>;
    using OutputHandler = std::function<Json(HttpScript& script)>;

    HttpScript();
    ~HttpScript();
    HttpScript(const HttpScript&) = delete;
    HttpScript& operator=(const HttpScript&) = delete;

    // Extension points; register before running.
    // Set-up steps run once the clock, the fakes and the factory exist, before key handlers.
    void AddSetup(SetupHandler handler);
    // Key handlers run in the order of the script's keys, after the set-up steps.
    void AddKey(const QString& name, KeyHandler handler);
    void AddExchangeKey(const QString& name, ExchangeKeyHandler handler);
    void AddOp(const QString& name, OpHandler handler);
    // Outputs follow the built-in ones, in the order they were added.
    void AddOutput(const QString& name, OutputHandler handler);

    QCoro::Task<int> RunFileAsync(QString path);

    // What the run set up, for handlers.
    HttpClientFactory& Factory() const;
    TimeProvider& Clock() const;
    // Where the factory sends each of the script's hosts.
    const HostRedirect& Redirect() const { return m_redirect; }
    const HttpResilienceOptions& HostingPipeline() const { return m_hosting; }
    std::chrono::milliseconds MakerTimeout() const { return m_makerTimeout; }
    const QUrl& ServerUrl() const { return m_serverUrl; }
    const QString& AppVersion() const { return m_appVersion; }
    // The fake of a host of the script; null when the script has none.
    test::FakeHttpServer* Server(const QString& host) const;
    // Milliseconds since the run started.
    qint64 ElapsedMs(std::chrono::steady_clock::time_point at) const;

    // Registers the clients Velmor registers: "github" and "azure-devops" with the
    // hosting pipeline, "crash-reports" and "downloads-server" for the maker's server.
    static void AddStandardClients(HttpClientFactory& factory, const HttpResilienceOptions& hosting,
                                   const QUrl& serverUrl, const QString& appVersion,
                                   std::chrono::milliseconds makerTimeout);

    // One line of a named client's settings, as `velmor-probe http-clients` prints them.
    static QString DescribeClient(const QString& name, const HttpClientOptions& options);

    // Helpers for handlers. Each failure is a VelmorException naming `what`.
    static QString Text(const Json& value, const QString& what);
    static qint64 Integer(const Json& value, const QString& what);
    static const Json& Object(const Json& value, const QString& what);
    static const Json& Array(const Json& value, const QString& what);
    // [["Name", "Value"], …]
    static HttpHeaders Headers(const Json& value, const QString& what);
    static Json HeadersJson(const HttpHeaders& headers);
    // Adds "body" (UTF-8 text) or "bodyBase64" (any other bytes) to `object`.
    static void AddBody(Json& object, const QByteArray& body);
    static Json Failure(const QString& kind, const QString& message);
    // The op's options object at `position`, when there is one; unknown keys refused.
    static const Json* Options(const Json& op, std::size_t position, const QStringList& allowed);

private:
    struct Op
    {
        QString Name;
        Json Value;
    };

    void ReadSettings(const Json& script);
    void StartHosts(const Json& hosts);
    test::FakeExchange ReadExchange(const Json& value, const QString& what) const;
    QCoro::Task<void> RunOpAsync(std::size_t index, Json op);
    Json Output();
    bool AllExchangesUsed() const;

    std::vector<SetupHandler> m_setups;
    std::map<QString, KeyHandler> m_keys;
    std::map<QString, ExchangeKeyHandler> m_exchangeKeys;
    std::map<QString, OpHandler> m_ops;
    std::vector<std::pair<QString, OutputHandler>> m_outputs;

    std::chrono::steady_clock::time_point m_startedAt;
    std::unique_ptr<TimeProvider> m_ownClock;
    TimeProvider* m_clock = nullptr;
    HttpResilienceOptions m_hosting = HttpResilienceOptions::HostingService();
    std::chrono::milliseconds m_makerTimeout{30'000};
    QUrl m_serverUrl;
    QString m_appVersion;
    std::vector<std::pair<QString, std::unique_ptr<test::FakeHttpServer>>> m_servers;
    HostRedirect m_redirect;
    std::unique_ptr<HttpClientFactory> m_factory;
    std::vector<Json> m_results;
};

} // namespace velmor::probe
