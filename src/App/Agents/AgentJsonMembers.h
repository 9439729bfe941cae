/*
 * Describes the agent records to the JSON codec as compile-time data. Each specialization of
 * Members holds a constexpr tuple whose entries pair a key with a pointer to a member of the
 * record. Records that sit inside other records have lists of their own, so a whole document is
 * described by several lists together. The order of a tuple is the order of the keys in the text.
 * A specialization has to be declared before code first uses Members for that type, so code that
 * reads or writes these records must see this header first.
 */
#pragma once

// The JSON members of every record that agents, the `suggest` command and windows
// exchange, in declaration order. Keys are the member names in camel case, except the
// review key, which agents and older windows know as "pullRequestKey".

#include "App/Agents/AgentJsonCodec.h"
#include "App/Agents/InstanceEntry.h"
#include "App/Agents/ReviewContextDocument.h"
#include "App/Agents/SuggestResult.h"
#include "App/Agents/SuggestionDelivery.h"
#include "App/Agents/SuggestionDeliveryReply.h"
#include "App/Agents/SuggestionsDocument.h"

namespace velmor::agentjson {

// ---- The review-context document ----

template <>
struct Members<ReviewContextDocument>
{
    using T = ReviewContextDocument;
    // A tuple, because the entries point to members of different types. The key is a literal of
    // its own: renaming a C++ member breaks the build here but leaves the JSON unchanged, while
    // editing the literal changes what other programs must send and expect.
    static constexpr std::tuple List{
        Field{"schema", &T::Schema}, Field{"pullRequest", &T::PullRequest}, Field{"comparison", &T::Comparison},
        Field{"local", &T::Local}, Field{"files", &T::Files}, Field{"threads", &T::Threads},
        Field{"previousSuggestions", &T::PreviousSuggestions}, Field{"instructions", &T::Instructions},
    };
};

template <>
struct Members<ContextPullRequest>
{
    using T = ContextPullRequest;
    static constexpr std::tuple List{
        Field{"provider", &T::Provider}, Field{"repository", &T::Repository}, Field{"number", &T::Number},
        Field{"title", &T::Title}, Field{"description", &T::Description}, Field{"url", &T::Url},
        Field{"author", &T::Author}, Field{"sourceBranch", &T::SourceBranch}, Field{"targetBranch", &T::TargetBranch},
    };
};

// Keys have to be distinct within one list only: headCommit also appears in ContextLocal, and
// baseIteration in SuggestionsDocument.
template <>
struct Members<ContextComparison>
{
    using T = ContextComparison;
    static constexpr std::tuple List{
        Field{"iteration", &T::Iteration}, Field{"baseIteration", &T::BaseIteration}, Field{"baseCommit", &T::BaseCommit},
        Field{"headCommit", &T::HeadCommit}, Field{"includesTargetChanges", &T::IncludesTargetChanges},
    };
};

template <>
struct Members<ContextLocal>
{
    using T = ContextLocal;
    static constexpr std::tuple List{
        Field{"root", &T::Root}, Field{"branch", &T::Branch}, Field{"headCommit", &T::HeadCommit},
        Field{"changes", &T::Changes}, Field{"snapshot", &T::Snapshot},
    };
};

template <>
struct Members<ContextFile>
{
    using T = ContextFile;
    static constexpr std::tuple List{
        Field{"path", &T::Path}, Field{"oldPath", &T::OldPath}, Field{"status", &T::Status},
        Field{"skipped", &T::Skipped}, Field{"hunks", &T::Hunks},
    };
};

template <>
struct Members<ContextHunk>
{
    using T = ContextHunk;
    static constexpr std::tuple List{
        Field{"oldStart", &T::OldStart}, Field{"oldCount", &T::OldCount}, Field{"newStart", &T::NewStart},
        Field{"newCount", &T::NewCount}, Field{"lines", &T::Lines},
    };
};

template <>
struct Members<ContextLine>
{
    using T = ContextLine;
    // The key "new" may be a C++ keyword because it is just a string; the member behind it is New.
    static constexpr std::tuple List{
        Field{"kind", &T::Kind}, Field{"old", &T::Old}, Field{"new", &T::New}, Field{"text", &T::Text},
    };
};

// The position is flat here: path, side, startLine and endLine stand beside the status and
// comments, whereas ReviewSuggestion holds an anchor with a list of its own.
template <>
struct Members<ContextThread>
{
    using T = ContextThread;
    static constexpr std::tuple List{
        Field{"path", &T::Path}, Field{"side", &T::Side}, Field{"startLine", &T::StartLine},
        Field{"endLine", &T::EndLine}, Field{"status", &T::Status}, Field{"comments", &T::Comments},
    };
};

template <>
struct Members<ContextComment>
{
    using T = ContextComment;
    static constexpr std::tuple List{Field{"author", &T::Author}, Field{"content", &T::Content}};
};

// Repeats the flat position keys of ContextThread and SuggestionEntry, so a change to their names
// or layout concerns all three lists.
template <>
struct Members<ContextSuggestion>
{
    using T = ContextSuggestion;
    static constexpr std::tuple List{
        Field{"source", &T::Source}, Field{"path", &T::Path}, Field{"side", &T::Side}, Field{"startLine", &T::StartLine},
        Field{"endLine", &T::EndLine}, Field{"body", &T::Body}, Field{"outcome", &T::Outcome},
    };
};

// ---- The suggestions document and the suggest result ----

template <>
struct Members<SuggestionsDocument>
{
    using T = SuggestionsDocument;
    static constexpr std::tuple List{
        Field{"schema", &T::Schema}, Field{"source", &T::Source}, Field{"iteration", &T::Iteration},
        Field{"baseIteration", &T::BaseIteration}, Field{"summary", &T::Summary}, Field{"suggestions", &T::Suggestions},
        Field{"snapshot", &T::Snapshot},
    };
};

template <>
struct Members<SuggestionsSource>
{
    using T = SuggestionsSource;
    static constexpr std::tuple List{Field{"id", &T::Id}, Field{"name", &T::Name}};
};

// Not interchangeable with ReviewSuggestion, although many keys match. If an entry were read as
// one, its path and line keys would be skipped as unknown and the anchor left empty.
template <>
struct Members<SuggestionEntry>
{
    using T = SuggestionEntry;
    static constexpr std::tuple List{
        Field{"id", &T::Id}, Field{"path", &T::Path}, Field{"side", &T::Side}, Field{"startLine", &T::StartLine},
        Field{"endLine", &T::EndLine}, Field{"category", &T::Category}, Field{"body", &T::Body},
        Field{"rationale", &T::Rationale}, Field{"suggestedCode", &T::SuggestedCode},
    };
};

// Shares accepted and ignored with SuggestionDeliveryReply; rejected, delivered and url exist in
// this result alone.
template <>
struct Members<SuggestResult>
{
    using T = SuggestResult;
    static constexpr std::tuple List{
        Field{"accepted", &T::Accepted}, Field{"rejected", &T::Rejected}, Field{"ignored", &T::Ignored},
        Field{"delivered", &T::Delivered}, Field{"url", &T::Url},
    };
};

template <>
struct Members<SuggestionProblem>
{
    using T = SuggestionProblem;
    static constexpr std::tuple List{Field{"index", &T::Index}, Field{"reason", &T::Reason}};
};

// ---- The instance file and the pipe messages ----

template <>
struct Members<InstanceEntry>
{
    using T = InstanceEntry;
    // The key must stay the same as in SuggestionDelivery. Unknown keys are skipped and missing
    // ones left empty, so a changed spelling would not raise an error on reading but leave
    // ReviewKey empty.
    static constexpr std::tuple List{Field{"pipeName", &T::PipeName}, Field{"pullRequestKey", &T::ReviewKey}};
};

template <>
struct Members<SuggestionDelivery>
{
    using T = SuggestionDelivery;
    // sourceId and sourceName carry no Presence::UnlessEmpty here, unlike the members of the same
    // name in StoredSuggestion.
    static constexpr std::tuple List{
        Field{"pullRequestKey", &T::ReviewKey}, Field{"sourceId", &T::SourceId}, Field{"sourceName", &T::SourceName},
        Field{"suggestions", &T::Suggestions},
    };
};

template <>
struct Members<SuggestionDeliveryReply>
{
    using T = SuggestionDeliveryReply;
    static constexpr std::tuple List{Field{"accepted", &T::Accepted}, Field{"ignored", &T::Ignored}};
};

// The shared review records travel inside a delivery. Their texts cannot be absent in
// memory, so an empty one is left out as an absent one would be; the suggested code is
// optional and written whenever present, even empty (an empty replacement deletes lines).
template <>
struct Members<StoredSuggestion>
{
    using T = StoredSuggestion;
    // With an empty sourceId and the sourceName "x", the text goes from suggestion straight to
    // sourceName. A new text member that cannot be absent in memory needs UnlessEmpty as well to
    // follow this rule.
    static constexpr std::tuple List{
        Field{"suggestion", &T::Suggestion}, Field{"sourceId", &T::SourceId, Presence::UnlessEmpty},
        Field{"sourceName", &T::SourceName, Presence::UnlessEmpty}, Field{"iteration", &T::Iteration},
        Field{"baseIteration", &T::BaseIteration}, Field{"receivedAt", &T::ReceivedAt}, Field{"status", &T::Status},
        Field{"reaction", &T::Reaction}, Field{"local", &T::Local},
    };
};

template <>
struct Members<ReviewSuggestion>
{
    using T = ReviewSuggestion;
    // The category and the anchor have no UnlessEmpty, as that rule is for texts. hasChange is
    // listed through Computed instead of Field, as isFileLevel is in ThreadAnchor.
    static constexpr std::tuple List{
        Field{"id", &T::Id, Presence::UnlessEmpty}, Field{"anchor", &T::Anchor}, Field{"category", &T::Category},
        Field{"body", &T::Body, Presence::UnlessEmpty}, Field{"rationale", &T::Rationale, Presence::UnlessEmpty},
        Field{"suggestedCode", &T::SuggestedCode}, Computed{"hasChange", &T::HasChange},
    };
};

template <>
struct Members<ThreadAnchor>
{
    using T = ThreadAnchor;
    // An anchor with an empty path is written without that key and so begins with side.
    static constexpr std::tuple List{
        Field{"path", &T::Path, Presence::UnlessEmpty}, Field{"side", &T::Side}, Field{"startLine", &T::StartLine},
        Field{"endLine", &T::EndLine}, Computed{"isFileLevel", &T::IsFileLevel},
    };
};

template <>
struct Members<LocalAnchor>
{
    using T = LocalAnchor;
    static constexpr std::tuple List{Field{"left", &T::Left}, Field{"right", &T::Right}};
};

} // namespace velmor::agentjson
