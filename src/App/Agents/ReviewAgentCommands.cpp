#include "App/Agents/ReviewAgentCommands.h"

#include "App/Agents/AgentSchemas.h"
#include "Foundation/TextWriter.h"

namespace velmor {

int ReviewAgentCommands::Schema(const QString& name, TextWriter& output, TextWriter& error)
{
    const std::optional<QByteArray> text = AgentSchemas::Text(name);
    if (!text) {
        error.WriteLine(QStringLiteral("Unknown schema '%1'; expected one of: %2")
                            .arg(name, AgentSchemas::Names().join(QStringLiteral(", "))));
        return 1;
    }
    output.Write(QByteArrayView(*text));
    return 0;
}

} // namespace velmor
