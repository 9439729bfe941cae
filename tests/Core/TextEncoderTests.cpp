#include "Core/TextDecoder.h"
#include "Core/TextEncoder.h"
#include "Foundation/ArgumentException.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

TEST(TextEncoder, WritesTheMarkOnlyWhenTheTemplateHadOne)
{
    const TextDocumentPtr withMark = TextDecoder::Decode("\xEF\xBB\xBFx\n");
    const TextDocumentPtr withoutMark = TextDecoder::Decode("x\n");
    EXPECT_EQ(TextEncoder::Encode(withMark->Lines(), withMark), QByteArray("\xEF\xBB\xBFx\n"));
    EXPECT_EQ(TextEncoder::Encode(withMark->Lines(), withoutMark), QByteArray("x\n"));
}

TEST(TextEncoder, DocumentsWithoutEncodingWriteUtf8WithoutAMark)
{
    const std::vector<TextLine> lines = {{QString::fromUtf8("\xC3\xA9"), LineEnding::LineFeed}};
    EXPECT_EQ(TextEncoder::Encode(lines, TextDocument::Empty()), QByteArray("\xC3\xA9\n"));
}

TEST(TextEncoder, Latin1WritesQuestionMarksForWhatItCannotHold)
{
    const TextDocumentPtr latin1 = TextDecoder::Decode("\xE9\n");
    ASSERT_TRUE(latin1->IsLatin1Fallback());
    const std::vector<TextLine> lines = {{QString::fromUtf8("\xE2\x82\xAC\xC3\xA9"), LineEnding::None}};
    EXPECT_EQ(TextEncoder::Encode(lines, latin1), QByteArray("?\xE9"));
}

TEST(TextEncoder, RefusesBinaryAndAbsentTemplates)
{
    try {
        TextEncoder::Encode(std::vector<TextLine>{}, TextDocument::Binary(10));
        FAIL() << "encoding against a binary document must fail";
    } catch (const ArgumentException& failure) {
        EXPECT_EQ(failure.Message(), QStringLiteral("Binary content has no lines to encode."));
        EXPECT_EQ(failure.ParamName(), QStringLiteral("like"));
    }
    EXPECT_THROW(TextEncoder::Encode(std::vector<TextLine>{}, nullptr), ArgumentNullException);
}

TEST(TextEncoder, TerminatorsMatchTheirEndings)
{
    EXPECT_EQ(TextEncoder::Terminator(LineEnding::None), QString());
    EXPECT_EQ(TextEncoder::Terminator(LineEnding::LineFeed), QStringLiteral("\n"));
    EXPECT_EQ(TextEncoder::Terminator(LineEnding::CarriageReturnLineFeed), QStringLiteral("\r\n"));
    EXPECT_EQ(TextEncoder::Terminator(LineEnding::CarriageReturn), QStringLiteral("\r"));
    EXPECT_EQ(TextEncoder::Terminator(static_cast<LineEnding>(9)), QString());
}

} // namespace
} // namespace velmor
