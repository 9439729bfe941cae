/*
 * Renders the embedded review skill for a chosen agent and installs it as a file under a given
 * root. A table describes the agents; Find looks up any of them, while Installable accepts only
 * those with a skills folder. Install works out the path, prepares the folders and then writes the
 * rendered text, and Render can also be used alone for an agent that has nowhere to install to.
 */
#include "App/Agents/SkillInstaller.h"

#include "Foundation/ArgumentException.h"
#include "Foundation/AtomicFileWriter.h"
#include "Foundation/FileNameCodec.h"
#include "Foundation/IOException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <mutex>

#include <sys/stat.h>

// Resources of a static library must be registered by name from outside any namespace.
static void RegisterAgentSkillResources()
{
    Q_INIT_RESOURCE(AgentSkill);
}

namespace velmor {

namespace {

struct SkillAgent
{
    const char* Name;
    const char* SourceId;   // the default source of the agent's suggestions
    const char* SourceName;
    const char* UpdateCommand;
    const char* SkillsHome;  // the folder under a root that holds "skills"; none: no skills folder
    const char* ConfigFolder; // the folder in the home folder that shows the agent is installed
    const char* Program;      // the agent's program on the PATH
};

// The generic row has null for its last three fields, so code that reads those must get its agent
// through Installable. The names are repeated in Agents and InstallableAgents, which have to be
// kept in step with this table.
const SkillAgent KnownAgents[] = {
    {"claude", "claude-code", "Claude", "velmor skill install --agent claude", ".claude", ".claude", "claude"},
    {"codex", "codex", "Codex", "velmor skill install --agent codex", ".agents", ".codex", "codex"},
    {"generic", "review-agent", "AI review", "velmor skill print --agent generic", nullptr, nullptr, nullptr},
};

const SkillAgent* Find(const QString& agent)
{
    for (const SkillAgent& known : KnownAgents)
        if (agent == QLatin1String(known.Name))
            return &known;
    return nullptr;
}

// Throws for an unknown agent as well as for one without a skills folder, so callers can use
// SkillsHome without a null check.
const SkillAgent& Installable(const QString& agent)
{
    const SkillAgent* found = Find(agent);
    if (found == nullptr || found->SkillsHome == nullptr)
        throw ArgumentException(QStringLiteral("Only Claude Code and Codex have a skills directory."),
                                QStringLiteral("agent"));
    return *found;
}

QString EmbeddedText()
{
    static std::once_flag once;
    // Runs the registration once, even when several threads ask for the text at the same time.
    std::call_once(once, RegisterAgentSkillResources);
    QFile file(QStringLiteral(":/agent-skill/velmor-review.md"));
    if (!file.open(QIODevice::ReadOnly))
        throw IOException(QStringLiteral("The embedded review skill is missing."));
    return QString::fromUtf8(file.readAll());
}

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Makes the folders from below `root` down to `folder`; with `refuseLinks`, first checks
// that no component below the root (the file's own name included) is a symbolic link, so
// that a refused install writes nothing at all.
void PrepareFolders(const QString& root, const QStringList& parts, bool refuseLinks)
{
    if (refuseLinks) {
        QString path = root;
        for (const QString& part : parts) {
            path = QDir(path).filePath(part);
            struct stat info {};
            // lstat looks at the link itself, where stat would follow it. A component that does
            // not exist yet makes the call fail and is accepted, since it is still to be created.
            if (::lstat(FileNameCodec::ToBytes(path).constData(), &info) == 0 && S_ISLNK(info.st_mode))
                throw IOException(QStringLiteral("%1 is a symbolic link.").arg(FileNameCodec::ForDisplay(path)));
        }
    }
    QString folder = root;
    // Stops before the last part, which is the file's own name. Folders are made one level at a
    // time, each needing its parent, so the root itself must already exist.
    for (qsizetype index = 0; index + 1 < parts.size(); ++index) {
        folder = QDir(folder).filePath(parts[index]);
        // An existing entry is no error here, so a repeated install works. EEXIST is also reported
        // for a plain file of that name, which is why the type is checked next.
        if (::mkdir(FileNameCodec::ToBytes(folder).constData(), 0777) != 0 && errno != EEXIST)
            throw IOException(QStringLiteral("Could not create the folder '%1': %2.")
                                  .arg(FileNameCodec::ForDisplay(folder), SystemReason(errno)));
        struct stat info {};
        // stat follows links, so a link to a folder passes when links are not refused; anything
        // else that exists is reported as ENOTDIR.
        const int error = ::stat(FileNameCodec::ToBytes(folder).constData(), &info) != 0 ? errno
                          : S_ISDIR(info.st_mode)                                        ? 0
                                                                                         : ENOTDIR;
        if (error != 0)
            throw IOException(QStringLiteral("Could not create the folder '%1': %2.")
                                  .arg(FileNameCodec::ForDisplay(folder), SystemReason(error)));
    }
}

QStringList SkillFileParts(const SkillAgent& agent)
{
    // For "claude" this gives .claude, skills, velmor-review and SKILL.md, joined under the root
    // by PathFor and walked by PrepareFolders.
    return {QLatin1String(agent.SkillsHome), QStringLiteral("skills"), SkillInstaller::SkillName,
            QStringLiteral("SKILL.md")};
}

} // namespace

const QString SkillInstaller::SkillName = QStringLiteral("velmor-review");

QStringList SkillInstaller::Agents()
{
    return {QStringLiteral("claude"), QStringLiteral("codex"), QStringLiteral("generic")};
}

QStringList SkillInstaller::InstallableAgents()
{
    return {QStringLiteral("claude"), QStringLiteral("codex")};
}

QString SkillInstaller::Render(const QString& agent, const QString& command, const QString& version)
{
    const SkillAgent* known = Find(agent);
    if (known == nullptr)
        throw ArgumentException(QStringLiteral("Unknown agent."), QStringLiteral("agent"));

    QString text = EmbeddedText();
    // Pairs are replaced before single carriage returns; the other way round, each "\r\n" would
    // become two newlines. The front matter search below depends on plain "\n" endings.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString commandPath = command;
    commandPath.replace(QLatin1Char('\\'), QLatin1Char('/'));
    text.replace(QStringLiteral("{{velmor}}"), commandPath);
    text.replace(QStringLiteral("{{version}}"), version);
    text.replace(QStringLiteral("{{update}}"), QLatin1String(known->UpdateCommand));
    text.replace(QStringLiteral("{{sourceId}}"), QLatin1String(known->SourceId));
    text.replace(QStringLiteral("{{sourceName}}"), QLatin1String(known->SourceName));

    if (agent == QLatin1String("generic")) {
        // Without a skills folder there is no front matter to read: the text starts at
        // its heading.
        const QString closing = QStringLiteral("\n---\n");
        // Starting at index 3 steps over the three dashes that open the front matter. If no
        // closing line is found, the text is left whole.
        if (const qsizetype end = text.indexOf(closing, 3); end >= 0) {
            text = text.mid(end + closing.size());
            qsizetype start = 0;
            // Drops the blank lines between the front matter and the heading.
            while (start < text.size() && text[start] == QLatin1Char('\n'))
                ++start;
            text = text.mid(start);
        }
    }
    return text;
}

QString SkillInstaller::PathFor(const QString& agent, const QString& root)
{
    QString path = root;
    // Only builds the path; nothing is looked up or created on disk.
    for (const QString& part : SkillFileParts(Installable(agent)))
        path = QDir(path).filePath(part);
    return path;
}

bool SkillInstaller::IsAgentPresent(const QString& agent, const QString& home, const std::optional<QString>& pathValue)
{
    const SkillAgent& known = Installable(agent);
    // Either sign is enough: the configuration folder in the home folder, or an executable file of
    // the agent's name in one of the PATH folders.
    if (QFileInfo(QDir(home).filePath(QLatin1String(known.ConfigFolder))).isDir())
        return true;
    // A missing PATH value yields no folders to search, and empty entries are skipped.
    for (const QString& folder : pathValue.value_or(QString()).split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QFileInfo program(QDir(folder).filePath(QLatin1String(known.Program)));
        if (program.isFile() && program.isExecutable())
            return true;
    }
    return false;
}

QString SkillInstaller::Install(const QString& agent, const QString& root, const QString& command,
                                const QString& version, SkillRoot kind)
{
    // Comes first because it throws for an agent without a skills folder, before any folder has
    // been made. The folders must in turn exist before the file is written into them.
    const QString path = PathFor(agent, root);
    PrepareFolders(root, SkillFileParts(Installable(agent)), kind == SkillRoot::Repository);
    FileWriteOptions options;
    // Set for a repository root only, the same case in which PrepareFolders refuses links.
    options.ReplaceFinalLink = kind == SkillRoot::Repository;
    AtomicFileWriter::Write(path, Render(agent, command, version).toUtf8(), options);
    return path;
}

} // namespace velmor
