#pragma once

#include "Foundation/RecordText.h"

#include <QMetaType>
#include <QObject>

namespace velmor {

// How a merge handed over by git's merge tool ended: 0 after the result was saved, 1
// after the user aborted. The document forwards it unchanged and the process exits with
// the code.
struct MergeFinishedEventArgs
{
    Q_GADGET
    Q_PROPERTY(int ExitCode MEMBER ExitCode)

public:
    int ExitCode = 0;

    bool operator==(const MergeFinishedEventArgs&) const = default;

    QString ToString() const { return RecordText(QStringLiteral("MergeFinishedEventArgs")).Add("ExitCode", ExitCode).Text(); }
};

} // namespace velmor

Q_DECLARE_METATYPE(velmor::MergeFinishedEventArgs)
