// Character references as Markdown writes them, decoded.
#include "App/Controls/Model/Markdown/MarkdownEntities.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

// There are three outcomes: a valid reference is decoded, a number that is no character (zero, a
// surrogate, or above 10FFFF) gives U+FFFD, and anything malformed or unknown comes back
// unchanged. 10FFFF and 110000 sit on either side of the upper limit, and &ngE; shows that one
// name may give two code points.
TEST(MarkdownEntitiesTest, DecodesNamesAndNumbers)
{
    const struct
    {
        const char16_t* Entity;
        const char16_t* Text;
    } cases[] = {
        {u"&amp;", u"&"},
        {u"&AElig;", u"\u00C6"},
        {u"&zwnj;", u"\u200C"},
        {u"&ngE;", u"\u2267\u0338"},
        {u"&#35;", u"#"},
        {u"&#X1F600;", u"\U0001F600"},
        {u"&#x1f600;", u"\U0001F600"},
        {u"&#0;", u"\uFFFD"},
        {u"&#xD800;", u"\uFFFD"},
        {u"&#xDFFF;", u"\uFFFD"},
        {u"&#x10FFFF;", u"\U0010FFFF"},
        {u"&#x110000;", u"\uFFFD"},
        {u"&#9999999;", u"\uFFFD"},
        {u"&bogus;", u"&bogus;"},
        {u"&AMP;", u"&"},
        {u"&amp", u"&amp"},
        {u"&#;", u"&#;"},
        {u"&#x;", u"&#x;"},
        {u"&#12a;", u"&#12a;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarkdownEntities::Decode(QString::fromUtf16(c.Entity)), QString::fromUtf16(c.Text)) << QString::fromUtf16(c.Entity).toStdString();
}

} // namespace
} // namespace velmor
