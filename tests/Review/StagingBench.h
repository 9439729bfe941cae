#pragma once

#include "App/Services/FileComparer.h"
#include "Diffing/FileDiff.h"
#include "Git/GitRepository.h"
#include "common/Await.h"
#include "common/TestRepository.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

namespace velmor::test {

// A temporary repository opened through the git layer, with the reads that the staging
// tests compare byte for byte.
class StagingBench
{
public:
    StagingBench()
        : m_git(Await(GitRepository::OpenAsync(m_repository.Path(), {})))
    {
    }

    TestRepository& Repository() { return m_repository; }
    const std::shared_ptr<GitRepository>& Git() { return m_git; }

    // The listed change of the path in the source; fails the test when there is none.
    FileChange Change(const ChangeSource& source, const QString& path)
    {
        for (const FileChange& change : Await(m_git->ListChangesAsync(source, {}, {}))) {
            if (change.Path() == path)
                return change;
        }
        ADD_FAILURE() << "No change listed for " << path.toStdString();
        return {};
    }

    FileDiffPtr Diff(const FileChange& change)
    {
        return Await(FileComparer::CompareAsync(m_git, change, DiffOptions::Default(), ComparisonLimits::Unlimited(), false, {})).Diff;
    }

    QByteArray IndexBytes(const QString& path) { return Blob(QStringLiteral(":") + path); }
    QByteArray HeadBytes(const QString& path) { return Blob(QStringLiteral("HEAD:") + path); }

    QByteArray DiskBytes(const QString& path)
    {
        QFile file(m_repository.FilePath(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QByteArray Sha256(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(); }

private:
    QByteArray Blob(const QString& name)
    {
        return m_repository.TryGitIn(m_repository.Path(), {QStringLiteral("cat-file"), QStringLiteral("blob"), name}).Output;
    }

    TestRepository m_repository;
    std::shared_ptr<GitRepository> m_git;
};

} // namespace velmor::test
