#pragma once

#include "App/AgentRequest.h"
#include "Desktop/Program.h"

namespace velmor {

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
    static int Run(const AgentRequest& request, const ServiceRegistrations& first = {});

    // The dispatch: schema and skill need no services; the other commands run with a
    // container that is released when they end, also when they fail.
    static int Run(const AgentRequest& request, TextWriter& output, const ServiceRegistrations& first);

    // Prints the skill, or installs it and says where.
    static int Skill(const SkillRequest& request, TextWriter& output);
};

} // namespace velmor
