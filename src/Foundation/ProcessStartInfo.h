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
    // When above 0, standard output comes through a pipe of this capacity (in bytes; the
    // system may give less, up to /proc/sys/fs/pipe-max-size) that the child process
    // object reads itself, in paced pieces: while output flows it is read at most once a
    // millisecond, so that a child writing much in small pieces runs ahead into the pipe
    // instead of waking the reader for each piece. The first output after a pause is read
    // at once, and ChildProcess::SetOutputPaced turns the pacing off while one answer is
    // awaited alone. 0: Qt's own pipe, read as it arrives.
    int OutputPipeSize = 0;
};

} // namespace velmor
