/*
 * Checks how the command line for a Windows restart is built. Single arguments are quoted, the
 * repository option is turned into an absolute path, and the finished line is either returned or
 * refused. The quoting test works on strings alone. The other tests share a fixture that lays out
 * a small folder tree in a temporary directory, because the anchoring depends on whether the
 * current folder lies inside a work tree.
 */
#include "App/Platform/WindowsRestart.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

TEST(WindowsRestartTest, QuotesByTheWindowsRules)
{
    struct Case
    {
        const char* Name;
        QString Argument;
        QString Quoted;
    };
    // Backslashes matter only directly before a quote, and the closing quote that quoting adds
    // counts as one. One backslash before an inner quote becomes three: doubled, plus one to
    // escape the quote. A path ending in a backslash gets two when it holds a blank, but keeps its
    // one when it needs no quotes.
    const Case cases[] = {
        {"a plain argument stays", QStringLiteral("main..topic"), QStringLiteral("main..topic")},
        {"a blank quotes it", QStringLiteral("a b"), QStringLiteral("\"a b\"")},
        {"a tab quotes it", QStringLiteral("a\tb"), QStringLiteral("\"a\tb\"")},
        {"an empty argument is two quotes", QString(), QStringLiteral("\"\"")},
        {"a quote inside is escaped", QStringLiteral("say \"hi\""), QStringLiteral("\"say \\\"hi\\\"\"")},
        {"backslashes before a quote are doubled and one more", QStringLiteral("a\\\"b"), QStringLiteral("\"a\\\\\\\"b\"")},
        {"a trailing backslash is doubled before the closing quote", QStringLiteral("C:\\my dir\\"), QStringLiteral("\"C:\\my dir\\\\\"")},
        {"backslashes elsewhere stay", QStringLiteral("C:\\a b\\c"), QStringLiteral("\"C:\\a b\\c\"")},
        {"backslashes without a blank stay unquoted", QStringLiteral("C:\\dir\\"), QStringLiteral("C:\\dir\\")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowsRestart::Quote(c.Argument), c.Quoted) << c.Name;
}

class WindowsRestartLines : public testing::Test
{
protected:
    // Builds the tree anew for each test, as the framework constructs a fixture object per test.
    WindowsRestartLines()
    {
        QDir root(m_root.path());
        // mkpath also creates the missing parent "clone". The .git folder stays empty: its
        // presence is enough for these tests, and no git command is run here.
        root.mkpath(QStringLiteral("clone/.git"));
        root.mkpath(QStringLiteral("clone/src"));
        root.mkpath(QStringLiteral("plain"));
    }

    // Only joins the path to the temporary root; it neither creates the folder nor checks that it
    // exists.
    QString Folder(const QString& name) const { return QDir(m_root.path()).filePath(name); }

    QTemporaryDir m_root;
};

TEST_F(WindowsRestartLines, AnchorsTheRepository)
{
    const QString clone = Folder(QStringLiteral("clone"));
    const QString plain = Folder(QStringLiteral("plain"));
    struct Case
    {
        const char* Name;
        QString Current;
        QStringList Arguments;
        QStringList Anchored;
    };
    // "plain" and "clone" are siblings, so "../clone" taken from "plain" must resolve to the
    // clone's full path. The separate, "=", ":" and attached spellings all end as the two
    // arguments "-C" and path. Whatever follows keeps its order, and "--" ends the search for the
    // option.
    const Case cases[] = {
        {"no arguments inside a work tree name it", clone, {}, {QStringLiteral("-C"), clone}},
        {"no arguments in a subfolder name that folder", clone + QStringLiteral("/src"), {},
         {QStringLiteral("-C"), clone + QStringLiteral("/src")}},
        {"no arguments outside any work tree stay empty", plain, {}, {}},
        {"-C with a relative path is made absolute", plain, {QStringLiteral("-C"), QStringLiteral("../clone"), QStringLiteral("pr"), QStringLiteral("12")},
         {QStringLiteral("-C"), clone, QStringLiteral("pr"), QStringLiteral("12")}},
        {"-C=path", plain, {QStringLiteral("-C=../clone"), QStringLiteral("inbox")}, {QStringLiteral("-C"), clone, QStringLiteral("inbox")}},
        {"-C:path", plain, {QStringLiteral("-C:../clone"), QStringLiteral("inbox")}, {QStringLiteral("-C"), clone, QStringLiteral("inbox")}},
        {"-Cpath", plain, {QStringLiteral("-C../clone"), QStringLiteral("inbox")}, {QStringLiteral("-C"), clone, QStringLiteral("inbox")}},
        {"path filters stay after the anchored arguments", clone,
         {QStringLiteral("main..topic"), QStringLiteral("--"), QStringLiteral("src")},
         {QStringLiteral("-C"), clone, QStringLiteral("main..topic"), QStringLiteral("--"), QStringLiteral("src")}},
        {"a -C after \"--\" is a path filter", plain, {QStringLiteral("--"), QStringLiteral("-Cfoo")},
         {QStringLiteral("--"), QStringLiteral("-Cfoo")}},
        {"-C without a value before \"--\" leaves the list", plain, {QStringLiteral("-C"), QStringLiteral("--"), QStringLiteral("x")},
         {QStringLiteral("-C"), QStringLiteral("--"), QStringLiteral("x")}},
        {"only the first -C is rewritten", plain, {QStringLiteral("-C"), QStringLiteral("../clone"), QStringLiteral("-C"), QStringLiteral("b")},
         {QStringLiteral("-C"), clone, QStringLiteral("-C"), QStringLiteral("b")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowsRestart::AnchorRepository(c.Arguments, c.Current), c.Anchored) << c.Name;
}

TEST_F(WindowsRestartLines, KnowsAWorkTreeByItsGitEntry)
{
    EXPECT_TRUE(WindowsRestart::IsInWorkTree(Folder(QStringLiteral("clone"))));
    // "src" has no .git of its own, so the answer has to come from the folder above it.
    EXPECT_TRUE(WindowsRestart::IsInWorkTree(Folder(QStringLiteral("clone/src"))));
    EXPECT_FALSE(WindowsRestart::IsInWorkTree(Folder(QStringLiteral("plain"))));
}

TEST_F(WindowsRestartLines, RegistersNoMergeAndNoLineOf1024Characters)
{
    // Outside a work tree no "-C" is put in front, so the expected lines hold just the given
    // arguments and their length can be counted by hand.
    const QString plain = Folder(QStringLiteral("plain"));
    LaunchOptions merge;
    merge.Merge = MergeTarget::AllConflicts();
    EXPECT_EQ(WindowsRestart::CommandLineFor({QStringLiteral("merge")}, merge, plain), std::nullopt);
    // An empty line is a valid result, a start without arguments, and differs from nullopt, which
    // means that no line is given at all.
    EXPECT_EQ(WindowsRestart::CommandLineFor({}, LaunchOptions(), plain), QString());
    EXPECT_EQ(WindowsRestart::CommandLineFor({QStringLiteral("a b"), QStringLiteral("c")}, LaunchOptions(), plain),
              QStringLiteral("\"a b\" c"));
    // "inbox " is 6 characters: the rest makes the line exactly 1023 or 1024 long.
    const QString fits = QString(1017, QLatin1Char('x'));
    // 6 + 1017 = 1023 characters still pass; the extra x below makes 1024 and the whole line is
    // refused instead of being cut.
    EXPECT_EQ(WindowsRestart::CommandLineFor({QStringLiteral("inbox"), fits}, LaunchOptions(), plain)->size(), 1023);
    EXPECT_EQ(WindowsRestart::CommandLineFor({QStringLiteral("inbox"), fits + u'x'}, LaunchOptions(), plain), std::nullopt);
}

} // namespace
} // namespace velmor
