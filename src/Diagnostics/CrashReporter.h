#pragma once

#include "Diagnostics/DiagnosticLog.h"
#include "Diagnostics/DiagnosticsOptions.h"
#include "Diagnostics/ICrashReports.h"
#include "Http/HttpClient.h"

#include <atomic>
#include <exception>
#include <utility>

namespace velmor {

class TimeProvider;

// Records failures that reach the process-wide hooks in the diagnostic log, keeps a report
// file in "crashes" for each one that ends the process (at most 20 files), and sends or
// discards the stored reports when asked. File-system failures are absorbed throughout.
class CrashReporter : public ICrashReports
{
public:
    static constexpr int MaxStoredReports = 20;

    // Touches no file.
    CrashReporter(HttpClient client, DiagnosticsOptions options, TimeProvider& time, QString runtime);
    ~CrashReporter() override;
    CrashReporter(const CrashReporter&) = delete;
    CrashReporter& operator=(const CrashReporter&) = delete;

    std::vector<CrashReport> Pending() override;
    // The terminate handler (an uncaught exception: fatal, the process then aborts) and
    // the handler of detached coroutines' failures (logged as ERROR, no file).
    void RecordUnhandledExceptions() override;
    QCoro::Task<int> SendPendingAsync(std::stop_token token) override;
    void DiscardPending() override;

    // Logs the failure and, when fatal, stores its report. `stack` is the thread's stack
    // when the hook knows it.
    void Record(std::exception_ptr failure, bool fatal, const QString& stack = {});

    const QString& CrashesFolder() const { return m_crashesFolder; }
    DiagnosticLog& Log() { return m_log; }

private:
    using StoredReport = std::pair<QString, CrashReport>;

    std::vector<StoredReport> ReadStored() const;
    void Store(const CrashReport& report) const;
    void Prune() const;
    static void OnTerminate();

    HttpClient m_client;
    DiagnosticsOptions m_options;
    TimeProvider& m_time;
    QString m_runtime;
    QString m_crashesFolder;
    DiagnosticLog m_log;
    std::atomic<bool> m_installed = false;
};

} // namespace velmor
