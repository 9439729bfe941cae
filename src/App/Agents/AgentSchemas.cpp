#include "App/Agents/AgentSchemas.h"

#include <QFile>

#include <mutex>

// Resources of a static library must be registered by name from outside any namespace.
static void RegisterAgentSchemaResources()
{
    Q_INIT_RESOURCE(AgentSchemas);
}

namespace velmor {

QStringList AgentSchemas::Names()
{
    return {QStringLiteral("review-context"), QStringLiteral("suggestions")};
}

std::optional<QByteArray> AgentSchemas::Text(const QString& name)
{
    static std::once_flag once;
    std::call_once(once, RegisterAgentSchemaResources);
    if (!Names().contains(name))
        return std::nullopt;
    QFile file(QStringLiteral(":/agent-schemas/") + name + QStringLiteral(".schema.json"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace velmor
