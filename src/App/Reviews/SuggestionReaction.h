#pragma once

#include <QObject>

namespace velmor {
namespace SuggestionReactionMeta {
Q_NAMESPACE

// The user's rating of a received suggestion.
enum class SuggestionReaction {
    Liked = 0,    // shown as "Helpful"
    Disliked = 1, // shown as "Not helpful"
};
Q_ENUM_NS(SuggestionReaction)

} // namespace SuggestionReactionMeta
using SuggestionReactionMeta::SuggestionReaction;
} // namespace velmor
