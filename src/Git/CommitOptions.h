#pragma once

#include "Foundation/RecordText.h"

namespace velmor {

// How a commit is made.
struct CommitOptions
{
    bool Amend = false;   // replace the last commit instead of adding one
    bool SignOff = false; // let git append its sign-off trailer for the configured user

    bool operator==(const CommitOptions&) const = default;

    QString ToString() const { return RecordText(QStringLiteral("CommitOptions")).Add("Amend", Amend).Add("SignOff", SignOff).Text(); }
};

} // namespace velmor
