#pragma once

#include "App/Launch/LaunchOptions.h"
#include "common/TestRepository.h"

#include <QString>

namespace velmor::test {

// A range A..B of a clone for the diff page. The text form changes
//   src/app/main.cpp (12 lines added, 3 deleted), adds src/app/util.h, deletes docs/old.md,
//   renames lib/original.txt to lib/renamed.txt and changes README.md;
// the full form adds assets/logo.png (an image changed), data/blob.bin (binary changed),
// big.txt (added, over the large-file limit of 500,000 lines) and moves a block of six
// lines (3 to 8) of src/app/source.cpp into src/app/moved.cpp (lines 1 to 6).
struct DiffPageRange
{
    enum class Form
    {
        Text,
        Full,
    };

    DiffPageRange(TestRepository& repository, Form form = Form::Full);

    QString From;
    QString To;
    QString Range() const { return From + QStringLiteral("..") + To; }
    // What `velmor -C CLONE A..B` asks the window to open.
    LaunchOptions Launch(const QString& clone) const;
};

} // namespace velmor::test
