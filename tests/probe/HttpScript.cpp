/*
 * Runs a JSON script against fake HTTP servers and prints one JSON report of what the ops returned
 * and what the servers received. Handlers for extra keys, ops and outputs have to be registered
 * first, because RunFileAsync rejects unknown names before it starts anything. It then reads the
 * settings, starts the servers, builds the client factory over their ports, and calls the setups,
 * the key handlers and the ops in that order. Ops share the factory and the clock, and each writes
 * to its own result slot, so background ops may finish in any order. The exit code tells whether
 * the traffic matched the script, not whether the ops succeeded.
 */
#include "HttpScript.h"

#include "ProbeArgs.h"

#include "Core/TextDecoder.h"
#include "Foundation/ArgumentException.h"
#include "Foundation/IOException.h"
#include "Foundation/OperationCanceledException.h"
#include "Foundation/TimePoint.h"
#include "Foundation/VelmorException.h"
#include "Foundation/Delay.h"
#include "Http/HostRedirect.h"
#include "Http/HttpClientOptions.h"
#include "Http/HttpRequestException.h"

#include "fakehttp/ShiftedTimeProvider.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstdio>

namespace velmor::probe {

namespace {

// An absent duration means no limit, so it prints as "infinite" rather than as a number.
QString Duration(std::optional<std::chrono::milliseconds> duration)
{
    return duration ? QString::number(duration->count()) + QStringLiteral("ms") : QStringLiteral("infinite");
}

// Top-level keys that are accepted without a registered handler. ReadSettings reads the first
// four, RunFileAsync the other two. A new built-in key must be listed here too, or the script is
// refused before the key is read.
const QStringList BuiltInKeys = {QStringLiteral("now"),      QStringLiteral("serverUrl"), QStringLiteral("appVersion"),
                                 QStringLiteral("pipeline"), QStringLiteral("hosts"),     QStringLiteral("ops")};

// Recorded bytes as JSON text: as they are when they are UTF-8, otherwise with every byte
// outside ASCII written as "\xHH", so that a request with a Latin-1 header value can
// still be reported.
std::string RecordedText(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end count as an error at once, instead of being
    // kept for a next call that does not come.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    if (!utf8.hasError())
        return bytes.toStdString();
    std::string escaped;
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xE9 would be negative and pass the ASCII test
        // below, hence the cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            escaped += c;
        } else {
            // Room for the backslash, the x, two digits and the terminating zero: 0xE9 becomes the
            // four characters \xE9.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            escaped += hex;
        }
    }
    return escaped;
}

QString Quoted(const std::string& key)
{
    return QLatin1Char('"') + QString::fromStdString(key) + QLatin1Char('"');
}

// These names are part of the report's format. There is no default label, so a compiler can warn
// when an enumerator is added; Transport shares the final return with any value outside the
// enumeration.
QString KindName(HttpFailureKind kind)
{
    switch (kind) {
    case HttpFailureKind::TimedOut:
        return QStringLiteral("timeout");
    case HttpFailureKind::CircuitOpen:
        return QStringLiteral("circuit-open");
    case HttpFailureKind::Rejected:
        return QStringLiteral("rejected");
    case HttpFailureKind::Transport:
        break;
    }
    return QStringLiteral("transport");
}

// ["raw", CLIENT, METHOD, URL, {"headers", "body", "cancelAfterMs", "background"}]: sends
// the request through the named client and reads the whole body.
QCoro::Task<Json> RawOpAsync(HttpScript& script, Json op, std::stop_token token)
{
    // The op's name counts as an element: four without options, five with them.
    if (op.size() < 4 || op.size() > 5)
        throw VelmorException(QStringLiteral("A \"raw\" op is [\"raw\", CLIENT, METHOD, URL, OPTIONS?]."));
    const HttpClient client = script.Factory().CreateClient(HttpScript::Text(op[1], QStringLiteral("the client of a \"raw\" op")));
    HttpRequest request;
    request.Method = HttpScript::Text(op[2], QStringLiteral("the method of a \"raw\" op"));
    request.Url = HttpScript::Text(op[3], QStringLiteral("the address of a \"raw\" op"));
    // The last two keys are only let through here. RunOpAsync acts on "cancelAfterMs" and
    // RunFileAsync on "background", both before this handler sees the op.
    const QStringList allowed = {QStringLiteral("headers"), QStringLiteral("body"), QStringLiteral("cancelAfterMs"),
                                 QStringLiteral("background")};
    if (const Json* options = HttpScript::Options(op, 4, allowed)) {
        if (options->contains("headers"))
            request.Headers = HttpScript::Headers((*options)["headers"], QStringLiteral("the headers of a \"raw\" op"));
        if (options->contains("body")) {
            // The factory is called after this block has ended, so it holds copies of the body and
            // type. The headers must already be set, because the content type is taken from them;
            // it is empty when they have none.
            const QByteArray body = HttpScript::Text((*options)["body"], QStringLiteral("the body of a \"raw\" op")).toUtf8();
            const QString contentType = request.Headers.Get(QStringLiteral("Content-Type")).value_or(QString());
            request.ContentFactory = [body, contentType] { return HttpContent{body, contentType}; };
        }
    }
    // Exceptions from sending or reading are left to RunOpAsync, which turns the expected ones
    // into the op's result.
    HttpResponse response = co_await client.SendAsync(std::move(request), token);
    const QByteArray body = co_await response.ReadBodyAsync(token);
    Json result = Json::object();
    result["status"] = response.StatusCode();
    result["reason"] = response.ReasonPhrase().toStdString();
    result["headers"] = HttpScript::HeadersJson(response.Headers());
    HttpScript::AddBody(result, body);
    co_return result;
}

// ["sleep", MS]: waits on the script's clock.
QCoro::Task<Json> SleepOpAsync(HttpScript& script, Json op, std::stop_token token)
{
    // Exactly two elements, so this op takes no options object and can be neither cancelled by the
    // script nor run in the background.
    if (op.size() != 2)
        throw VelmorException(QStringLiteral("A \"sleep\" op is [\"sleep\", MS]."));
    const std::chrono::milliseconds delay(HttpScript::Integer(op[1], QStringLiteral("the time of a \"sleep\" op")));
    TimeProvider& clock = script.Clock();
    co_await DelayAsync(&clock, delay, token);
    co_return Json::object();
}

} // namespace

// The built-in ops go through the same table as added ones, so a later AddOp with the name "raw"
// or "sleep" replaces them.
HttpScript::HttpScript()
{
    AddOp(QStringLiteral("raw"), RawOpAsync);
    AddOp(QStringLiteral("sleep"), SleepOpAsync);
}

HttpScript::~HttpScript() = default;

// Setups run in the order they were added, once the factory has its standard clients and before
// any key handler or op.
void HttpScript::AddSetup(SetupHandler handler)
{
    m_setups.push_back(std::move(handler));
}

// Registering a name also makes it legal at the script's top level. The handler runs only when the
// script has the key, and a second registration of the name replaces the first.
void HttpScript::AddKey(const QString& name, KeyHandler handler)
{
    m_keys[name] = std::move(handler);
}

// ReadExchange compares the built-in names first, so a handler registered under one of those, such
// as "body", is not reached.
void HttpScript::AddExchangeKey(const QString& name, ExchangeKeyHandler handler)
{
    m_exchangeKeys[name] = std::move(handler);
}

void HttpScript::AddOp(const QString& name, OpHandler handler)
{
    m_ops[name] = std::move(handler);
}

// Unlike the other tables this is a list: handlers run in the order they were added, and for a
// repeated name the later value stays in the report.
void HttpScript::AddOutput(const QString& name, OutputHandler handler)
{
    m_outputs.emplace_back(name, std::move(handler));
}

// Usable from setups, key handlers, ops and outputs. RunFileAsync creates the factory only after
// the settings are read and the servers exist, so code that merely registers handlers must not
// call this.
HttpClientFactory& HttpScript::Factory() const
{
    return *m_factory;
}

// ReadSettings chooses the clock, so take it while the script runs and not at registration.
TimeProvider& HttpScript::Clock() const
{
    return *m_clock;
}

// The comparison is exact, including case. The result is null for a host the script does not name;
// otherwise the script keeps ownership.
test::FakeHttpServer* HttpScript::Server(const QString& host) const
{
    for (const auto& [name, server] : m_servers) {
        if (name == host)
            return server.get();
    }
    return nullptr;
}

// Measured on the steady clock, so a script's "now" has no effect on it. Fractions are cut off:
// 1999 microseconds give 1.
qint64 HttpScript::ElapsedMs(std::chrono::steady_clock::time_point at) const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(at - m_startedAt).count();
}

QString HttpScript::DescribeClient(const QString& name, const HttpClientOptions& options)
{
    QString line = name + QStringLiteral(" timeout=") + Duration(options.Timeout);
    if (!options.Resilience)
        return line + QStringLiteral(" resilience=none");
    const HttpResilienceOptions& r = *options.Resilience;
    // Each arg call fills the lowest markers still left, so the calls must follow the order of the
    // numbers: %1 and %2, then %3, then %4 to %6, and so on up to %11. The queue's 0 is fixed text
    // and is not read from the options.
    return line + QStringLiteral(" attempt=%1 total=%2 retries=%3 baseDelay=%4 jitter=%5 unsafeRetries=%6 failureRatio=%7 "
                                 "minThroughput=%8 sampling=%9 break=%10 permits=%11 queue=0")
                      .arg(Duration(r.AttemptTimeout), Duration(r.TotalTimeout))
                      .arg(r.MaxRetryAttempts)
                      .arg(Duration(r.BaseDelay), r.UseJitter ? QStringLiteral("on") : QStringLiteral("off"),
                           r.RetryUnsafeMethods ? QStringLiteral("on") : QStringLiteral("off"))
                      .arg(r.FailureRatio)
                      .arg(r.MinimumThroughput)
                      .arg(Duration(r.SamplingDuration), Duration(r.BreakDuration))
                      .arg(r.PermitLimit);
}

// Both the script run and the listing of clients register through here, so they agree on names and
// settings. The two hosting clients share the given resilience options; the two maker clients take
// only their timeout from the caller.
void HttpScript::AddStandardClients(HttpClientFactory& factory, const HttpResilienceOptions& hosting, const QUrl& serverUrl,
                                    const QString& appVersion, std::chrono::milliseconds makerTimeout)
{
    HttpClientOptions hostingService = HttpClientOptions::HostingService();
    hostingService.Resilience = hosting;
    factory.AddClient(QStringLiteral("github"), hostingService);
    factory.AddClient(QStringLiteral("azure-devops"), hostingService);
    HttpClientOptions maker = HttpClientOptions::MakerServer(serverUrl, appVersion);
    maker.Timeout = makerTimeout;
    factory.AddClient(QStringLiteral("crash-reports"), maker);
    factory.AddClient(QStringLiteral("downloads-server"), maker);
}

QString HttpScript::Text(const Json& value, const QString& what)
{
    if (!value.is_string())
        throw VelmorException(QStringLiteral("The script's %1 must be a string.").arg(what));
    return QString::fromStdString(value.get<std::string>());
}

// A number written with a fraction is refused even when it is whole: 5 passes, 5.0 and "5" do not.
qint64 HttpScript::Integer(const Json& value, const QString& what)
{
    if (!value.is_number_integer())
        throw VelmorException(QStringLiteral("The script's %1 must be a whole number.").arg(what));
    return value.get<qint64>();
}

// Returns the argument itself and not a copy, so the result is valid only as long as the value
// passed in. Array does the same.
const Json& HttpScript::Object(const Json& value, const QString& what)
{
    if (!value.is_object())
        throw VelmorException(QStringLiteral("The script's %1 must be an object.").arg(what));
    return value;
}

const Json& HttpScript::Array(const Json& value, const QString& what)
{
    if (!value.is_array())
        throw VelmorException(QStringLiteral("The script's %1 must be an array.").arg(what));
    return value;
}

// Pairs in an array, unlike the members of an object, let a script repeat a name and choose the
// order of the lines.
HttpHeaders HttpScript::Headers(const Json& value, const QString& what)
{
    HttpHeaders headers;
    for (const Json& pair : Array(value, what)) {
        if (!pair.is_array() || pair.size() != 2)
            throw VelmorException(QStringLiteral("Each of the script's %1 must be a pair [\"Name\", \"Value\"].").arg(what));
        headers.Add(Text(pair[0], what), Text(pair[1], what));
    }
    return headers;
}

// Gives the same form that Headers reads, so headers from a report can be pasted into a script.
Json HttpScript::HeadersJson(const HttpHeaders& headers)
{
    Json pairs = Json::array();
    for (const HttpHeader& line : headers.Lines())
        pairs.push_back(Json::array({line.Name.toStdString(), line.Value.toStdString()}));
    return pairs;
}

// JSON text must be UTF-8, so other bytes go under a different key, which also tells the reader
// how to decode them. The single byte 0xFF is written as "bodyBase64": "/w==".
void HttpScript::AddBody(Json& object, const QByteArray& body)
{
    if (TextDecoder::IsValidUtf8(body))
        object["body"] = body.toStdString();
    else
        object["bodyBase64"] = body.toBase64().toStdString();
}

// A braced list whose items are all pairs starting with a string becomes a JSON object, which
// gives {"failure": {"kind": …, "message": …}}.
Json HttpScript::Failure(const QString& kind, const QString& message)
{
    return Json{{"failure", {{"kind", kind.toStdString()}, {"message", message.toStdString()}}}};
}

// Null means the op has no element at this position, which is allowed. For position 4, an op of
// four elements gives null and one of five gives its last. The pointer leads into the op, so the
// op must outlive it. Unknown keys throw, so a misspelt option is not silently ignored.
const Json* HttpScript::Options(const Json& op, std::size_t position, const QStringList& allowed)
{
    if (op.size() <= position)
        return nullptr;
    const Json& options = Object(op[position], QStringLiteral("op options"));
    for (const auto& [key, value] : options.items()) {
        if (!allowed.contains(QString::fromStdString(key)))
            throw VelmorException(QStringLiteral("The script's op options have an unknown key %1.").arg(Quoted(key)));
    }
    return &options;
}

// Must run before the factory is built, which takes the clock, the pipeline and the server address
// set here.
void HttpScript::ReadSettings(const Json& script)
{
    if (script.contains("now")) {
        const QString text = Text(script["now"], QStringLiteral("\"now\""));
        const std::optional<TimePoint> now = TimePoint::TryParse(text);
        if (!now)
            throw VelmorException(QStringLiteral("The script's \"now\" is not an ISO 8601 time: %1.").arg(text));
        // m_ownClock owns the shifted clock and m_clock only points to it. The system clock in the
        // other branch is not owned.
        m_ownClock = std::make_unique<test::ShiftedTimeProvider>(*now);
        m_clock = m_ownClock.get();
    } else {
        m_clock = &TimeProvider::System();
    }
    // Strict mode refuses a malformed address that the default mode would try to repair. The check
    // below also refuses one without a scheme, such as "localhost/x", because it counts as
    // relative.
    m_serverUrl = QUrl(script.contains("serverUrl") ? Text(script["serverUrl"], QStringLiteral("\"serverUrl\""))
                                                     : QStringLiteral("https://downloads.velmor.example/"),
                       QUrl::StrictMode);
    if (!m_serverUrl.isValid() || m_serverUrl.isRelative())
        throw VelmorException(QStringLiteral("The script's \"serverUrl\" is not an absolute address."));
    m_appVersion = script.contains("appVersion") ? Text(script["appVersion"], QStringLiteral("\"appVersion\"")) : QStringLiteral("0.1.0");
    if (!script.contains("pipeline"))
        return;
    const Json& pipeline = Object(script["pipeline"], QStringLiteral("\"pipeline\""));
    for (const auto& [key, value] : pipeline.items()) {
        const QString what = QStringLiteral("pipeline's ") + Quoted(key);
        // A lambda, so that the value is read as a whole number only under the keys that hold a
        // time. Reading it up front would refuse "jitter": true.
        const auto ms = [&] { return std::chrono::milliseconds(Integer(value, what)); };
        // The last two branches test the type along with the name, so a wrong type falls through
        // to the final throw, whose message covers both cases. "timeoutMs" sets the maker clients'
        // timeout and is not part of the hosting options validated below.
        if (key == "attemptMs")
            m_hosting.AttemptTimeout = ms();
        else if (key == "totalMs")
            m_hosting.TotalTimeout = ms();
        else if (key == "baseDelayMs")
            m_hosting.BaseDelay = ms();
        else if (key == "samplingMs")
            m_hosting.SamplingDuration = ms();
        else if (key == "breakMs")
            m_hosting.BreakDuration = ms();
        else if (key == "timeoutMs")
            m_makerTimeout = ms();
        else if (key == "minThroughput")
            m_hosting.MinimumThroughput = static_cast<int>(Integer(value, what));
        else if (key == "permits")
            m_hosting.PermitLimit = static_cast<int>(Integer(value, what));
        else if (key == "jitter" && value.is_boolean())
            m_hosting.UseJitter = value.get<bool>();
        else if (key == "failureRatio" && value.is_number())
            m_hosting.FailureRatio = value.get<double>();
        else
            throw VelmorException(QStringLiteral("The script's %1 is unknown or of the wrong type.").arg(what));
    }
    // Validated after the loop, on the final values, so the order of the keys does not matter. All
    // problems are reported in one message.
    const QStringList problems = m_hosting.Validate();
    if (!problems.isEmpty())
        throw VelmorException(problems.join(QLatin1Char(' ')));
}

test::FakeExchange HttpScript::ReadExchange(const Json& value, const QString& what) const
{
    test::FakeExchange exchange;
    // Object comes first, so a value of the wrong type gets its own message instead of one about
    // missing members.
    if (!Object(value, what).contains("method") || !value.contains("target"))
        throw VelmorException(QStringLiteral("The script's %1 needs a \"method\" and a \"target\".").arg(what));
    // The three body keys write the same field, so with two of them the one visited last would win
    // unnoticed. The count turns that into an error after the loop.
    int bodies = 0;
    for (const auto& [key, member] : value.items()) {
        const QString name = QString::fromStdString(key);
        const QString memberWhat = what + QStringLiteral("'s ") + Quoted(key);
        if (name == QLatin1String("method")) {
            exchange.Method = Text(member, memberWhat).toLatin1();
        } else if (name == QLatin1String("target")) {
            exchange.Target = Text(member, memberWhat).toUtf8();
        } else if (name == QLatin1String("bodyContains")) {
            for (const Json& part : Array(member, memberWhat))
                exchange.BodyContains.append(Text(part, memberWhat).toUtf8());
        } else if (name == QLatin1String("times")) {
            // "always" is stored as no count at all; anything else must be a whole number.
            if (member.is_string() && member.get<std::string>() == "always")
                exchange.Times = std::nullopt;
            else
                exchange.Times = static_cast<int>(Integer(member, memberWhat));
        } else if (name == QLatin1String("status")) {
            exchange.Status = static_cast<int>(Integer(member, memberWhat));
        } else if (name == QLatin1String("reason")) {
            exchange.Reason = Text(member, memberWhat).toLatin1();
        } else if (name == QLatin1String("headers")) {
            // Header text goes out as Latin-1, so "é" is the single byte 0xE9 and not the two
            // bytes of UTF-8.
            const HttpHeaders headers = Headers(member, memberWhat);
            for (const HttpHeader& line : headers.Lines())
                exchange.Headers.emplace_back(line.Name.toLatin1(), line.Value.toLatin1());
        } else if (name == QLatin1String("body")) {
            exchange.Body = Text(member, memberWhat).toUtf8();
            ++bodies;
        } else if (name == QLatin1String("bodyJson")) {
            // The dump is compact: {"a": 1} is sent as {"a":1}. A test that depends on spacing
            // needs "body" instead. No Content-Type is added here.
            exchange.Body = QByteArray::fromStdString(member.dump());
            ++bodies;
        } else if (name == QLatin1String("bodyBase64")) {
            // Base64 lets a script answer with bytes that a JSON string cannot hold.
            exchange.Body = QByteArray::fromBase64(Text(member, memberWhat).toLatin1());
            ++bodies;
        } else if (name == QLatin1String("delayMs")) {
            exchange.Delay = std::chrono::milliseconds(Integer(member, memberWhat));
        } else if (name == QLatin1String("bodyDelayMs")) {
            exchange.BodyDelay = std::chrono::milliseconds(Integer(member, memberWhat));
        } else if (name == QLatin1String("fault")) {
            const QString fault = Text(member, memberWhat);
            if (fault == QLatin1String("close"))
                exchange.Fault = test::FakeFault::Close;
            else if (fault == QLatin1String("truncate"))
                exchange.Fault = test::FakeFault::Truncate;
            else if (fault == QLatin1String("hang"))
                exchange.Fault = test::FakeFault::Hang;
            else
                throw VelmorException(QStringLiteral("The script's %1 must be \"close\", \"truncate\" or \"hang\".").arg(memberWhat));
        } else if (const auto extension = m_exchangeKeys.find(name); extension != m_exchangeKeys.end()) {
            // The handler sees the exchange as filled so far, which depends on the order of the
            // keys, so it must not count on other members being set. Several handlers may touch
            // the same field: the GitHub ones each wrap the condition already there.
            extension->second(exchange, member);
        } else {
            throw VelmorException(QStringLiteral("The script's %1 has an unknown key %2.").arg(what, Quoted(key)));
        }
    }
    if (bodies > 1)
        throw VelmorException(QStringLiteral("The script's %1 has more than one of \"body\", \"bodyJson\" and \"bodyBase64\".").arg(what));
    return exchange;
}

void HttpScript::StartHosts(const Json& hosts)
{
    for (const auto& [key, exchanges] : Object(hosts, QStringLiteral("\"hosts\"")).items()) {
        const QString host = QString::fromStdString(key);
        auto server = std::make_unique<test::FakeHttpServer>(host);
        const QString what = QStringLiteral("exchange of ") + Quoted(key);
        for (const Json& exchange : Array(exchanges, QStringLiteral("host ") + Quoted(key)))
            server->Add(ReadExchange(exchange, what));
        // The list holds pointers, so a server stays at its address while the list grows, and what
        // Server returns remains valid.
        m_servers.emplace_back(host, std::move(server));
    }
}

// The path is taken by value because a coroutine can outlive the caller's argument.
QCoro::Task<int> HttpScript::RunFileAsync(QString path)
{
    const QByteArray bytes = ReadFileBytes(path);
    Json script;
    try {
        script = ParseJson(bytes);
    } catch (const JsonException& failure) {
        throw VelmorException(QStringLiteral("The script %1 is not valid JSON: %2.").arg(path, QString::fromUtf8(failure.what())));
    }
    Object(script, QStringLiteral("top level"));
    // Names and the outer shape of the ops are checked before any server starts, so a misspelt
    // name fails without traffic. Wrong settings and wrong op arguments show up only later, when
    // they are read.
    for (const auto& [key, value] : script.items()) {
        const QString name = QString::fromStdString(key);
        if (!BuiltInKeys.contains(name) && !m_keys.contains(name))
            throw VelmorException(QStringLiteral("The script has an unknown key %1.").arg(Quoted(key)));
    }
    if (!script.contains("ops"))
        throw VelmorException(QStringLiteral("The script has no \"ops\"."));
    // Refers into the script, which lives in this coroutine's frame and so outlasts every op
    // awaited below.
    const Json& ops = Array(script["ops"], QStringLiteral("\"ops\""));
    for (const Json& op : ops) {
        // The check for an empty op also protects the later calls to back(), which need at least
        // one element.
        if (!op.is_array() || op.empty() || !op[0].is_string())
            throw VelmorException(QStringLiteral("Each of the script's ops must be an array that starts with the op's name."));
        if (!m_ops.contains(QString::fromStdString(op[0].get<std::string>())))
            throw VelmorException(QStringLiteral("The script has an unknown op %1.").arg(Quoted(op[0].get<std::string>())));
    }

    // Zero point of the report's "atMs". It is taken before any server exists, so no request can
    // have arrived earlier.
    m_startedAt = std::chrono::steady_clock::now();
    ReadSettings(script);
    if (script.contains("hosts"))
        StartHosts(script["hosts"]);
    // The ports are known only once the servers exist, and the factory takes the redirects when it
    // is built, so this loop has to stand between the two.
    for (const auto& [host, server] : m_servers)
        m_redirect.AddHost(host, server->Port());
    m_factory = std::make_unique<HttpClientFactory>(*m_clock, m_redirect);
    AddStandardClients(*m_factory, m_hosting, m_serverUrl, m_appVersion, m_makerTimeout);
    for (const SetupHandler& setup : m_setups)
        setup(*this);
    // Runs after the setups, so a key handler can use what they prepared. Built-in keys without a
    // handler are passed over here.
    for (const auto& [key, value] : script.items()) {
        if (const auto handler = m_keys.find(QString::fromStdString(key)); handler != m_keys.end())
            handler->second(*this, value);
    }

    // One slot for each op, made before the first starts, so results stand in script order
    // whatever order the ops finish in.
    m_results.assign(ops.size(), Json::object());
    std::vector<QCoro::Task<void>> background;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const Json& op = ops[i];
        const bool inBackground = op.back().is_object() && op.back().value("background", false);
        // A QCoro task starts running when it is called, so a background op is already under way
        // up to its first wait. With ops A (background), B and C, B starts while A may still be
        // waiting, and C starts only after B has finished.
        QCoro::Task<void> run = RunOpAsync(i, op);
        if (inBackground)
            background.push_back(std::move(run));
        else
            co_await std::move(run);
    }
    // The report needs every result and every recorded request, so the background ops must finish
    // first.
    for (QCoro::Task<void>& run : background)
        co_await std::move(run);

    const QByteArray output = WriteJson(Output());
    PrintBytes(output + '\n');
    // The report is printed in both cases. 2 means that an exchange was left unused or a request
    // matched none; an op that failed or was cancelled does not change the code by itself.
    co_return AllExchangesUsed() ? 0 : 2;
}

QCoro::Task<void> HttpScript::RunOpAsync(std::size_t index, Json op)
{
    // The lookup cannot miss, because RunFileAsync has checked each op's name against this table.
    const OpHandler& handler = m_ops.at(QString::fromStdString(op[0].get<std::string>()));
    // Declared before the timer so that it is destroyed after it: the timer's callback holds a
    // reference to this object.
    std::stop_source stop;
    std::unique_ptr<ITimer> cancelTimer;
    // Works for any op whose last element is an object with this key. The time runs on the
    // script's clock, and a value that is not a whole number throws outside the try below, which
    // ends the run.
    if (op.back().is_object() && op.back().contains("cancelAfterMs")) {
        const std::chrono::milliseconds after(Integer(op.back()["cancelAfterMs"], QStringLiteral("\"cancelAfterMs\"")));
        cancelTimer = m_clock->CreateTimer([&stop] { stop.request_stop(); }, after, std::chrono::milliseconds(0));
    }
    Json result;
    // Expected failures become the op's result, and the script goes on with the next op. Any other
    // exception passes through to RunFileAsync when it awaits this task and ends the run without a
    // report.
    try {
        const std::stop_token token = stop.get_token();
        result = co_await handler(*this, op, token);
    } catch (const OperationCanceledException&) {
        result = Json{{"cancelled", true}};
    } catch (const HttpRequestException& failure) {
        result = Failure(KindName(failure.Kind()), failure.Message());
    } catch (const IOException& failure) {
        result = Failure(QStringLiteral("io"), failure.Message());
    } catch (const ArgumentException& failure) {
        result = Failure(QStringLiteral("argument"), failure.Message());
    }
    m_results[index] = std::move(result);
}

Json HttpScript::Output()
{
    struct Arrival
    {
        QString Host;
        test::FakeRequest Request;
    };
    // Each server records only its own requests, so they are gathered here and sorted into one
    // timeline.
    std::vector<Arrival> arrivals;
    Json unused = Json::array();
    for (const auto& [host, server] : m_servers) {
        for (test::FakeRequest& request : server->Requests())
            arrivals.push_back({host, std::move(request)});
        for (const test::FakeUnusedExchange& exchange : server->Unused())
            unused.push_back({{"host", host.toStdString()}, {"method", exchange.Method.toStdString()}, {"target", exchange.Target.toStdString()}});
    }
    // Stable, so requests with the same arrival time keep the order of the servers, and within one
    // server the order it returned them.
    std::stable_sort(arrivals.begin(), arrivals.end(),
                     [](const Arrival& a, const Arrival& b) { return a.Request.ArrivedAt < b.Request.ArrivedAt; });
    Json requests = Json::array();
    Json unmatched = Json::array();
    for (const Arrival& arrival : arrivals) {
        // Method, target and headers are escaped where they are not UTF-8, while the body switches
        // to Base64 through AddBody, so any recorded bytes can be written as JSON.
        Json entry = {{"host", arrival.Host.toStdString()},
                      {"method", RecordedText(arrival.Request.Method)},
                      {"target", RecordedText(arrival.Request.Target)}};
        Json headers = Json::array();
        for (const auto& [name, value] : arrival.Request.Headers)
            headers.push_back(Json::array({RecordedText(name), RecordedText(value)}));
        entry["headers"] = std::move(headers);
        AddBody(entry, arrival.Request.Body);
        entry["atMs"] = ElapsedMs(arrival.Request.ArrivedAt);
        // An unmatched request appears in both lists. It is copied here first, because the entry
        // is moved away just below.
        if (!arrival.Request.Matched)
            unmatched.push_back(entry);
        requests.push_back(std::move(entry));
    }
    Json output = Json::object();
    output["ops"] = m_results;
    output["requests"] = std::move(requests);
    output["unmatched"] = std::move(unmatched);
    output["unused"] = std::move(unused);
    // Runs last, when all ops have finished. A handler named like one of the parts above replaces
    // that part.
    for (const auto& [name, handler] : m_outputs)
        output[name.toStdString()] = handler(*this);
    return output;
}

// Looks in both directions: exchanges the script planned but nobody used, and requests it did not
// plan. With no hosts the result is true.
bool HttpScript::AllExchangesUsed() const
{
    return std::all_of(m_servers.begin(), m_servers.end(),
                       [](const auto& entry) { return entry.second->Unused().empty() && entry.second->Unmatched().empty(); });
}

} // namespace velmor::probe
