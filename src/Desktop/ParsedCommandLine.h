#pragma once

#include "App/Settings/PlatformStyle.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace velmor {

// The runnable commands of `velmor`.
enum class CommandLineCommand {
    Root,
    Pr,
    Inbox,
    Merge,
    ReviewContext,
    Schema,
    Suggest,
    SkillInstall,
    SkillPrint,
};

// What the parser read: the command and the value of each argument and option, absent
// (or off, or its default) when not given. The checks of CommandLine turn it into launch
// options or an agent request.
struct ParsedCommandLine
{
    CommandLineCommand Command = CommandLineCommand::Root;

    // Recursive options, accepted by every command.
    std::optional<QString> Directory; // -C
    std::optional<PlatformStyle> UiStyle;

    // The root command.
    std::optional<QString> Revision;
    bool Staged = false; // the root's --staged

    std::optional<QString> PullRequest; // the argument of `pr`
    QStringList Files;                  // the arguments of `merge`
    QString SchemaName;                 // the argument of `schema`

    // The agent commands.
    std::optional<QString> Pr;
    bool Local = false;
    bool AgentStaged = false; // --staged of review-context and suggest
    bool SinceReview = false;
    std::optional<QString> Iterations;
    int Context = 3;
    std::optional<QString> Output;
    std::optional<QString> File;
    bool Open = false;
    std::optional<QString> SourceId;
    std::optional<QString> SourceName;
    QString Agent;
    bool Project = false;
};

} // namespace velmor
