#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace velmor {

// The JSON Schemas of the two documents exchanged with review agents, stored with the
// program and printed unchanged.
class AgentSchemas
{
public:
    // "review-context", "suggestions".
    static QStringList Names();
    // The stored UTF-8 text of the schema of that name (the file "<name>.schema.json"),
    // or none for any other name.
    static std::optional<QByteArray> Text(const QString& name);
};

} // namespace velmor
