#pragma once

#include <QString>

namespace velmor {

class TextWriter;

// The logic of the headless commands that review agents run. Each operation writes only
// its document to `output` and every sentence meant for a person to `error`, and returns
// the exit code.
class ReviewAgentCommands
{
public:
    // Prints the stored JSON Schema of the document `name` exactly as stored. An unknown
    // name gets "Unknown schema 'NAME'; expected one of: review-context, suggestions"
    // and 1. Needs no services.
    static int Schema(const QString& name, TextWriter& output, TextWriter& error);
};

} // namespace velmor
