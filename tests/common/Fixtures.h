#pragma once

#include <QByteArray>
#include <QString>

namespace velmor::test {

// The folder of test data files (tests/fixtures), as CTest passes it.
QString FixturesFolder();

// The bytes of a file under tests/fixtures; fails the current test when it is missing.
QByteArray ReadFixture(const QString& relativePath);

} // namespace velmor::test
