#pragma once

#include "App/Ui/ObservableObject.h"
#include "Core/FileChange.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace velmor {

// One changed file of a document's file list: its change, its line counts and comment
// count as the document supplies them, and the user's review marks. The local-changes
// panel shows these too.
class FileItemViewModel final : public ObservableObject
{
    Q_OBJECT
    Q_PROPERTY(QString FileName READ FileName CONSTANT)
    Q_PROPERTY(QVariant RenamedFrom READ RenamedFromValue CONSTANT)
    Q_PROPERTY(QString StatusGlyph READ StatusGlyph CONSTANT)
    Q_PROPERTY(bool IsAdded READ IsAdded CONSTANT)
    Q_PROPERTY(bool IsDeleted READ IsDeleted CONSTANT)
    Q_PROPERTY(QVariant Added READ AddedValue NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant Deleted READ DeletedValue NOTIFY PropertyChanged)
    Q_PROPERTY(QString Stats READ Stats NOTIFY PropertyChanged)
    Q_PROPERTY(int Comments READ Comments NOTIFY PropertyChanged)
    Q_PROPERTY(bool HasComments READ HasComments NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsViewed READ IsViewed WRITE SetIsViewed NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsUpdatedSinceReview READ IsUpdatedSinceReview WRITE SetIsUpdatedSinceReview NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant ReviewBlob READ ReviewBlobValue CONSTANT)

public:
    explicit FileItemViewModel(FileChange change, QObject* parent = nullptr);

    const FileChange& Change() const { return m_change; }
    // The change's path: the new one, or the old one of a deleted file.
    const QString& Path() const { return m_change.Path(); }
    // The part of the path after its last "/".
    QString FileName() const;
    // The old path of a rename or copy.
    std::optional<QString> RenamedFrom() const;
    QString StatusGlyph() const;
    // Copies and untracked files count as additions.
    bool IsAdded() const;
    bool IsDeleted() const;

    // Line counts; absent until the document supplies them, and for binary files.
    std::optional<int> Added() const { return m_added; }
    std::optional<int> Deleted() const { return m_deleted; }
    void SetAdded(std::optional<int> added) { SetField(m_added, added, "Added", {"Stats"}); }
    void SetDeleted(std::optional<int> deleted) { SetField(m_deleted, deleted, "Deleted", {"Stats"}); }
    // "+12 −3" (U+2212 before the deleted count); "" while both counts are absent.
    QString Stats() const;

    int Comments() const { return m_comments; }
    bool HasComments() const { return m_comments > 0; }
    void SetComments(int comments) { SetField(m_comments, comments, "Comments", {"HasComments"}); }

    bool IsViewed() const { return m_isViewed; }
    void SetIsViewed(bool viewed) { SetField(m_isViewed, viewed, "IsViewed"); }
    bool IsUpdatedSinceReview() const { return m_isUpdatedSinceReview; }
    void SetIsUpdatedSinceReview(bool updated) { SetField(m_isUpdatedSinceReview, updated, "IsUpdatedSinceReview"); }

    // The key the viewed mark is stored under: the new version's object id, or for a
    // deleted file the old version's id followed by ":deleted"; none without that id.
    std::optional<QString> ReviewBlob() const;

private:
    QVariant RenamedFromValue() const;
    QVariant AddedValue() const;
    QVariant DeletedValue() const;
    QVariant ReviewBlobValue() const;

    FileChange m_change;
    std::optional<int> m_added;
    std::optional<int> m_deleted;
    int m_comments = 0;
    bool m_isViewed = false;
    bool m_isUpdatedSinceReview = false;
};

} // namespace velmor
