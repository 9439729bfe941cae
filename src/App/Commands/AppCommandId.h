/*
 * Numbers the keyboard commands from 0 without a gap, and gives Qt's meta-object system their
 * names.
 */
#pragma once

#include <QObject>

namespace velmor {
namespace AppCommandIdMeta {
Q_NAMESPACE

// The application's named keyboard commands.
enum class AppCommandId {
    // CommandCatalog uses these values as row positions, so a new command needs the next number, a
    // row at that position and a higher CommandCount.
    NextChange = 0,
    PreviousChange = 1,
    NextFile = 2,
    PreviousFile = 3,
    ToggleViewed = 4,
    Comment = 5,
    PostComment = 6,
    AddCommentToReview = 7,
    BoldText = 8,
    ItalicText = 9,
    ToggleLayout = 10,
    ToggleWhitespace = 11,
    Refresh = 12,
    OpenSettings = 13,
    StageHunk = 14,
    UnstageHunk = 15,
    UndoDiscard = 16,
    Commit = 17,
    CommitAndPush = 18,
    NewTab = 19,
    ReopenClosedTab = 20,
};
Q_ENUM_NS(AppCommandId)

} // namespace AppCommandIdMeta
using AppCommandIdMeta::AppCommandId;
} // namespace velmor
