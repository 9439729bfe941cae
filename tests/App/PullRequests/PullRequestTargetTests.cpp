/*
 * Checks how text typed by a user becomes a pull request target, and which text a target gives
 * back. A target carries an optional address and an optional number, and the two helpers fill one
 * and leave the other empty. Parsing runs through a table of inputs and whole expected results,
 * where std::nullopt means that the text is refused.
 */
#include "App/PullRequests/PullRequestTarget.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

// A refused text (std::nullopt) must stay distinct from a blank one, which is accepted and gives
// the current branch's target.
struct ParseCase
{
    const char* Name;
    QString Text;
    std::optional<PullRequestTarget> Expected;
};

PullRequestTarget TargetNumber(int number)
{
    return {std::nullopt, number};
}

PullRequestTarget TargetUrl(const char* url)
{
    return {QUrl(QString::fromLatin1(url)), std::nullopt};
}

TEST(PullRequestTargetTest, ParsesNumbersAddressesAndBlanks)
{
    // The limit is that of a signed 32-bit integer: 2147483647 parses, while 2147483648 is refused
    // and not wrapped round. Signs are refused even where the value would be valid, as in "+3". An
    // http or https address is kept whole, so the 7 in "pull/7" does not become the number.
    const ParseCase cases[] = {
        {"a plain number", QStringLiteral("42"), TargetNumber(42)},
        {"a number after a hash", QStringLiteral("#42"), TargetNumber(42)},
        {"a number after two hashes", QStringLiteral("##42"), TargetNumber(42)},
        {"a number with surrounding blanks", QStringLiteral("  #42\t"), TargetNumber(42)},
        {"the largest 32-bit number", QStringLiteral("2147483647"), TargetNumber(2147483647)},
        {"one past the largest 32-bit number", QStringLiteral("2147483648"), std::nullopt},
        {"a huge number", QStringLiteral("99999999999999999999"), std::nullopt},
        {"zero", QStringLiteral("0"), std::nullopt},
        {"zero after a hash", QStringLiteral("#0"), std::nullopt},
        {"a negative number", QStringLiteral("-3"), std::nullopt},
        {"a number with a plus sign", QStringLiteral("+3"), std::nullopt},
        {"digits with a space between", QStringLiteral("4 2"), std::nullopt},
        {"a hash and letters", QStringLiteral("#abc"), std::nullopt},
        {"non-ASCII digits", QStringLiteral("\u0664\u0662"), std::nullopt},
        {"an https address of an unknown host", QStringLiteral("https://code.example/owner/repo/pull/7"),
         TargetUrl("https://code.example/owner/repo/pull/7")},
        {"an http address in upper case", QStringLiteral(" HTTP://code.example/x "), TargetUrl("http://code.example/x")},
        {"an ftp address", QStringLiteral("ftp://code.example/owner/repo/pull/7"), std::nullopt},
        {"a local file path", QStringLiteral("/home/ada/pull/7"), std::nullopt},
        {"a file address", QStringLiteral("file:///home/ada/pull/7"), std::nullopt},
        {"a blank text", QStringLiteral(" \t "), PullRequestTarget::CurrentBranch()},
        {"an empty text", QString(), PullRequestTarget::CurrentBranch()},
    };
    for (const ParseCase& row : cases)
        EXPECT_EQ(PullRequestTarget::Parse(row.Text), row.Expected) << row.Name;
}

TEST(PullRequestTargetTest, TextFormNamesTheTarget)
{
    // One hash is written however many were typed, because "42", "#42" and "##42" parse to equal
    // targets.
    EXPECT_EQ(TargetNumber(42).ToString(), QStringLiteral("#42"));
    EXPECT_EQ(PullRequestTarget::CurrentBranch().ToString(), QStringLiteral("the current branch's pull request"));
    EXPECT_EQ(TargetUrl("https://code.example/o/r/pull/7").ToString(), QStringLiteral("https://code.example/o/r/pull/7"));
}

} // namespace
} // namespace velmor
