#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace velmor::test {

struct ProbeResult
{
    int ExitCode = -1;
    QByteArray Output;
    QString Error;
};

// Runs the real velmor-probe executable with the arguments and standard input, waits
// for it (at most a minute) and returns what it printed.
ProbeResult RunProbe(const QStringList& arguments, const QByteArray& input = {});

// Arguments written as a list of UTF-8 words.
QStringList ProbeWords(std::initializer_list<const char*> words);

} // namespace velmor::test
