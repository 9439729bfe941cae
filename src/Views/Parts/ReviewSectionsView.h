#pragma once

#include <QVariantList>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;

namespace velmor {

class CommentComposer;
class DocumentViewModel;
class ItemsHost;
class MarkdownView;
class ResourceRegistry;
class VirtualItemsHost;

// The pages of an open pull request other than its files (data context: the document):
// Overview (description, reviewers, policies, the discussion and its composer), Updates
// (the iterations), Commits and Threads (the agents' open suggestions, the pending review
// and every thread). The four pages are made once and shown by the document's section
// flags only; the shell shows the view while the document is not on its files.
//
// Rows run the document's commands with their own item: a card opens it, the side button
// beside it ("Dismiss", "Discard") runs only its own command.
class ReviewSectionsView : public QWidget
{
    Q_OBJECT

public:
    // The registry gives the Markdown and the composer their look; it must outlive the view.
    explicit ReviewSectionsView(const ResourceRegistry& resources, QWidget* parent = nullptr);

    QScrollArea* OverviewPage() const { return m_overviewPage; }
    QScrollArea* UpdatesPage() const { return m_updatesPage; }
    QScrollArea* CommitsPage() const { return m_commitsPage; }
    QScrollArea* ThreadsPage() const { return m_threadsPage; }

    MarkdownView* DescriptionText() const { return m_descriptionText; }
    VirtualItemsHost* DiscussionList() const { return m_discussionList; }
    CommentComposer* PullRequestComposer() const { return m_pullRequestComposer; }
    QLabel* SuggestionsHeading() const { return m_suggestionsHeading; }
    VirtualItemsHost* SuggestionList() const { return m_suggestionList; }
    VirtualItemsHost* PendingList() const { return m_pendingList; }
    VirtualItemsHost* ThreadList() const { return m_threadList; }

    // The document of the nearest enclosing sections view of `inside` (a row's widget),
    // whose commands the rows run; null when there is none.
    static DocumentViewModel* DocumentOf(const QWidget* inside);

private:
    QScrollArea* BuildOverview();
    QScrollArea* BuildUpdates();
    QScrollArea* BuildCommits();
    QScrollArea* BuildThreads();
    QWidget* BuildSuggestionsBlock(QWidget* parent);
    QWidget* BuildPendingBlock(QWidget* parent);
    using ListReader = QVariantList (*)(const QVariant& list);
    using RowFactory = std::function<QWidget*(QObject* row)>;
    // A list of rows over the list of records at `path` (its items as `read` gives them),
    // one row view from `make` per item.
    ItemsHost* ValueList(const QString& name, const QString& path, ListReader read, RowFactory make, QWidget* parent);
    // As ValueList, for lists that can be long: views only for the rows near the page's
    // viewport, named "<rowName>:<row>".
    VirtualItemsHost* VirtualValueList(const QString& name, const QString& rowName, const QString& path, ListReader read, RowFactory make,
                                       QWidget* parent);

    const ResourceRegistry& m_resources;
    QScrollArea* m_overviewPage = nullptr;
    QScrollArea* m_updatesPage = nullptr;
    QScrollArea* m_commitsPage = nullptr;
    QScrollArea* m_threadsPage = nullptr;
    MarkdownView* m_descriptionText = nullptr;
    VirtualItemsHost* m_discussionList = nullptr;
    CommentComposer* m_pullRequestComposer = nullptr;
    QLabel* m_suggestionsHeading = nullptr;
    VirtualItemsHost* m_suggestionList = nullptr;
    VirtualItemsHost* m_pendingList = nullptr;
    VirtualItemsHost* m_threadList = nullptr;
};

} // namespace velmor
