#pragma once

#include "Foundation/RecordText.h"

#include <QByteArray>
#include <QString>

namespace velmor {

// The outcome of a git run that does not throw on its exit code.
struct GitResult
{
    int ExitCode = 0;
    QByteArray Output; // standard output exactly as git wrote it, never decoded here
    QString Error;     // standard error, decoded as UTF-8

    bool operator==(const GitResult&) const = default;

    // The output prints as its type only: it may be a large binary blob.
    QString ToString() const
    {
        return RecordText(QStringLiteral("GitResult"))
            .Add("ExitCode", ExitCode)
            .Add("Output", QStringLiteral("QByteArray"))
            .Add("Error", Error)
            .Text();
    }
};

} // namespace velmor
