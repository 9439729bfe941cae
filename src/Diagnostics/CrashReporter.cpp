/*
 * Logs failures and keeps a report on disk for each fatal one, so that it can be sent later. The
 * terminate handler and the unobserved-failure handler both lead to Record, the first as fatal
 * through a static pointer, the second as non-fatal. A fatal failure goes on to Store and Prune,
 * while reading, discarding and sending start from ReadStored. The crashes folder is the only link
 * between the two halves; no list of reports is held in memory.
 */
#include "Diagnostics/CrashReporter.h"

#include "Diagnostics/CredentialRedactor.h"
#include "Diagnostics/FailureDescription.h"
#include "Diagnostics/PlatformIdentity.h"
#include "Foundation/AtomicFileWriter.h"
#include "Foundation/Detach.h"
#include "Foundation/IOException.h"
#include "Foundation/TimeProvider.h"
#include "Http/HttpRequestException.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <algorithm>
#include <cstdlib>

namespace velmor {

namespace {

// The reporter whose hooks are installed; the terminate handler has no other way to it.
std::atomic<CrashReporter*> installedReporter = nullptr;

QString FileName(const CrashReport& report)
{
    const QDateTime utc = report.OccurredAt.value_or(TimePoint()).ToUtc().ToDateTime().toUTC();
    return utc.toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz")) + QLatin1Char('-') + report.Id.value_or(QString())
           + QStringLiteral(".json");
}

// The ".json" files of the folder as full paths in ordinal order; empty when it cannot be listed.
QStringList StoredPaths(const QString& folder)
{
    QStringList paths;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files | QDir::Hidden))
        paths.append(QDir(folder).filePath(name));
    // Prune and SendPendingAsync rely on this order to meet the oldest report first.
    std::sort(paths.begin(), paths.end(), [](const QString& left, const QString& right) {
        return QString::compare(left, right, Qt::CaseSensitive) < 0;
    });
    return paths;
}

} // namespace

// The folder and the log read m_options because the parameter has been moved from; m_options must
// therefore stay declared before both in the class.
CrashReporter::CrashReporter(HttpClient client, DiagnosticsOptions options, TimeProvider& time, QString runtime)
    : m_client(std::move(client))
    , m_options(std::move(options))
    , m_time(time)
    , m_runtime(std::move(runtime))
    , m_crashesFolder(QDir(m_options.Directory).filePath(QStringLiteral("crashes")))
    , m_log(m_options.Directory, time)
{
}

CrashReporter::~CrashReporter()
{
    // Only the reporter that is still installed clears the hooks, so destroying another one leaves
    // them alone. The handler captures `this` and must not outlive it. The exchange overwrites its
    // first argument on failure, hence the local copy.
    CrashReporter* self = this;
    if (installedReporter.compare_exchange_strong(self, nullptr))
        SetUnobservedFailureHandler({});
}

void CrashReporter::RecordUnhandledExceptions()
{
    if (m_installed.exchange(true))
        return;
    // Set before the terminate handler, which would otherwise find no reporter and abort without a
    // record.
    installedReporter = this;
    std::set_terminate(&CrashReporter::OnTerminate);
    SetUnobservedFailureHandler([this](std::exception_ptr failure) { Record(failure, false); });
}

void CrashReporter::OnTerminate()
{
    // Reached from the throw itself (no handler was found, so nothing was unwound): the
    // stack is the one of the failing code.
    if (CrashReporter* reporter = installedReporter.load()) {
        // A second failure while recording is swallowed so that the abort below is still reached.
        try {
            reporter->Record(std::current_exception(), true, FailureDescription::CurrentStack());
        } catch (...) {
        }
    }
    std::abort();
}

void CrashReporter::Record(std::exception_ptr failure, bool fatal, const QString& stack)
{
    const FailureDescription description = FailureDescription::Of(failure, stack);
    m_log.Write(fatal ? QStringLiteral("FATAL") : QStringLiteral("ERROR"), description.Details);
    if (!fatal)
        return;
    CrashReport report;
    report.Id = QUuid::createUuid().toString(QUuid::Id128);
    report.OccurredAt = m_time.GetUtcNow().ToUtc();
    report.AppVersion = m_options.AppVersion;
    report.Runtime = m_runtime;
    report.OperatingSystem = PlatformIdentity::OperatingSystem();
    report.ExceptionType = description.Type;
    // Redacted before storing, since the stored report later becomes the request body.
    report.Message = CredentialRedactor::Redact(description.Message);
    report.Details = CredentialRedactor::Redact(description.Details);
    Store(report);
}

// A folder that cannot be created or a failed write drops the report quietly. Pruning comes only
// after a successful write, so a failed one costs no older report.
void CrashReporter::Store(const CrashReport& report) const
{
    if (!QDir().mkpath(m_crashesFolder))
        return;
    try {
        AtomicFileWriter::Write(QDir(m_crashesFolder).filePath(FileName(report)), report.ToJson());
    } catch (const IOException&) {
        return;
    }
    Prune();
}

void CrashReporter::Prune() const
{
    const QStringList paths = StoredPaths(m_crashesFolder);
    // Removes from the oldest end: with a limit of 10 and 12 files, indexes 0 and 1 go and index 2
    // stops the loop.
    for (qsizetype index = 0; index + MaxStoredReports < paths.size(); ++index)
        QFile::remove(paths[index]);
}

std::vector<CrashReporter::StoredReport> CrashReporter::ReadStored() const
{
    std::vector<StoredReport> reports;
    for (const QString& path : StoredPaths(m_crashesFolder)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        // A partial read would look like broken JSON and get the file deleted below; skipping it
        // keeps the report for another try.
        if (file.error() != QFileDevice::NoError)
            continue;
        file.close();
        if (std::optional<CrashReport> report = CrashReport::FromJson(bytes))
            reports.emplace_back(path, std::move(*report));
        else
            QFile::remove(path);
    }
    return reports;
}

std::vector<CrashReport> CrashReporter::Pending()
{
    std::vector<CrashReport> reports;
    for (auto& [path, report] : ReadStored())
        reports.push_back(std::move(report));
    return reports;
}

void CrashReporter::DiscardPending()
{
    for (const auto& [path, report] : ReadStored())
        QFile::remove(path);
}

// Sends one report at a time, oldest first, and returns how many were accepted. The first failure
// ends the run and leaves that file and the later ones for another call. The reporter must outlive
// the task, which uses its members after each wait.
QCoro::Task<int> CrashReporter::SendPendingAsync(std::stop_token token)
{
    int sent = 0;
    for (const auto& [path, report] : ReadStored()) {
        const QString id = report.Id.value_or(QString());
        HttpRequest request;
        request.Method = QStringLiteral("POST");
        request.Url = QStringLiteral("crashes?api-version=2026-11-01");
        const QByteArray body = report.ToJson();
        request.ContentFactory = [body] { return HttpContent{body, QStringLiteral("application/json; charset=utf-8")}; };
        int status = 0;
        try {
            HttpResponse response = co_await m_client.SendAsync(std::move(request), HttpCompletionOption::ResponseContentRead, token);
            status = response.StatusCode();
        } catch (const HttpRequestException& failure) {
            m_log.Write(QStringLiteral("WARN"), QStringLiteral("Could not send crash report %1: %2").arg(id, failure.Message()));
            co_return sent;
        }
        // These answers may change on a later try, so the file stays and the run stops. Other
        // refusals are final: the file goes without being counted. Answers of 201, 400 and 503 to
        // three reports remove the first two, keep the third and return 1.
        if (status < 200 || status >= 500 || status == 408 || status == 429) {
            m_log.Write(QStringLiteral("WARN"), QStringLiteral("The server answered %1 to crash report %2.").arg(status).arg(id));
            co_return sent;
        }
        QFile::remove(path);
        if (status < 300)
            ++sent;
    }
    co_return sent;
}

} // namespace velmor
