#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace velmor {

// Whose folder a skill is installed under. A repository is outside input: a clone may
// carry symbolic links that would send the write anywhere, so none is followed there.
enum class SkillRoot {
    Personal,   // the user's home folder: links are the user's own and are followed
    Repository, // a clone: a link at any component below the root refuses the install
};

// The review skill: one embedded Markdown text filled in for an agent, printed or written
// where Claude Code or Codex looks for skills.
class SkillInstaller
{
public:
    static const QString SkillName; // "velmor-review"

    // "claude", "codex", "generic": the agents the skill can be printed for.
    static QStringList Agents();
    // "claude", "codex": the agents that have a skills folder.
    static QStringList InstallableAgents();

    // The skill text for the agent, with `command` (backslashes turned into slashes) at
    // the start of every command line. The generic text has no front matter. Fails with
    // ArgumentException "Unknown agent." for any other agent.
    static QString Render(const QString& agent, const QString& command, const QString& version);

    // The skill file under `root`: ".claude/skills/velmor-review/SKILL.md" or
    // ".agents/skills/velmor-review/SKILL.md". Fails with ArgumentException for an agent
    // without a skills folder.
    static QString PathFor(const QString& agent, const QString& root);

    // Whether the agent is installed: its folder in the home folder, or its program as an
    // executable file in a folder of `pathValue` (the PATH, split at ":").
    static bool IsAgentPresent(const QString& agent, const QString& home, const std::optional<QString>& pathValue);

    // Writes the rendered skill (UTF-8, no byte-order mark) through a temporary file
    // renamed over the target, making the folders it needs, and returns the file's path.
    // Fails with IOException: "PATH is a symbolic link." for a link below a repository
    // root (nothing is written), or the folder or file that could not be made and why.
    static QString Install(const QString& agent, const QString& root, const QString& command, const QString& version,
                           SkillRoot kind = SkillRoot::Personal);
};

} // namespace velmor
