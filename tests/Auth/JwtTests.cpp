/*
 * Fixes which texts count as a JSON Web Token and which payloads yield an expiry, using tables of
 * tokens. Well-formed payloads go through TokenWithJson, which encodes them and passes them on to
 * TokenWithPayload; payloads with a deliberate encoding fault or special form go to
 * TokenWithPayload directly. The header and signature stay the same throughout, so only the
 * payload decides a built token's result.
 */
#include "Auth/AccessToken.h"
#include "Auth/Jwt.h"

#include "common/Printers.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

// A token with a fixed header and signature around `payload`, a Base64url text.
QString TokenWithPayload(const char* payload)
{
    return QStringLiteral("eyJhbGciOiJub25lIn0.%1.c2ln").arg(QString::fromLatin1(payload));
}

// A token whose payload is `json`, Base64url-encoded without padding.
QString TokenWithJson(const char* json)
{
    const QByteArray payload = QByteArray(json).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return TokenWithPayload(payload.constData());
}

TEST(JwtTests, LooksNeedsTheHeaderStartAndExactlyTwoDots)
{
    struct Row
    {
        const char* text;
        bool looks;
    };
    // Only the start and the dots matter, so "eyJ.." passes with nothing between its dots. The
    // start is compared with its letter case, and the count must be exact: eyJa.b has one dot and
    // eyJa.b.c.d has three.
    const Row rows[] = {
        {"eyJ..", true},
        {"eyJhbGciOiJub25lIn0.e30.c2ln", true},
        {"eyJ", false},
        {"ey..", false},
        {"EYJa.b.c", false},
        {"eyJa.b", false},
        {"eyJa.b.c.d", false},
        {"ghp_abc.def.ghi", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Jwt::Looks(QString::fromLatin1(row.text)), row.looks);
    }
}

TEST(JwtTests, ExpiresOnReadsAWholeExpClaimAndNothingElse)
{
    struct Row
    {
        const char* name;
        QString token;
        const char* expiry; // none when null
    };
    // The limits come in pairs one second apart: 253402300799 is still in the year 9999,
    // 253402300800 is not. 18446744073709551615 is the largest unsigned 64-bit number; converted
    // to a signed one it would become -1 and pass for a moment just before 1970. 1.8e9 is a whole
    // number in value, but its written form rules it out. The two alphabet rows differ in _
    // against / at the same place, besides the padding.
    const Row rows[] = {
        {"Base64url without padding", TokenWithJson(R"({"sub":"me","exp":1800000000})"), "2027-01-15 08:00:00Z"},
        {"Base64url with padding and the URL alphabet", TokenWithPayload("eyJleHAiOjE4MDAwMDAwMDAsIm4iOiI_Pn4ifQ=="),
         "2027-01-15 08:00:00Z"},
        {"The last second of the year 9999", TokenWithJson(R"({"exp":253402300799})"), "9999-12-31 23:59:59Z"},
        {"The first second of the year 1", TokenWithJson(R"({"exp":-62135596800})"), "0001-01-01 00:00:00Z"},
        {"After the year 9999", TokenWithJson(R"({"exp":253402300800})"), nullptr},
        {"Before the year 1", TokenWithJson(R"({"exp":-62135596801})"), nullptr},
        {"Beyond 64 bits", TokenWithJson(R"({"exp":18446744073709551616})"), nullptr},
        {"An unsigned number beyond the signed range", TokenWithJson(R"({"exp":18446744073709551615})"), nullptr},
        {"A string", TokenWithJson(R"({"exp":"1800000000"})"), nullptr},
        {"A fraction", TokenWithJson(R"({"exp":1800000000.5})"), nullptr},
        {"An exponent form", TokenWithJson(R"({"exp":1.8e9})"), nullptr},
        {"No exp", TokenWithJson(R"({"sub":"me"})"), nullptr},
        {"A payload that is not an object", TokenWithJson(R"([1800000000])"), nullptr},
        {"A payload that is not JSON", TokenWithJson(R"({"exp":)"), nullptr},
        {"A payload in the standard alphabet", TokenWithPayload("eyJleHAiOjE4MDAwMDAwMDAsIm4iOiI/Pn4ifQ"), nullptr},
        {"A payload that is not Base64", TokenWithPayload("e!J9"), nullptr},
        {"A payload with a letter outside ASCII", TokenWithPayload("eyJleHAiOjE4MDAwMDAwMDB9\u00e9"), nullptr},
        {"Not a token at all", QStringLiteral("ghp_1234567890"), nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<TimePoint> expiry = Jwt::ExpiresOn(row.token);
        // A null text means that no expiry is expected; the row ends here, before the optional
        // would be read.
        if (!row.expiry) {
            EXPECT_EQ(expiry, std::nullopt);
            continue;
        }
        ASSERT_TRUE(expiry);
        EXPECT_EQ(UniversalSortableText(*expiry), QString::fromLatin1(row.expiry));
        // exp counts seconds in UTC, so the resulting time must carry no zone offset.
        EXPECT_EQ(expiry->OffsetMinutes(), 0);
    }
}

} // namespace
} // namespace velmor
