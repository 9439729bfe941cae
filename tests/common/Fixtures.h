#pragma once

#include <QByteArray>
#include <QString>

class QTemporaryDir;

namespace velmor::test {

// The folder of test data files (tests/fixtures), as CTest passes it.
QString FixturesFolder();

// The bytes of a file under tests/fixtures; fails the current test when it is missing.
QByteArray ReadFixture(const QString& relativePath);

// Writes the bytes to a file of that name in the folder and returns its path; fails the
// current test when the file cannot be written.
QString WriteTemporaryFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes);

} // namespace velmor::test
