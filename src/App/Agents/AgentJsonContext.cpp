/*
 * Turns the agent documents into JSON and back by running the member-table codec over a new writer
 * or reader for each call, with the QString forms passing through the UTF-8 ones.
 */
#include "App/Agents/AgentJsonContext.h"

#include "App/Agents/AgentJsonMembers.h"

namespace velmor {

const AgentJsonContext& AgentJsonContext::Shared()
{
    static const AgentJsonContext context;
    return context;
}

template <AgentJsonDocument T>
QString AgentJsonContext::Serialize(const T& value) const
{
    // Latin-1 makes one character of each byte, so the text is right only while the writer's bytes
    // are all ASCII: a two-byte UTF-8 "é" would become two characters.
    return QString::fromLatin1(SerializeToUtf8(value));
}

template <AgentJsonDocument T>
QByteArray AgentJsonContext::SerializeToUtf8(const T& value) const
{
    AgentJsonWriter writer;
    agentjson::WriteValue(writer, value);
    return writer.TakeBytes();
}

template <AgentJsonDocument T>
std::optional<T> AgentJsonContext::Parse(const QString& text) const
{
    return ParseUtf8<T>(text.toUtf8());
}

template <AgentJsonDocument T>
std::optional<T> AgentJsonContext::ParseUtf8(QByteArrayView utf8) const
{
    AgentJsonReader reader(utf8);
    std::optional<T> document;
    // A top-level JSON null gives an empty optional, not a zeroed document.
    if (!reader.TryNull()) {
        // ReadRecord sets only the members whose keys it meets, so zeroing first makes an absent
        // int read as 0 even if its record declares another default.
        document = agentjson::ZeroValue<T>();
        agentjson::ReadRecord(reader, *document, {});
    }
    reader.ExpectEnd();
    return document;
}

// The closed list of documents.
#define VELMOR_AGENT_JSON_DOCUMENT(T)                                                                                      \
    template QString AgentJsonContext::Serialize<T>(const T&) const;                                                       \
    template QByteArray AgentJsonContext::SerializeToUtf8<T>(const T&) const;                                              \
    template std::optional<T> AgentJsonContext::Parse<T>(const QString&) const;                                            \
    template std::optional<T> AgentJsonContext::ParseUtf8<T>(QByteArrayView) const;

// The template bodies are in this source file, so a document type without a line here fails to
// link where it is used elsewhere.
VELMOR_AGENT_JSON_DOCUMENT(ReviewContextDocument)
VELMOR_AGENT_JSON_DOCUMENT(SuggestionsDocument)
VELMOR_AGENT_JSON_DOCUMENT(SuggestResult)
VELMOR_AGENT_JSON_DOCUMENT(InstanceEntry)
VELMOR_AGENT_JSON_DOCUMENT(SuggestionDelivery)
VELMOR_AGENT_JSON_DOCUMENT(SuggestionDeliveryReply)

} // namespace velmor
