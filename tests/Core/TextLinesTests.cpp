#include "Core/TextLines.h"

#include "common/Printers.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

struct PackCase
{
    const char* name;
    std::vector<TextLine> lines;
};

void PrintTo(const PackCase& row, std::ostream* os)
{
    *os << row.name;
}

class PackTable : public ::testing::TestWithParam<PackCase> {};

// Lines built one by one come back from their compact form exactly: by index, by
// iteration and as plain views, each made line ending in the NUL that utf16() promises.
TEST_P(PackTable, LinesComeBackAsTheyWereGiven)
{
    const std::vector<TextLine>& given = GetParam().lines;
    const TextLines packed(given);
    ASSERT_EQ(packed.size(), given.size());
    EXPECT_EQ(packed.empty(), given.empty());
    for (size_t i = 0; i < given.size(); ++i) {
        const TextLine line = packed[i];
        EXPECT_EQ(line, given[i]) << i;
        EXPECT_EQ(packed.TextOf(i), given[i].Text) << i;
        EXPECT_EQ(packed.EndingOf(i), given[i].Ending) << i;
        EXPECT_EQ(line.Text.utf16()[line.Text.size()], 0) << i;
    }
    EXPECT_EQ(std::vector<TextLine>(packed.begin(), packed.end()), given);
    EXPECT_TRUE(packed == given);
    EXPECT_TRUE(packed == TextLines(given));
    if (!given.empty()) {
        std::vector<TextLine> otherEnding = given;
        otherEnding.back().Ending = otherEnding.back().Ending == LineEnding::None ? LineEnding::LineFeed : LineEnding::None;
        EXPECT_FALSE(packed == otherEnding);
        EXPECT_FALSE(packed == TextLines(otherEnding));
        std::vector<TextLine> otherText = given;
        otherText.front().Text += u'x';
        EXPECT_FALSE(packed == otherText);
        EXPECT_FALSE(packed == TextLines(otherText));
    }
}

INSTANTIATE_TEST_SUITE_P(
    TextLines, PackTable,
    ::testing::Values(PackCase{"no lines", {}},
                      PackCase{"every ending, an empty line among them, the last without one",
                               {{"a", LineEnding::LineFeed}, {"", LineEnding::CarriageReturnLineFeed}, {"bc", LineEnding::CarriageReturn},
                                {"d", LineEnding::None}}},
                      PackCase{"lines without an ending before others, as staging can build them",
                               {{"a", LineEnding::None}, {"", LineEnding::None}, {"b", LineEnding::CarriageReturnLineFeed}}},
                      PackCase{"only empty lines", {{"", LineEnding::LineFeed}, {"", LineEnding::LineFeed}}},
                      PackCase{"one empty line without an ending", {{"", LineEnding::None}}},
                      PackCase{"texts holding line breaks and NULs of their own",
                               {{QString::fromUtf16(u"x\r\ny\0z", 6), LineEnding::CarriageReturnLineFeed}, {"\n", LineEnding::None}}}),
    [](const ::testing::TestParamInfo<PackCase>& info) {
        std::string name;
        for (const char* c = info.param.name; *c; ++c) {
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        }
        return name;
    });

} // namespace
} // namespace velmor
