#pragma once

#include <QRegularExpression>

namespace velmor {

// The mentions in comment text: "@<id>" (capture "id") or "@login" and "@org/team"
// (capture "login") where no word character or backtick comes before the "@". Compiled
// once; `\w` takes the word characters of every script.
//
// There is no match time-out: the pattern cannot backtrack beyond one mention, since
// every attempt starts at an "@" and stops at the first character outside its classes.
const QRegularExpression& MentionPattern();

} // namespace velmor
