/*
 * Exercises SkillInstaller from the text it renders to the file it writes and the way it detects
 * an agent. Render supplies the text that Install writes as UTF-8, so the second test compares the
 * file's bytes with a fresh Render of the same arguments. The agent generic can be rendered but
 * has no place on disk: PathFor, Install and IsAgentPresent throw ArgumentException for it. File
 * work happens in temporary folders that go away with the test.
 */
#include "App/Agents/SkillInstaller.h"

#include "Foundation/ArgumentException.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "common/Printers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace velmor {
namespace {

// Picks the lines that run one of three subcommands. A line holding two of the markers is added
// once, so the caller counts lines, not matches. The blanks around suggest and schema keep longer
// words such as suggestions from matching.
QStringList CommandLines(const QString& text)
{
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.contains(QLatin1String(" review-context")) || line.contains(QLatin1String(" suggest "))
            || line.contains(QLatin1String(" schema ")))
            lines.append(line);
    return lines;
}

TEST(SkillInstallerTest, RendersTheSkillForEachAgent)
{
    // Start is matched from the first character: claude and codex open with front matter, while
    // generic opens with a heading and the version given to Render. Update for generic names print
    // instead of install, in step with Install refusing that agent.
    const struct
    {
        const char* Agent;
        const char* Start;
        const char* Source;
        const char* Update;
    } rows[] = {
        {"claude", "---\nname: velmor-review\ndescription: Review a pull request,",
         R"("source": { "id": "claude-code", "name": "Claude" })", "Update with: velmor skill install --agent claude -->"},
        {"codex", "---\nname: velmor-review\n", R"("source": { "id": "codex", "name": "Codex" })",
         "Update with: velmor skill install --agent codex -->"},
        {"generic", "# Review a pull request into Velmor\n<!-- Installed by velmor 2.3.1+abc. ",
         R"("source": { "id": "review-agent", "name": "AI review" })",
         "Update with: velmor skill print --agent generic -->"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Agent);
        // Backslashes and a blank in a folder name make this the hard case: unquoted, a shell
        // would split the path at the blank.
        const QString text = SkillInstaller::Render(QLatin1String(row.Agent), QStringLiteral("C:\\Tools\\My Velmor\\velmor.exe"),
                                                    QStringLiteral("2.3.1+abc"));
        EXPECT_TRUE(text.startsWith(QLatin1String(row.Start))) << text.left(120).toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(row.Source)));
        EXPECT_TRUE(text.contains(QLatin1String(row.Update)));
        EXPECT_FALSE(text.contains(QLatin1String("{{")));
        EXPECT_FALSE(text.contains(QLatin1Char('\r')));
        // Both sides are booleans: a name field at the start of a line must be there for claude
        // and codex, and absent for generic.
        EXPECT_EQ(text.contains(QLatin1String("\nname: ")) || text.startsWith(QLatin1String("name: ")),
                  QLatin1String(row.Agent) != QLatin1String("generic"));
        // Six command lines, each running the given program in double quotes, with slashes.
        const QStringList commands = CommandLines(text);
        EXPECT_EQ(commands.size(), 6) << commands.join(QLatin1Char('\n')).toStdString();
        for (const QString& command : commands)
            EXPECT_TRUE(command.contains(QLatin1String("\"C:/Tools/My Velmor/velmor.exe\" "))) << command.toStdString();
    }
    // Agent names match with letter case, so Claude is unknown although claude is a row above.
    EXPECT_THROW(SkillInstaller::Render(QStringLiteral("Claude"), QStringLiteral("velmor"), QStringLiteral("1")),
                 ArgumentException);
}

TEST(SkillInstallerTest, InstallsTwiceToTheSameBytesWithoutMarkOrCarriageReturns)
{
    const QTemporaryDir root;
    const QString path = SkillInstaller::Install(QStringLiteral("codex"), root.path(), QStringLiteral("velmor"),
                                                 QStringLiteral("unknown"));
    EXPECT_EQ(path, QDir(root.path()).filePath(QStringLiteral(".agents/skills/velmor-review/SKILL.md")));
    // The second run meets the file left by the first and has to replace it, neither failing nor
    // appending.
    EXPECT_EQ(SkillInstaller::Install(QStringLiteral("codex"), root.path(), QStringLiteral("velmor"),
                                      QStringLiteral("unknown")),
              path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes, SkillInstaller::Render(QStringLiteral("codex"), QStringLiteral("velmor"), QStringLiteral("unknown")).toUtf8());
    // A byte order mark would put three bytes ahead of the opening --- line.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_THROW(SkillInstaller::PathFor(QStringLiteral("generic"), root.path()), ArgumentException);
    EXPECT_THROW(SkillInstaller::Install(QStringLiteral("generic"), root.path(), QStringLiteral("velmor"), QStringLiteral("1")),
                 ArgumentException);
}

TEST(SkillInstallerTest, AnAgentIsPresentByItsFolderOrAnExecutableOnThePath)
{
    const QTemporaryDir home;
    const QTemporaryDir bin;
    // The mode is set by chmod after the file is made, so it is exact whatever the umask is.
    const auto makeFile = [&](const QString& name, unsigned mode) {
        const QString path = QDir(bin.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        ::chmod(QFile::encodeName(path).constData(), mode);
    };
    makeFile(QStringLiteral("codex"), 0755);
    makeFile(QStringLiteral("claude.bat"), 0755);
    QDir(bin.path()).mkdir(QStringLiteral("claude.d"));
    // Empty entries and a folder that does not exist surround the real one; the search has to get
    // past them and still reach bin.
    const QString path = QStringLiteral("::") + bin.path() + QStringLiteral("::/nowhere:");

    EXPECT_TRUE(SkillInstaller::IsAgentPresent(QStringLiteral("codex"), home.path(), path));
    // claude.bat and the folder claude.d carry the agent's name plus a suffix, and neither counts
    // as the program.
    EXPECT_FALSE(SkillInstaller::IsAgentPresent(QStringLiteral("claude"), home.path(), path));
    EXPECT_FALSE(SkillInstaller::IsAgentPresent(QStringLiteral("codex"), home.path(), std::nullopt));
    // Now the name is right but no execute bit is set, so the file still does not count.
    makeFile(QStringLiteral("claude"), 0644);
    EXPECT_FALSE(SkillInstaller::IsAgentPresent(QStringLiteral("claude"), home.path(), path));
    QDir(home.path()).mkdir(QStringLiteral(".claude"));
    EXPECT_TRUE(SkillInstaller::IsAgentPresent(QStringLiteral("claude"), home.path(), std::nullopt));
    EXPECT_THROW(SkillInstaller::IsAgentPresent(QStringLiteral("generic"), home.path(), path), ArgumentException);
}

} // namespace
} // namespace velmor
