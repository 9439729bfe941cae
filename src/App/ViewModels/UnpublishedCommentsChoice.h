#pragma once

#include <QObject>

namespace velmor {
namespace UnpublishedCommentsChoiceMeta {
Q_NAMESPACE

// The answer of the prompt about review comments not published yet. Anything else than
// Publish, Discard or KeepOffline counts as Cancel.
enum class UnpublishedCommentsChoice {
    Cancel = 0,
    Publish = 1,
    Discard = 2,
    KeepOffline = 3,
};
Q_ENUM_NS(UnpublishedCommentsChoice)

} // namespace UnpublishedCommentsChoiceMeta
using UnpublishedCommentsChoiceMeta::UnpublishedCommentsChoice;
} // namespace velmor
