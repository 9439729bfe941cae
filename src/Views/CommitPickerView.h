#pragma once

#include <QWidget>

class QItemSelection;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace velmor {

class PathBinding;
class PickerRowDelegate;
class RowTextModel;

// Picks what a document compares from its history: a revision or range typed in the box,
// or one or two rows of HEAD's commits. Its data context is the document's commit picker.
class CommitPickerView : public QWidget
{
    Q_OBJECT

public:
    explicit CommitPickerView(QWidget* parent = nullptr);

    QLineEdit* RevisionBox() const { return m_revisionBox; }
    QListView* CommitList() const { return m_commitList; }

private:
    QWidget* BuildTop();
    QWidget* BuildBottom();
    void BindSelection();
    // The list's selection becomes the model's, and the model's the list's; each side's
    // change is written to the other once.
    void OnListSelectionChanged();
    void ShowModelSelection(const QVariant& selected);

    QLineEdit* m_revisionBox = nullptr;
    QPushButton* m_showButton = nullptr;
    QLabel* m_validationText = nullptr;
    QListView* m_commitList = nullptr;
    RowTextModel* m_rows = nullptr;
    PickerRowDelegate* m_delegate = nullptr;
    PathBinding* m_selectedBinding = nullptr;
    bool m_syncing = false;
};

} // namespace velmor
