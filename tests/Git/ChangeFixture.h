#pragma once

#include "common/TestRepository.h"

#include <QByteArray>
#include <QString>

namespace velmor::test {

// A clone that holds one of every kind of change, made with git itself:
//
// base -> change (a commit) touches: a modification, an addition, a deletion, a rename
// with an edited line, a copy, a file turned into a symbolic link, a submodule bump, a
// binary file (by attribute), a file checked out with CR LF (by attribute), and files
// named with a blank, a leading "-", glob characters and non-ASCII letters.
//
// On top of "change": unstaged edits (one to a glob-named file, one deletion, one CR LF
// file), a staged edit and a staged new file, untracked files (one with a glob-like
// name), and an untracked nested repository.
class ChangeFixture
{
public:
    ChangeFixture();

    TestRepository Repository;
    QString BaseCommit;
    QString ChangeCommit;
    QString SubmoduleFirst;
    QString SubmoduleSecond;

    // Names used by the tests.
    static inline const QString Blank = QStringLiteral("with blank.txt");
    static inline const QString Leading = QStringLiteral("-leading.txt");
    static inline const QString Glob = QStringLiteral("glob[*]?.txt");
    static inline const QString GlobMatch = QStringLiteral("glob*x.txt"); // untracked; matched by Glob as a pattern
    static inline const QString NonAscii = QStringLiteral("ünïcødé.txt");
    static inline const QString Crlf = QStringLiteral("lines.crlf");

    QByteArray ReadDisk(const QString& path) const;
    // Raw bytes of a git run in the repository.
    QByteArray GitBytes(const QStringList& arguments) const;
};

// Twenty numbered lines, so that an edited line still leaves a rename above git's threshold.
QByteArray NumberedLines(const QString& prefix, int editedLine = -1);

} // namespace velmor::test
