#pragma once

#include "App/AgentRequest.h"
#include "Desktop/Program.h"

#include <QStringList>

#include <functional>

namespace velmor {

class ReviewAgentCommands;
class TextWriter;

// Runs one headless command for a review agent and returns its exit code. Everything
// meant for a person goes to standard error; the command's output goes to standard
// output or, with --output, into that file.
class AgentCommands
{
public:
    // With `Output`, what the command writes is collected and then stored in that file
    // (UTF-8, no byte-order mark) whatever the exit code, but not when a failure escapes.
    // `first` registers services ahead of the program's own (see Program::BuildServices).
    // Starts a program without waiting for it (the window that `suggest --open` opens).
    using Launcher = std::function<void(const QString& program, const QStringList& arguments)>;

    // `launch` replaces the detached start of `--open` (empty: the real one).
    static int Run(const AgentRequest& request, const ServiceRegistrations& first = {}, const Launcher& launch = {});

    // The dispatch: schema and skill need no services; the other commands run with a
    // container that is released when they end, also when they fail.
    static int Run(const AgentRequest& request, TextWriter& output, const ServiceRegistrations& first,
                   const Launcher& launch = {});

    // Prints the skill, or installs it and says where.
    static int Skill(const SkillRequest& request, TextWriter& output);

    // Reads the suggestions (the --file file, else standard input, which must not be a
    // terminal) and runs the command; with --open, opens what it delivered to in a window.
    static int Suggest(ReviewAgentCommands& commands, const SuggestRequest& request, TextWriter& output,
                       const Launcher& launch);

    // The arguments of the window that --open starts: the clone, then the pull request's
    // address, or --staged for the staged changes.
    static QStringList OpenArguments(const SuggestRequest& request, const std::optional<QString>& url);
};

} // namespace velmor
