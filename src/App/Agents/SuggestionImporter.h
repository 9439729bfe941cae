#pragma once

#include "App/Agents/SuggestionEntry.h"
#include "App/Agents/SuggestionMerge.h"
#include "App/Agents/SuggestionValidation.h"
#include "App/Services/FileComparison.h"

#include <span>
#include <utility>
#include <variant>
#include <vector>

namespace velmor {

// The rules by which an agent's findings become review suggestions: each entry is checked
// against the compared files and anchored, a suggestion without an id of its own gets a
// stable one, and a source's new run replaces its open suggestions in a review state.
// Stateless and pure; safe on any thread.
class SuggestionImporter
{
public:
    // The category words of the documents, in the order the rejection sentence lists them;
    // matched ignoring letter case.
    static const std::vector<std::pair<QString, SuggestionCategory>>& Categories();

    // Checks every entry in order; a later entry whose id equals an accepted one's is
    // rejected as a repeat of it.
    static SuggestionValidation Validate(std::span<const SuggestionEntry> entries, const QString& sourceId,
                                         std::span<const FileComparison> files);

    // One entry: the suggestion, or the sentence that says what is wrong with it.
    static std::variant<ReviewSuggestion, QString> Convert(const SuggestionEntry& entry, const QString& sourceId,
                                                           std::span<const FileComparison> files);

    // 64 lower-case hexadecimal digits from the source, the anchor and the body with its
    // white space normalised, so that a finding sent again keeps its id however the agent
    // wraps it.
    static QString Fingerprint(const QString& sourceId, const ThreadAnchor& anchor, const QString& body);

    // The state without the source's open suggestions, then the run appended, except the
    // suggestions whose id the source already has dismissed, posted or drafted, which are
    // reported as ignored (positions in `incoming`). Source ids and suggestion ids compare
    // with letter case.
    static SuggestionMerge Merge(const ReviewState& state, const QString& sourceId,
                                 std::span<const StoredSuggestion> incoming);

    // The first file whose path is `path`, else the first whose old path is; none when no
    // file matches.
    static const FileComparison* MatchFile(const QString& path, std::span<const FileComparison> files);
};

} // namespace velmor
