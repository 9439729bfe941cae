#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace velmor {

// What the standard error of a child process is used for.
enum class ProcessErrorMode {
    Capture, // collected and handed back with the result
    Discard, // sent to the null device, so that a long-running child never fills the pipe
};

// How to start one child process. The program is found on the PATH when it is not a
// path; the arguments go to it as they are, one each, without a shell.
struct ProcessStartInfo
{
    QString Program;
    QStringList Arguments;
    QString WorkingDirectory;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    ProcessErrorMode ErrorMode = ProcessErrorMode::Capture;
};

} // namespace velmor
