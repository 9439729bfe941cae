/*
 * Connects the parser to the two runners. Invoke cuts the path filters off first, so the parser
 * never sees them, then registers one action for the desktop commands and one for the agent
 * commands. The definition parses and calls the matching action, which has the parse checked by
 * Build or BuildAgent and either prints the refusal or passes the result to its runner, whose
 * return value becomes the exit code.
 */
#include "Desktop/CommandLine.h"

#include "Foundation/StreamTextWriter.h"

namespace velmor {

int CommandLine::Invoke(const QStringList& arguments, DesktopRunner desktop, AgentRunner agent)
{
    const SplitArguments split = SplitPaths(arguments);
    TextWriter& error = StreamTextWriter::StandardError();

    Definition definition;
    // Captures split and error by reference, which works because the definition is used up before
    // Invoke returns.
    const auto desktopAction = [&](const ParsedCommandLine& parsed) {
        const std::variant<LaunchOptions, QString> options = Build(parsed, split.PathFilters);
        if (const QString* sentence = std::get_if<QString>(&options)) {
            error.WriteLine(*sentence);
            return 1;
        }
        return desktop(std::get<LaunchOptions>(options));
    };
    // Anything after "--" plays no part in the agent commands.
    const auto agentAction = [&](const ParsedCommandLine& parsed) {
        const std::variant<AgentRequest, QString> request = BuildAgent(parsed);
        if (const QString* sentence = std::get_if<QString>(&request)) {
            error.WriteLine(*sentence);
            return 1;
        }
        return agent(std::get<AgentRequest>(request));
    };
    for (const CommandLineCommand command : {CommandLineCommand::Root, CommandLineCommand::Pr,
                                             CommandLineCommand::Inbox, CommandLineCommand::Merge})
        definition.SetAction(command, desktopAction);
    for (const CommandLineCommand command :
         {CommandLineCommand::ReviewContext, CommandLineCommand::Schema, CommandLineCommand::Suggest,
          CommandLineCommand::SkillInstall, CommandLineCommand::SkillPrint})
        definition.SetAction(command, agentAction);
    return definition.Invoke(split.Arguments, StreamTextWriter::StandardOutput(), error);
}

CommandLine::SplitArguments CommandLine::SplitPaths(const QStringList& arguments)
{
    const qsizetype separator = arguments.indexOf(QStringLiteral("--"));
    if (separator < 0)
        return {arguments, {}};
    // For "a -- b -- c" this gives "a" and the filters "b", "--", "c".
    return {arguments.mid(0, separator), arguments.mid(separator + 1)};
}

} // namespace velmor
