// The bootstrap step that installs the pinned grammar package, run on a copy of the tools
// with an npm that hands out a tampered package.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

class GrammarPackageCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        const QString source = QStringLiteral(VELMOR_SOURCE_DIR);
        for (const QString& file : {QStringLiteral("tools/bootstrap.d/grammars.sh"), QStringLiteral("tools/grammars/languages.txt"),
                                    QStringLiteral("tools/grammars/select-grammars.mjs")}) {
            // QFile::copy does not create directories, so the target's parent has to exist first.
            QDir().mkpath(QFileInfo(Path(file)).absolutePath());
            ASSERT_TRUE(QFile::copy(source + QLatin1Char('/') + file, Path(file))) << file.toStdString();
        }
        // A package that says it is the pinned version but is not the published tarball.
        Write(QStringLiteral("tampered/package/package.json"), "{\"name\": \"tm-grammars\", \"version\": \"1.32.22\"}\n");
        // The -C option makes the entries start at "package/", the layout of an npm tarball, so
        // the archive differs from a real one in content and not in form.
        ASSERT_EQ(Run(QStringLiteral("tar"), {QStringLiteral("-czf"), Path(QStringLiteral("tampered.tgz")), QStringLiteral("-C"),
                                             Path(QStringLiteral("tampered")), QStringLiteral("package")}),
                  0);
        // Each call adds one line with its arguments to npm.log, which lets a test count the
        // calls. The archive is copied to the caller's current directory under the file name of
        // the pinned version.
        Write(QStringLiteral("bin/npm"), "#!/bin/sh\necho \"$*\" >> '" + Path(QStringLiteral("npm.log")).toUtf8() + "'\n"
                                         "cp '" + Path(QStringLiteral("tampered.tgz")).toUtf8() + "' ./tm-grammars-1.32.22.tgz\n");
        // A newly written file has no execute permission, and the PATH search would pass over it
        // to an npm installed on the machine.
        QFile::setPermissions(Path(QStringLiteral("bin/npm")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString Path(const QString& relative) const { return m_root.path() + QLatin1Char('/') + relative; }

    // The assertion leaves only this helper, not the calling test, and it requires the void return
    // type.
    void Write(const QString& relative, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(Path(relative)).absolutePath());
        QFile file(Path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A missing file reads as empty, so a log that was never written counts as zero calls.
    QByteArray Read(const QString& relative) const
    {
        QFile file(Path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Returns the exit code, or -1 when the program does not start, crashes or runs longer than
    // two minutes. Since -1 also differs from zero, a caller expecting a refusal should check
    // m_error as well, which is filled once the process has finished.
    int Run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The inherited PATH stays behind the bin directory, because bash, tar and the script's
        // other tools are still found there.
        environment.insert(QStringLiteral("PATH"), Path(QStringLiteral("bin")) + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(m_root.path());
        process.start(program, arguments);
        if (!process.waitForFinished(120'000))
            return -1;
        m_error = QString::fromUtf8(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QTemporaryDir m_root;
    QString m_error;
};

TEST_F(GrammarPackageCheck, APackageThatDoesNotMatchTheRecordedHashStopsTheBuildUninstalled)
{
    struct Row
    {
        const char* name;
        bool staleInstall; // an install and stamp left by a bootstrap that did not check
    };
    // Both rows share one temporary root, so what the first leaves behind is deleted before the
    // second starts.
    for (const Row row : {Row{"a fresh machine", false}, Row{"an install that was never checked", true}}) {
        SCOPED_TRACE(row.name);
        QDir(Path(QStringLiteral("third_party"))).removeRecursively();
        QFile::remove(Path(QStringLiteral("npm.log")));
        const QString package = QStringLiteral("third_party/tm-grammars/node_modules/tm-grammars");
        if (row.staleInstall) {
            Write(package + QStringLiteral("/package.json"), "{\"name\": \"tm-grammars\", \"version\": \"1.32.22\"}\n");
            // The stamp such a bootstrap wrote: the version and a digest of the selection.
            const QByteArray selection = Read(QStringLiteral("tools/grammars/select-grammars.mjs")) + Read(QStringLiteral("tools/grammars/languages.txt"));
            // The digest covers the script first and the language list second; the order matters
            // for the stamp to match. With a matching stamp in place, the run must still fail.
            Write(QStringLiteral("third_party/tm-grammars/selected/.stamp"),
                  "1.32.22 " + QCryptographicHash::hash(selection, QCryptographicHash::Sha256).toHex() + "\n");
        }

        // The file is sourced, not executed, and "set -e" ends the shell at the first failing
        // command, so a refusal inside it becomes the exit code.
        EXPECT_NE(Run(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("set -e; source '%1'").arg(Path(QStringLiteral("tools/bootstrap.d/grammars.sh")))}),
                  0);
        EXPECT_TRUE(m_error.contains(QStringLiteral(
            "bootstrap: the downloaded tm-grammars 1.32.22 package does not match the integrity hash recorded in "
            "tools/bootstrap.d/grammars.sh, so it was not installed.")))
            << m_error.toStdString();
        // Exactly one call is expected in both rows, so an existing install does not spare the
        // download.
        EXPECT_EQ(Read(QStringLiteral("npm.log")).count('\n'), 1) << "the package is fetched to be checked";
        EXPECT_FALSE(QFile::exists(Path(package + QStringLiteral("/.velmor-integrity"))));
        // In the stale row the file present is the one written above; on a fresh machine its
        // presence would mean that the tampered archive had been unpacked.
        EXPECT_EQ(QFile::exists(Path(package + QStringLiteral("/package.json"))), row.staleInstall) << "nothing was unpacked";
    }
}

} // namespace
} // namespace velmor
