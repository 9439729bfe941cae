#pragma once

#include <QWidget>

class QListView;
class QProgressBar;

namespace velmor {

class PickerRowDelegate;
class RowTextModel;

// Opens a pull request of the document's clone: an address or number typed in the box, or
// a row of the service's open pull requests opened by double-click or Enter. Its data
// context is the document's pull-request picker.
class PullRequestPickerView : public QWidget
{
    Q_OBJECT

public:
    explicit PullRequestPickerView(QWidget* parent = nullptr);

    QListView* PullRequestList() const { return m_pullRequestList; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildTop();
    QWidget* BuildBottom();
    QWidget* BuildList();
    // Opens the selected row's pull request; nothing without a row or a picker.
    void OpenSelected();

    QListView* m_pullRequestList = nullptr;
    QProgressBar* m_loadingBar = nullptr;
    RowTextModel* m_rows = nullptr;
    PickerRowDelegate* m_delegate = nullptr;
};

} // namespace velmor
