#pragma once

#include "Core/FileKind.h"
#include "Foundation/RecordText.h"

#include <QString>

#include <optional>

namespace velmor {

// One side of a change.
struct FileVersion
{
    QString Path; // repository-relative, as git reports it
    FileKind Kind = FileKind::Regular;
    FileContentLocation Location = FileContentLocation::Stored;
    std::optional<QString> ObjectId; // hexadecimal; git's all-zero id is stored as absent

    bool operator==(const FileVersion&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("FileVersion")).Add("Path", Path).Add("Kind", Kind).Add("Location", Location).Add("ObjectId", ObjectId).Text();
    }
};

} // namespace velmor
