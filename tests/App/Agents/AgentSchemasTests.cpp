/*
 * Pins the two stored schema texts to their fixtures, their exact sizes and one layout rule. Each
 * text is looked up by name, compared byte for byte, then parsed and laid out again by LayOut,
 * which must reproduce the stored text. The ids inside the schema are checked against the
 * constants the document classes expose, so the two cannot drift apart.
 */
#include "App/Agents/AgentSchemas.h"
#include "App/Agents/ReviewContextTexts.h"
#include "App/Agents/SuggestionsDocument.h"

#include "common/Fixtures.h"
#include "common/Printers.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace velmor {
namespace {

using OrderedJson = nlohmann::ordered_json;

// The one layout rule of both schema texts: an object that holds another object spans
// several lines, every other object and every array stands on one line; the comments'
// "properties" object is the single exception and stands on one line.
std::string LayOut(const OrderedJson& value, int depth, bool oneLine)
{
    // Arrays pass oneLine down, so objects inside them stay on the same line too, however deep
    // they go.
    if (value.is_array()) {
        std::string text = "[";
        for (size_t i = 0; i < value.size(); ++i)
            text += (i ? ", " : "") + LayOut(value[i], depth, true);
        return text + "]";
    }
    if (!value.is_object())
        return value.dump();
    // Looks at direct members only, and an array of objects does not count as an object. So
    // {"enum": ["a"]} becomes { "enum": ["a"] } on one line.
    const bool holdsObject = std::any_of(value.begin(), value.end(), [](const OrderedJson& member) { return member.is_object(); });
    if (oneLine || !holdsObject) {
        std::string text = "{ ";
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            text += (first ? "" : ", ") + OrderedJson(key).dump() + ": " + LayOut(member, depth, true);
            first = false;
        }
        return text + " }";
    }
    // Members stand one level deeper than the braces: at depth 0 they get two spaces and the
    // closing brace gets none.
    const std::string indent(2 * (depth + 1), ' ');
    std::string text = "{\n";
    bool first = true;
    for (const auto& [key, member] : value.items()) {
        // The exception is recognised by its content, a "properties" object with both author and
        // content, since the key alone occurs elsewhere. For a member that is not an object,
        // contains gives false.
        const bool commentProperties = key == "properties" && member.contains("author") && member.contains("content");
        text += (first ? "" : ",\n") + indent + OrderedJson(key).dump() + ": " + LayOut(member, depth + 1, commentProperties);
        first = false;
    }
    return text + "\n" + std::string(2 * depth, ' ') + "}";
}

TEST(AgentSchemasTest, StoredTextsEqualTheGoldenCopiesByteForByte)
{
    EXPECT_EQ(AgentSchemas::Names(), (QStringList{QStringLiteral("review-context"), QStringLiteral("suggestions")}));
    // The sizes are fixed on purpose: an edit to a schema must change its fixture and its number
    // here as well.
    const struct
    {
        const char* Name;
        qsizetype Size;
        QString Id;
    } schemas[] = {
        {"review-context", 5636, ReviewContextTexts::SchemaId()},
        {"suggestions", 2630, SuggestionsDocument::SchemaId()},
    };
    for (const auto& schema : schemas) {
        SCOPED_TRACE(schema.Name);
        const std::optional<QByteArray> text = AgentSchemas::Text(QString::fromLatin1(schema.Name));
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, test::ReadFixture(QStringLiteral("Agents/%1.schema.json").arg(QLatin1String(schema.Name))));
        EXPECT_EQ(text->size(), schema.Size);
        EXPECT_FALSE(text->contains('\r'));

        const OrderedJson parsed = OrderedJson::parse(text->toStdString());
        // This works only because ordered_json keeps the members in the order they were read;
        // plain nlohmann::json would sort them by key.
        EXPECT_EQ(LayOut(parsed, 0, false) + "\n", text->toStdString());
        EXPECT_EQ(parsed["$schema"], "https://json-schema.org/draft/2020-12/schema");
        EXPECT_EQ(parsed["$id"], schema.Id.toStdString());
        // A document names its schema in its "schema" property, so the constant required there
        // must equal the schema's own id.
        EXPECT_EQ(parsed["properties"]["schema"]["const"], schema.Id.toStdString());
    }
}

TEST(AgentSchemasTest, OtherNamesHaveNoSchema)
{
    // Names match exactly: a different case, a file extension or a path prefix finds nothing.
    for (const char* name : {"", "Suggestions", "review-context.schema.json", "settings", "../suggestions"})
        EXPECT_EQ(AgentSchemas::Text(QString::fromLatin1(name)), std::nullopt) << name;
}

} // namespace
} // namespace velmor
