#pragma once

#include "Review/ReviewIdentity.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>

namespace velmor {

// A composer's text with its selection after an edit.
struct ComposerEdit
{
    QString Text;
    int SelectionStart = 0;
    int SelectionEnd = 0;

    bool operator==(const ComposerEdit&) const = default;
};

// The Markdown edits of the composer's toolbar and the translation between the mentions the
// user reads ("@" and a display name) and the service's own mention form. Pure functions
// over a text and a selection; positions out of range are clamped.
namespace ComposerEdits {

// Surrounds the selection (or `placeholder` when it is empty) with `before` and `after`,
// leaving exactly the inner text selected.
ComposerEdit Wrap(const QString& text, int start, int end, const QString& before, const QString& after,
                  const QString& placeholder);
// One backtick on each side, or a fence of three on lines of their own around several lines.
ComposerEdit Code(const QString& text, int start, int end);
// Starts every line from the one holding the selection start to the selection end with "- ".
ComposerEdit List(const QString& text, int start, int end);
// A suggested-change block holding `anchoredText` in place of the selection, with the
// anchored text selected.
ComposerEdit Suggest(const QString& text, int start, int end, const QString& anchoredText);
// An "@" in place of the selection, with a space before it unless it starts a word.
ComposerEdit Mention(const QString& text, int start, int end);

// Where the mention being typed before `caret` starts (its "@"), or none.
std::optional<int> MentionStart(const QString& text, int caret);

// Replaces every service form of a candidate that no word character or "-" follows with
// "@" and the candidate's display name; `found` receives the candidates that were present.
QString ToReadable(QString text, const std::vector<ReviewIdentity>& candidates,
                   const std::function<QString(const ReviewIdentity&)>& formatMention,
                   std::map<QString, ReviewIdentity>& found);
// Replaces "@" and a remembered display name (longest first) with the service's form,
// again only where no word character or "-" follows, so "@devops" is no mention of "dev".
QString ToService(QString text, const std::map<QString, ReviewIdentity>& mentions,
                  const std::function<QString(const ReviewIdentity&)>& formatMention);

} // namespace ComposerEdits
} // namespace velmor
