// `velmor skill print` and `velmor skill install` through the real executable, in a
// temporary home folder.

#include "VelmorRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/Printers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace velmor {
namespace {

// Missing parent folders are created first. The ASSERT needs a void function and returns only from
// this helper, so after a failed open the test is marked as failed but its caller goes on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every entry under a folder with its content (files) or link target, to show that
// nothing changed.
QStringList Inventory(const QString& folder)
{
    // Entries of a subfolder come back from the recursion relative to it and get its name in
    // front: a file b.txt holding x in folder a gives "b.txt: x", then "a/b.txt: x". Sorting by
    // name keeps two lists of an unchanged folder equal.
    QStringList entries;
    QDir dir(folder);
    // Hidden is needed to see folders such as .agents, and System to list links whose target is
    // gone.
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name)) {
        // Links are tested first because isDir follows them: a link to a folder would otherwise be
        // walked as if its content lay here.
        if (entry.isSymLink())
            entries.append(entry.fileName() + QStringLiteral(" -> ") + entry.symLinkTarget());
        else if (entry.isDir())
            for (const QString& inner : Inventory(entry.filePath()))
                entries.append(entry.fileName() + QLatin1Char('/') + inner);
        else
            entries.append(entry.fileName() + QStringLiteral(": ") + QString::fromUtf8(test::ReadFileBytes(entry.filePath())));
    }
    return entries;
}

// Only builds the expected path and does not touch the disk: root /tmp/h with .claude gives
// /tmp/h/.claude/skills/velmor-review/SKILL.md.
QString SkillFile(const QString& root, const char* skillsHome)
{
    return QDir(root).filePath(QLatin1String(skillsHome) + QStringLiteral("/skills/velmor-review/SKILL.md"));
}

TEST(VelmorSkillTest, PrintWritesExactlyTheSkillThatInstallWrites)
{
    const test::VelmorSandbox sandbox;
    // Printed before anything is installed, and kept as the expected content of the installed
    // file.
    const test::VelmorResult printed =
        sandbox.Run({QStringLiteral("skill"), QStringLiteral("print"), QStringLiteral("--agent"), QStringLiteral("claude")});
    ASSERT_EQ(printed.ExitCode, 0) << printed.Error.toStdString();
    EXPECT_EQ(printed.Error, QString());
    EXPECT_TRUE(printed.Output.startsWith("---\nname: velmor-review\n"));
    // The macro is a string literal, so the pieces join into one text with the built program's
    // full path in quotes.
    EXPECT_TRUE(printed.Output.contains("\"" VELMOR_EXECUTABLE_PATH "\" review-context --pr"));

    const test::VelmorResult installed = sandbox.Run(
        {QStringLiteral("skill"), QStringLiteral("install"), QStringLiteral("--agent"), QStringLiteral("claude")});
    ASSERT_EQ(installed.ExitCode, 0) << installed.Error.toStdString();
    const QString path = SkillFile(sandbox.Home(), ".claude");
    EXPECT_EQ(QString::fromUtf8(installed.Output),
              QStringLiteral("Installed the velmor-review skill at %1.\nIn Claude Code, ask it to review a pull request "
                             "with Velmor, or run /velmor-review.\n")
                  .arg(path));
    // Compared as bytes, so a difference in line ends or in a final newline fails too.
    EXPECT_EQ(test::ReadFileBytes(path), printed.Output);
}

// Both rounds install into the same repository, first as the working folder and then through -C,
// and must give the same path, message and text. The second round therefore writes where the first
// has already left a file.
TEST(VelmorSkillTest, AProjectInstallRunsVelmorFromThePath)
{
    const QTemporaryDir repository;
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named with -C" : "the current folder");
        // A new sandbox for each round, so that with -C the program starts in an empty folder of
        // its own and can find the repository only through the argument.
        test::VelmorSandbox run;
        QStringList arguments = {QStringLiteral("skill"), QStringLiteral("install"), QStringLiteral("--agent"),
                                 QStringLiteral("codex"), QStringLiteral("--project")};
        if (named)
            arguments << QStringLiteral("-C") << repository.path();
        else
            run.SetWorkingFolder(repository.path());
        const test::VelmorResult result = run.Run(arguments);
        ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
        const QString path = SkillFile(repository.path(), ".agents");
        EXPECT_EQ(QString::fromUtf8(result.Output),
                  QStringLiteral("Installed the velmor-review skill at %1.\nIn Codex, ask it to review a pull request "
                                 "with Velmor, or mention $velmor-review.\n")
                      .arg(path));
        const QByteArray skill = test::ReadFileBytes(path);
        // A project's skill names the bare program, where the personal one printed above carries
        // the full path of the executable.
        EXPECT_TRUE(skill.contains("\"velmor\" review-context --pr"));
        EXPECT_TRUE(skill.contains("\"id\": \"codex\", \"name\": \"Codex\""));
        EXPECT_TRUE(QDir(run.Home()).isEmpty());
    }
}

// Each round turns one component of the install path into a link, from the top folder down to the
// file itself, so a check of only the first or the last component would fail here.
TEST(VelmorSkillTest, AProjectInstallRefusesEveryLinkBelowTheRootAndWritesNothing)
{
    const char* const components[] = {".agents", ".agents/skills", ".agents/skills/velmor-review",
                                      ".agents/skills/velmor-review/SKILL.md"};
    for (const char* component : components) {
        SCOPED_TRACE(component);
        const QTemporaryDir repository;
        const QTemporaryDir elsewhere;
        const QString link = QDir(repository.path()).filePath(QLatin1String(component));
        // Everything above the link is made as real folders, so the link is the only thing to
        // refuse. For .agents/skills, .agents is a real folder and skills is the link; for .agents
        // the parent is the repository itself.
        QDir().mkpath(QFileInfo(link).path());
        const bool isFile = QFileInfo(link).fileName() == QLatin1String("SKILL.md");
        // The target has the kind that belongs at that place, a file for SKILL.md and a folder
        // otherwise, so an install that followed the link would succeed and show up as a change.
        const QString target = QDir(elsewhere.path()).filePath(isFile ? QStringLiteral("notes.md") : QStringLiteral("folder"));
        if (isFile)
            WriteFile(target, "the user's own notes\n");
        else
            QDir().mkpath(target);
        // The first argument is what the link points to, the second is where the link is made.
        ASSERT_TRUE(QFile::link(target, link));
        // Taken after the link exists, so the link is part of the expected state. Two lists are
        // needed because Inventory records a link without entering it, and so does not see the
        // target's content from the repository's side.
        const QStringList before = Inventory(elsewhere.path());
        const QStringList repositoryBefore = Inventory(repository.path());

        test::VelmorSandbox sandbox;
        sandbox.SetWorkingFolder(repository.path());
        const test::VelmorResult result = sandbox.Run({QStringLiteral("skill"), QStringLiteral("install"),
                                                       QStringLiteral("--agent"), QStringLiteral("codex"),
                                                       QStringLiteral("--project")});
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Output, QByteArray());
        // The message names the link inside the repository, not the place it leads to.
        EXPECT_EQ(result.Error, QStringLiteral("Could not install the skill: %1 is a symbolic link.\n").arg(link));
        EXPECT_EQ(Inventory(elsewhere.path()), before);
        EXPECT_EQ(Inventory(repository.path()), repositoryBefore);
    }
}

// The counterpart of the project install: in the home folder a linked .claude is accepted and
// written through.
TEST(VelmorSkillTest, APersonalInstallFollowsTheUsersLinks)
{
    const test::VelmorSandbox sandbox;
    const QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), QDir(sandbox.Home()).filePath(QStringLiteral(".claude"))));
    const test::VelmorResult result = sandbox.Run(
        {QStringLiteral("skill"), QStringLiteral("install"), QStringLiteral("--agent"), QStringLiteral("claude")});
    ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    EXPECT_TRUE(QFileInfo(QDir(elsewhere.path()).filePath(QStringLiteral("skills/velmor-review/SKILL.md"))).isFile());
    // Still a link afterwards, so the install did not put a real folder in its place.
    EXPECT_TRUE(QFileInfo(QDir(sandbox.Home()).filePath(QStringLiteral(".claude"))).isSymLink());
}

TEST(VelmorSkillTest, ASkillThatCannotBeWrittenIsReportedWithThePathAndTheReason)
{
    const test::VelmorSandbox sandbox;
    const QString path = SkillFile(sandbox.Home(), ".claude");
    WriteFile(path, "kept\n");
    // Takes the write permission from the file alone; its folder stays writable, so the refusal
    // has to come from the file's own mode. Reading stays allowed, which the last check relies on.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    const test::VelmorResult result = sandbox.Run(
        {QStringLiteral("skill"), QStringLiteral("install"), QStringLiteral("--agent"), QStringLiteral("claude")});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Output, QByteArray());
    EXPECT_TRUE(result.Error.startsWith(QLatin1String("Could not install the skill: "))) << result.Error.toStdString();
    EXPECT_TRUE(result.Error.contains(path)) << result.Error.toStdString();
    // One newline in all means that the path and the reason share a single line.
    EXPECT_EQ(result.Error.count(QLatin1Char('\n')), 1);
    EXPECT_EQ(test::ReadFileBytes(path), QByteArray("kept\n"));
}

} // namespace
} // namespace velmor
