#pragma once

#include <QObject>

namespace velmor {
namespace SuggestionStatusMeta {
Q_NAMESPACE

// The state of a received agent suggestion in the review state.
enum class SuggestionStatus {
    Open = 0,
    Dismissed = 1,
    Posted = 2,
    Drafted = 3,
};
Q_ENUM_NS(SuggestionStatus)

} // namespace SuggestionStatusMeta
using SuggestionStatusMeta::SuggestionStatus;
} // namespace velmor
