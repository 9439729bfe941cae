#pragma once

#include "App/Agents/InstanceEntry.h"
#include "App/Agents/ReviewContextDocument.h"
#include "App/Agents/SuggestResult.h"
#include "App/Agents/SuggestionDelivery.h"
#include "App/Agents/SuggestionDeliveryReply.h"
#include "App/Agents/SuggestionsDocument.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <concepts>
#include <optional>

namespace velmor {

// The whole documents and messages that review agents, the `suggest` command and windows
// exchange; nothing else can be read or written as agent JSON.
template <typename T>
concept AgentJsonDocument = std::same_as<T, ReviewContextDocument> || std::same_as<T, SuggestionsDocument>
    || std::same_as<T, SuggestResult> || std::same_as<T, InstanceEntry> || std::same_as<T, SuggestionDelivery>
    || std::same_as<T, SuggestionDeliveryReply>;

// Reads and writes the agent JSON dialect (see AgentJsonWriter and AgentJsonReader):
// camel-case keys matched exactly, members in declaration order, absent optional members
// left out, enumerations as numbers only, unknown keys skipped on reading and missing ones
// left empty. The context holds nothing that changes, so one shared instance serves every
// thread.
class AgentJsonContext
{
public:
    static const AgentJsonContext& Shared();

    // Pure ASCII text without a final line break. Writing never fails.
    template <AgentJsonDocument T>
    QString Serialize(const T& value) const;
    template <AgentJsonDocument T>
    QByteArray SerializeToUtf8(const T& value) const;

    // The document, or none for the JSON literal null. Anything else that is not a JSON
    // object of the document's shape throws AgentJsonException.
    template <AgentJsonDocument T>
    std::optional<T> Parse(const QString& text) const;
    template <AgentJsonDocument T>
    std::optional<T> ParseUtf8(QByteArrayView utf8) const;
};

} // namespace velmor
