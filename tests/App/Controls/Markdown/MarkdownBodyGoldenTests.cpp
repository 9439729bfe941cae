// Golden pictures of a card's Markdown body holding every kind of block and run, light and
// dark: what the document builder makes and how the body draws it.
#include "App/Controls/Markdown/MarkdownBody.h"
#include "App/Themes/ResourceRegistry.h"
#include "gui/GoldenImage.h"
#include "gui/ThemeTestRegistry.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Some details here are easy to lose in an edit: the two spaces after "mentioned," make the hard
// break, the second ordered list starts at 3 to show that its numbers are kept, and the closing
// suggestion needs a base text to be compared with.
const QString EveryKind = QStringLiteral(
    "# Heading one\n\n"
    "## Heading two\n\n"
    "### Heading three\n\n"
    "#### Heading four\n\n"
    "Plain text with **bold**, *italic*, ~~struck~~, ==marked==, ++inserted++, ^up^ and `a code span`,\n"
    "a [link](https://x.test/a) with **[bold link](https://x.test/b)**, a [relative one](docs/a.md),\n"
    "![an image](https://x.test/i.png), @octo and @cat mentioned,  \n"
    "a hard break, *italic with `code` inside* and **bold *and italic***.\n\n"
    "> A quote with *emphasis*\n>\n> > and a nested quote\n\n"
    "- a bullet\n- [x] a done task\n- [ ] an open task\n  1. nested one\n  2. nested **two**\n\n"
    "3. three\n4. four\n\n"
    "```cpp\nint main()\n{\n    return 0; // code\n}\n```\n\n"
    "| name | value |\n|---|---:|\n| **a** | 1 |\n| b | `2` |\n\n"
    "---\n\n"
    "```suggestion\nint kept = 2;\nint added = 3;\n```\n");

class MarkdownBodyGoldenTest : public testing::TestWithParam<ThemePreference>
{
};

TEST_P(MarkdownBodyGoldenTest, EveryKindOfBlockAndRunMatchesItsGolden)
{
    constexpr int Width = 480;
    // The platform style is fixed to Windows, so the pictures do not depend on the system the
    // tests run on for it.
    const std::unique_ptr<ResourceRegistry> registry = test::RegistryFor(PlatformStyle::Windows, GetParam());
    // Only octo resolves, so the picture holds both a mention with a display name and one without.
    const MarkdownBody::MentionResolverFunction resolver = [](const QString& login) {
        return login == u"octo" ? std::optional<QString>(QStringLiteral("Octo Cat")) : std::nullopt;
    };
    // The base differs from the first suggested line, so there is a line to draw as removed beside
    // the two added ones.
    MarkdownBody body(*registry, EveryKind, resolver, QStringLiteral("int kept = 1;"));
    // The height comes from the body itself, so the picture ends where the text does.
    body.resize(Width, body.heightForWidth(Width));

    const QString name = GetParam() == ThemePreference::Dark ? QStringLiteral("windows-dark-markdown") : QStringLiteral("windows-light-markdown");
    const test::GoldenComparison comparison = test::GoldenImage::Compare(body.grab().toImage(), name);
    EXPECT_TRUE(comparison.Matches) << comparison.Message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Themes, MarkdownBodyGoldenTest, testing::Values(ThemePreference::Light, ThemePreference::Dark),
                         [](const testing::TestParamInfo<ThemePreference>& info) {
                             // The test name suffix, which also keeps the two instances apart in
                             // the results.
                             return info.param == ThemePreference::Dark ? std::string("Dark") : std::string("Light");
                         });

} // namespace
} // namespace velmor
