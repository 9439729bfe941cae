#pragma once

#include "Foundation/FormatException.h"

namespace velmor {

// A text that the agent JSON reader cannot take: malformed JSON, a value of the wrong
// type, a number out of range, nesting too deep. The message names the fault and ends
// with its byte offset in the UTF-8 text.
class AgentJsonException : public FormatException
{
public:
    AgentJsonException(const QString& reason, qsizetype offset);

    qsizetype Offset() const { return m_offset; }

private:
    qsizetype m_offset;
};

} // namespace velmor
