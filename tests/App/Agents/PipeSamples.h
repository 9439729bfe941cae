/*
 * Builds one consistent set of messages for tests of the pipe: a delivery for a fixed review key,
 * a reply that reports one problem, and the JSON bytes of any such message.
 */
#pragma once

#include "App/Agents/AgentJsonContext.h"
#include "App/Agents/SuggestionDelivery.h"
#include "App/Agents/SuggestionDeliveryReply.h"

namespace velmor::test {

inline const QString& SampleReviewKey()
{
    // Built once and kept for the whole run, so the returned reference stays valid.
    static const QString key = QStringLiteral("github|https://github.com/o/r|7");
    return key;
}

// A delivery of one suggestion on a file-level anchor and one on lines.
inline SuggestionDelivery SampleDelivery(const QString& sourceId = QStringLiteral("claude-code"))
{
    StoredSuggestion lines;
    lines.Suggestion = ReviewSuggestion{QStringLiteral("s1"), ThreadAnchor{QStringLiteral("src/a.cpp"), ThreadSide::Right, 4, 6},
                                        SuggestionCategory::BugRisk, QStringLiteral("Check the size first."),
                                        QStringLiteral("It can be empty."), QStringLiteral("if (!v.empty())")};
    lines.SourceId = sourceId;
    lines.SourceName = QStringLiteral("Claude");
    lines.Iteration = 3;
    lines.ReceivedAt = TimePoint::FromUnixSeconds(1'767'225'600);
    // Copied after the source, iteration and time are set, so both suggestions share them; only
    // the id, the anchor and the suggested code differ.
    StoredSuggestion file = lines;
    file.Suggestion.Id = QStringLiteral("s2");
    file.Suggestion.Anchor = ThreadAnchor{QStringLiteral("src/b.cpp"), ThreadSide::Left, -1, -1};
    file.Suggestion.SuggestedCode.reset();
    return SuggestionDelivery{SampleReviewKey(), sourceId, QStringLiteral("Claude"), {lines, file}};
}

inline SuggestionDeliveryReply SampleReply()
{
    return SuggestionDeliveryReply{true, {SuggestionProblem{1, QStringLiteral("The user already dismissed it.")}}};
}

template <typename Message>
QByteArray ToJson(const Message& message)
{
    return AgentJsonContext::Shared().SerializeToUtf8(message);
}

} // namespace velmor::test
