#pragma once

class QObject;
class QWidget;

namespace velmor {

class ResourceRegistry;

// The row views of the review section pages, each made for one row object of a list: a
// `ValueItem` holding the record (a reviewer, a policy, a thread, ...) or, for commits, the
// `CommitItemViewModel` itself. A row is named by its kind and place ("ThreadRow:0"), its
// parts by the member they show ("Location", "Excerpt"), its buttons "Open", "Dismiss" and
// "Discard". A row shows its item again whenever the item changes; buttons run the
// document's commands (found through the enclosing sections view) with the row's item.
namespace ReviewSectionRows {

QWidget* Reviewer(QObject* row);
QWidget* Policy(QObject* row);
QWidget* Comment(const ResourceRegistry& resources, QObject* row);
QWidget* Update(QObject* row);
// The rows of the long lists below are named by the host that shows them, which gives a
// view another row as the page scrolls.
// The comments of a discussion thread that people wrote, one comment row each.
QWidget* DiscussionThread(const ResourceRegistry& resources, QObject* row);
QWidget* Commit(QObject* row);
QWidget* Suggestion(QObject* row);
QWidget* Draft(QObject* row);
QWidget* Thread(QObject* row);

} // namespace ReviewSectionRows

} // namespace velmor
