/*
 * Joins the reason and offset into one message, such as "Invalid number at byte 7."
 */
#include "App/Agents/AgentJsonException.h"

namespace velmor {

AgentJsonException::AgentJsonException(const QString& reason, qsizetype offset)
    : FormatException(QStringLiteral("%1 at byte %2.").arg(reason).arg(offset))
    , m_offset(offset)
{
}

} // namespace velmor
