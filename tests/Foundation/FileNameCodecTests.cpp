/*
 * Converts file names from bytes to text and back, and checks that nothing is lost even where the
 * bytes are not valid UTF-8. Each table row gives the bytes and whether some of them can't be
 * decoded.
 */
#include "Foundation/FileNameCodec.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

TEST(FileNameCodecTest, EveryNameComesBackByteForByteAndValidUtf8ReadsAsItself)
{
    const struct
    {
        const char* Case;
        QByteArray Bytes;
        bool Undecodable;
    } rows[] = {
        {"plain ASCII", "src/app.cs", false},
        {"UTF-8 letters and a character outside the basic plane", "caf\xC3\xA9/\xF0\x9F\x98\x80.txt", false},
        {"a Latin-1 byte", "caf\xE9.txt", true},
        {"two names that Qt would read alike", "caf\xE8.txt", true},
        {"a truncated sequence at the end", "name\xC3", true},
        {"an encoded surrogate", "a\xED\xA0\x80z", true},
        {"an overlong slash", "a\xC0\xAF" "b", true},
        {"a value above U+10FFFF", "\xF4\x90\x80\x80", true},
        {"a stray continuation byte between letters", "\xC3\xA9\x80\xC3\xA9", true},
    };
    for (const auto& row : rows) {
        const QString text = FileNameCodec::ToText(row.Bytes);
        EXPECT_EQ(FileNameCodec::ToBytes(text), row.Bytes) << row.Case;
        EXPECT_EQ(FileNameCodec::HasUndecodableBytes(text), row.Undecodable) << row.Case;
        if (!row.Undecodable) {
            // Only valid names can be compared with Qt's decoding, which puts a replacement
            // character where bytes are invalid.
            EXPECT_EQ(text, QString::fromUtf8(row.Bytes)) << row.Case;
        }
    }
    // Both would decode to the same text with U+FFFD in Qt, so two files could be confused.
    EXPECT_NE(FileNameCodec::ToText("caf\xE9.txt"), FileNameCodec::ToText("caf\xE8.txt"));
    EXPECT_EQ(FileNameCodec::ForDisplay(FileNameCodec::ToText("caf\xE9.txt")), QStringLiteral(u"caf\uFFFD.txt"));
}

} // namespace
} // namespace velmor
