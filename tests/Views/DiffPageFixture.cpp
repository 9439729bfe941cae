/*
 * Builds two commits, A and B, whose differences are known line by line, and turns them into
 * options for opening a window. The constructor writes and commits the files of A, then edits,
 * deletes and renames them and commits B, keeping both ids in From and To. The full form adds its
 * files in both halves, so the text form is a subset of it. Launch only passes the ids on, so the
 * clone it is given must contain both commits.
 */
#include "DiffPageFixture.h"

#include "App/Controls/Diff/ImageTestSupport.h"

namespace velmor::test {

namespace {

// Covers from up to but not including to, and fills every %1 in the format: "int old_%1 = %1;"
// with 0 and 3 gives old_0 to old_2. Equal bounds give an empty text.
QByteArray Lines(const QString& format, int from, int to)
{
    QByteArray text;
    for (int line = from; line < to; ++line)
        text += format.arg(line).toUtf8() + '\n';
    return text;
}

// Six lines that appear nowhere else, so that move detection pairs them up.
QByteArray MovedBlock()
{
    return "static int moved_alpha = 1;\nstatic int moved_beta = 2;\nstatic int moved_gamma = 3;\n"
           "static int moved_delta = 4;\nstatic int moved_epsilon = 5;\nstatic int moved_zeta = 6;\n";
}

} // namespace

DiffPageRange::DiffPageRange(TestRepository& repository, Form form)
{
    const bool full = form == Form::Full;
    const QByteArray head = Lines(QStringLiteral("int head_%1 = %1;"), 0, 10);
    const QByteArray tail = Lines(QStringLiteral("int tail_%1 = %1;"), 0, 10);
    // The three old lines sit between a head and a tail that B repeats unchanged, so the twelve
    // new lines replace them in one place.
    repository.WriteFile(QStringLiteral("src/app/main.cpp"), head + Lines(QStringLiteral("int old_%1 = %1;"), 0, 3) + tail);
    repository.WriteFile(QStringLiteral("docs/old.md"), "# Old\n\nGone in B.\n");
    repository.WriteFile(QStringLiteral("lib/original.txt"), Lines(QStringLiteral("original line %1"), 0, 20));
    repository.WriteFile(QStringLiteral("README.md"), "# Fixture\n\nA range for the diff page.\n");
    if (full) {
        repository.WriteFile(QStringLiteral("assets/logo.png"), Png(QSize(8, 8), QColor(200, 40, 40)));
        // The length is given because a plain string would end at the first zero byte: 3 + 1 + 3 +
        // 1 + 3 makes 11.
        repository.WriteFile(QStringLiteral("data/blob.bin"), QByteArray("bin\0ary\0one", 11));
        repository.WriteFile(QStringLiteral("src/app/source.cpp"), "// source\nint keep_one = 1;\nint keep_two = 2;\n" + MovedBlock() + "int after = 3;\n");
    }
    From = repository.Commit(QStringLiteral("A"));

    repository.WriteFile(QStringLiteral("src/app/main.cpp"), head + Lines(QStringLiteral("int new_%1 = %1;"), 0, 12) + tail);
    repository.WriteFile(QStringLiteral("src/app/util.h"), "#pragma once\n\nint Util();\n");
    repository.Git({QStringLiteral("rm"), QStringLiteral("-q"), QStringLiteral("docs/old.md")});
    // The content stays the same byte for byte, so git can recognise the rename.
    repository.Git({QStringLiteral("mv"), QStringLiteral("lib/original.txt"), QStringLiteral("lib/renamed.txt")});
    repository.WriteFile(QStringLiteral("README.md"), "# Fixture\n\nA range for the diff page, changed.\n");
    if (full) {
        repository.WriteFile(QStringLiteral("src/app/source.cpp"), "// source\nint keep_one = 1;\nint keep_two = 2;\nint after = 3;\n");
        repository.WriteFile(QStringLiteral("src/app/moved.cpp"), "// moved here\n" + MovedBlock());
        repository.WriteFile(QStringLiteral("assets/logo.png"), Png(QSize(8, 8), QColor(40, 40, 200)));
        repository.WriteFile(QStringLiteral("data/blob.bin"), QByteArray("bin\0ary\0two", 11));
        repository.WriteFile(QStringLiteral("big.txt"), QByteArray("x\n").repeated(500'001));
    }
    To = repository.Commit(QStringLiteral("B"));
}

LaunchOptions DiffPageRange::Launch(const QString& clone) const
{
    LaunchOptions launch;
    launch.RepositoryPath = clone;
    launch.RepositoryRequested = true;
    launch.Source = ChangeSource::Range(From, To);
    return launch;
}

} // namespace velmor::test
