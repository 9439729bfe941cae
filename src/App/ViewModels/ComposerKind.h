#pragma once

#include <QObject>

namespace velmor {
namespace ComposerKindMeta {
Q_NAMESPACE

// What a comment composer writes; it sets the placeholder, the button text and whether the
// composer can be cancelled or collapses when it is done.
enum class ComposerKind {
    NewThread = 0,
    Reply = 1,
    PullRequest = 2, // the discussion box of the pull request
    Edit = 3,        // a posted comment or a pending draft
};
Q_ENUM_NS(ComposerKind)

} // namespace ComposerKindMeta
using ComposerKindMeta::ComposerKind;
} // namespace velmor
