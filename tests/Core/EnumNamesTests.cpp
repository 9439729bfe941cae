/*
 * Checks how enum values turn into text and back, and how RecordText writes the members of a
 * record.
 */
#include "Core/LineEnding.h"
#include "Foundation/EnumNames.h"
#include "Foundation/RecordText.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

TEST(EnumNames, NamesAndNumbersReadBack)
{
    EXPECT_EQ(EnumName(LineEnding::CarriageReturnLineFeed), QStringLiteral("CarriageReturnLineFeed"));
    // A value without a name is written as its number.
    EXPECT_EQ(EnumName(static_cast<LineEnding>(42)), QStringLiteral("42"));
    EXPECT_EQ(TryParseEnum<LineEnding>("LineFeed"), LineEnding::LineFeed);
    // Numbers are read too, provided a member has that value: 3 is CarriageReturn, while 7 belongs
    // to none and gives nullopt.
    EXPECT_EQ(TryParseEnum<LineEnding>("3"), LineEnding::CarriageReturn);
    EXPECT_EQ(TryParseEnum<LineEnding>("7"), std::nullopt);
    EXPECT_EQ(TryParseEnum<LineEnding>("linefeed"), std::nullopt);
    EXPECT_EQ(TryParseEnumIgnoringCase<LineEnding>("linefeed"), LineEnding::LineFeed);
}

TEST(RecordText, FormatsEachKindOfMember)
{
    const std::optional<int> absent;
    const std::vector<int> list = {1, 2};
    // None is an enum name and is printed, unlike the absent optional, which leaves nothing after
    // its equals sign.
    EXPECT_EQ(RecordText("Sample")
                  .Add("Flag", true)
                  .Add("Ending", LineEnding::None)
                  .Add("Count", 12)
                  .Add("Name", QStringLiteral("x y"))
                  .Add("Missing", absent)
                  .Add("Items", list)
                  .Text(),
              QStringLiteral("Sample { Flag = True, Ending = None, Count = 12, Name = x y, Missing = , Items = [1, 2] }"));
    EXPECT_EQ(RecordText("Nothing").Text(), QStringLiteral("Nothing { }"));
}

} // namespace
} // namespace velmor
