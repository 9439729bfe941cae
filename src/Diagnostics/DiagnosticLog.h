#pragma once

#include <QString>

#include <mutex>

namespace velmor {

class TimeProvider;

// The program's diagnostic log, "logs/velmor.log" in the data folder: one entry per
// crash or failed crash-report delivery, for a person who looks into a problem. The
// program never reads it back.
//
// Writing never disturbs the caller: an I/O failure or denied access loses the entry
// silently. Several threads and several processes may write at once; each entry is one
// append-mode `write`, so entries never interleave.
class DiagnosticLog
{
public:
    // Files grow to this many bytes; the next entry first moves a longer one aside.
    static constexpr qint64 RotationLength = 1'048'576;

    // Touches no file.
    DiagnosticLog(const QString& directory, TimeProvider& time);

    const QString& Path() const { return m_path; }
    // The file a too-long log is moved to: "velmor.1.log" beside it.
    QString PreviousPath() const;

    // Appends "TIME [PID] LEVEL MESSAGE\n". `level` is "FATAL", "ERROR" or "WARN"; the
    // message is written verbatim, after the user information of addresses is hidden.
    void Write(const QString& level, const QString& message);

private:
    QByteArray Entry(const QString& level, const QString& message) const;
    void RotateIfLong() const;
    void Append(const QByteArray& entry) const;

    TimeProvider& m_time;
    QString m_folder;
    QString m_path;
    // Recursive: a failure inside logging may reach the terminate hook, which logs again on
    // the same thread.
    std::recursive_mutex m_lock;
};

} // namespace velmor
