#pragma once

#include "Core/ChangeSource.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <stop_token>

namespace velmor {

// What the local-changes panel needs of the document that owns it. The document also
// tells the panel when these change (LocalChangesViewModel::OnSourceChanged and the
// others).
class ILocalChangesHost
{
public:
    virtual ~ILocalChangesHost() = default;

    // What the document compares.
    virtual ChangeSource LocalSource() const = 0;
    // The file list's filter text as typed.
    virtual QString LocalFilter() const = 0;
    // The path of the file selected in the file list, or none.
    virtual std::optional<QString> LocalSelectedPath() const = 0;
    // Compares `source` instead (a commit row was opened).
    virtual void ShowLocalSource(ChangeSource source) = 0;
    // Shows one file of the unstaged or staged changes, switching the source when needed.
    virtual void ShowLocalFile(ChangeSourceKind kind, const QString& path) = 0;
    // Relists the document's changes after an operation.
    virtual QCoro::Task<> RefreshLocalAsync(std::stop_token token) = 0;
};

} // namespace velmor
