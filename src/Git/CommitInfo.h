#pragma once

#include "Foundation/RecordText.h"
#include "Foundation/TimePoint.h"

#include <QString>
#include <QStringList>

namespace velmor {

// One commit of a log.
struct CommitInfo
{
    QString Id;            // full commit id
    QStringList ParentIds; // in git's order; empty for a root commit
    QString AuthorName;
    TimePoint AuthorDate;  // with the author's own offset
    QString Subject;       // first line of the message

    bool operator==(const CommitInfo&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("CommitInfo"))
            .Add("Id", Id)
            .Add("ParentIds", ParentIds)
            .Add("AuthorName", AuthorName)
            .Add("AuthorDate", AuthorDate)
            .Add("Subject", Subject)
            .Text();
    }
};

} // namespace velmor
