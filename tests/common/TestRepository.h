#pragma once

#include "common/ScopedEnvironment.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace velmor::test {

// The outcome of a git run made by a test.
struct GitRun
{
    int ExitCode = 0;
    QByteArray Output;
    QString Error;
};

// A temporary git repository for tests, on branch "main" and without commits.
//
// While it lives, the test process runs git as a fixed, isolated user: HOME points at a
// temporary folder (with a small global configuration: identity, default branch, no
// automatic gc), the system configuration is ignored, the repository-selecting variables
// are removed, and author and committer are "Ada Tester <ada@example.com>" with the date
// 2026-01-01T10:00:00+01:00. Commits made through `Commit` get dates one minute apart, so
// that their order is stable. Everything is removed when it is destroyed.
//
// The synchronous helpers are for setting up fixtures only; they fail the current test
// when git fails.
class TestRepository
{
public:
    TestRepository();
    ~TestRepository();
    TestRepository(const TestRepository&) = delete;
    TestRepository& operator=(const TestRepository&) = delete;

    // The working tree (a full path without a trailing separator).
    const QString& Path() const { return m_path; }
    // The temporary folder that holds the repository, HOME and any other fixture folder.
    QString Root() const { return m_rootPath; }
    QString Home() const;
    // The user's global configuration file ($HOME/.gitconfig).
    QString GlobalConfigPath() const;
    // A full path inside the working tree.
    QString FilePath(const QString& relativePath) const;

    // Writes a file of the working tree, creating its folders.
    void WriteFile(const QString& relativePath, const QByteArray& content) const;
    // Stages everything and commits; returns the full commit id.
    QString Commit(const QString& message);
    // Writes one file and commits everything.
    QString CommitFile(const QString& relativePath, const QByteArray& content, const QString& message);

    // Runs git in the working tree; returns standard output without surrounding white space.
    QString Git(const QStringList& arguments, const QByteArray& input = {}) const;
    // Runs git in any folder; fails the test on a non-zero exit code.
    QString GitIn(const QString& folder, const QStringList& arguments, const QByteArray& input = {}) const;
    // Runs git in any folder and hands back the outcome whatever the exit code.
    GitRun TryGitIn(const QString& folder, const QStringList& arguments, const QByteArray& input = {}) const;

    // Creates (or reuses) a folder under Root() and returns its full path.
    QString CreateFolder(const QString& name) const;
    // A new empty repository in a folder under Root(); returns its path.
    QString CreateRepository(const QString& name, const QStringList& initOptions = {}) const;
    // A new repository under Root() whose remote "origin" has the hosted address `hostedUrl`
    // but reaches this repository through git's url.<base>.insteadOf, with `commit`
    // fetched from it; returns its path.
    QString CreateHostedClone(const QString& name, const QString& hostedUrl, const QString& commit) const;

    // Writes an executable shell script, creating its folders.
    static void WriteScript(const QString& path, const QByteArray& script);

private:
    QTemporaryDir m_root;
    QString m_rootPath; // canonical, as git prints paths
    QString m_path;
    ScopedEnvironment m_environment;
    int m_commitCount = 0;
};

} // namespace velmor::test
