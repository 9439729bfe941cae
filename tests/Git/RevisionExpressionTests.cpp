/*
 * Feeds tables of text to RevisionExpression::Parse and compares the resulting ChangeSource, or
 * the exception and its details. Text with two or three dots between its sides becomes a range,
 * other text a commit.
 */
#include "Foundation/ArgumentException.h"
#include "Foundation/FormatException.h"
#include "Git/RevisionExpression.h"

#include "common/Printers.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

// An empty side of a range stands for HEAD, and three dots set the range's last argument to true.
// Whitespace is trimmed around the whole text but not around the dots, so "a .. b" keeps "a " and
// " b". In "a....b" the first three dots separate and the fourth stays with ".b".
TEST(RevisionExpressionTests, TextBecomesACommitOrARange)
{
    struct Row
    {
        const char* text;
        ChangeSource expected;
    };
    const Row rows[] = {
        {"main...feature", ChangeSource::Range(QStringLiteral("main"), QStringLiteral("feature"), true)},
        {"main..feature", ChangeSource::Range(QStringLiteral("main"), QStringLiteral("feature"), false)},
        {"...feature", ChangeSource::Range(QStringLiteral("HEAD"), QStringLiteral("feature"), true)},
        {"main..", ChangeSource::Range(QStringLiteral("main"), QStringLiteral("HEAD"), false)},
        {"  abc123  ", ChangeSource::Commit(QStringLiteral("abc123"))},
        {"a....b", ChangeSource::Range(QStringLiteral("a"), QStringLiteral(".b"), true)},
        {"a .. b", ChangeSource::Range(QStringLiteral("a "), QStringLiteral(" b"), false)},
        {"HEAD~2", ChangeSource::Commit(QStringLiteral("HEAD~2"))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(RevisionExpression::Parse(QString::fromLatin1(row.text)), row.expected);
    }
}

TEST(RevisionExpressionTests, TextWithoutARevisionFails)
{
    // A default-constructed QString is null, which is told apart from the blank text below.
    EXPECT_THROW(RevisionExpression::Parse(QString()), ArgumentNullException);
    try {
        RevisionExpression::Parse(QStringLiteral(" \t"));
        FAIL() << "expected ArgumentException";
    } catch (const ArgumentException& failure) {
        EXPECT_EQ(failure.ParamName(), QStringLiteral("expression"));
    }
    for (const char* text : {"..", " ... "}) {
        SCOPED_TRACE(text);
        try {
            RevisionExpression::Parse(QString::fromLatin1(text));
            FAIL() << "expected FormatException";
        } catch (const FormatException& failure) {
            // The message quotes the text as given, with its outer spaces.
            EXPECT_EQ(failure.Message(), QStringLiteral("'%1' names no revision.").arg(QLatin1String(text)));
        }
    }
}

} // namespace
} // namespace velmor
