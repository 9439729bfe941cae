/*
 * Locates, reads and writes test data files. Failures are reported as non-fatal GoogleTest
 * failures, so the caller carries on with empty bytes or with the path.
 */
#include "common/Fixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor::test {

QString FixturesFolder()
{
    const QByteArray fromEnvironment = qgetenv("VELMOR_TEST_FIXTURES");
    // An unset variable and an empty one both fall back to the source folder fixed at compile
    // time.
    return fromEnvironment.isEmpty() ? QStringLiteral(VELMOR_SOURCE_DIR "/tests/fixtures") : QString::fromLocal8Bit(fromEnvironment);
}

QByteArray ReadFixture(const QString& relativePath)
{
    QFile file(FixturesFolder() + QLatin1Char('/') + relativePath);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "Missing fixture " << relativePath.toStdString();
        return {};
    }
    return file.readAll();
}

QString WriteTemporaryFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    // A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "Cannot write " << path.toStdString();
    return path;
}

} // namespace velmor::test
