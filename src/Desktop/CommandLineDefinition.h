#pragma once

#include "Desktop/ParsedCommandLine.h"

#include <QStringList>

#include <functional>
#include <map>
#include <memory>

namespace velmor {

class TextWriter;

// Every command, argument and option of `velmor` with its names, descriptions, value
// lists and defaults, over the command-line parser. Each runnable command starts with an
// action that returns 0; the caller replaces them. Made afresh for each invocation.
class CommandLineDefinition
{
public:
    using Action = std::function<int(const ParsedCommandLine&)>;

    CommandLineDefinition();
    ~CommandLineDefinition();
    CommandLineDefinition(const CommandLineDefinition&) = delete;
    CommandLineDefinition& operator=(const CommandLineDefinition&) = delete;

    void SetAction(CommandLineCommand command, Action action);

    // Parses the arguments (those before "--") and runs the action of the command they
    // name, returning its exit code. --help and --version print to `output` and return 0.
    // An error the parser finds itself goes to `error` with the command's usage, and 1. A
    // failure that escapes the action is written to `error` after "Unhandled exception: ",
    // and 1; a cancellation ends with 1 and no text.
    int Invoke(const QStringList& arguments, TextWriter& output, TextWriter& error);

private:
    struct Symbols;

    ParsedCommandLine Parse(const QStringList& arguments);
    int Run(const ParsedCommandLine& parsed, TextWriter& error);

    std::unique_ptr<Symbols> m_symbols;
    std::map<CommandLineCommand, Action> m_actions;
};

} // namespace velmor
