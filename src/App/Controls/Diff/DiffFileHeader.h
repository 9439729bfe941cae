#pragma once

#include "App/Controls/Diff/DiffHeaderInfo.h"

#include <QFrame>
#include <QPointer>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;

namespace velmor {

class ElidedLabel;
class ResourceRegistry;
class Pill;

// The bar above the panes that names the file and sums up its change: path, added and
// removed counts, chips for moved lines and lines new since the last review, the comment
// summary, "Comment on file" and "Viewed". It hosts the diff control's header content
// between its two groups. Colours and the code font come from the registry it is given
// (the diff control's), read again on every show and change of the registry.
class DiffFileHeader : public QFrame
{
    Q_OBJECT

public:
    static constexpr int BarHeight = 40;

    explicit DiffFileHeader(const ResourceRegistry& resources, QWidget* parent = nullptr);

    // Sets every text and visibility anew.
    void Show(const DiffHeaderInfo& info);
    const DiffHeaderInfo& Info() const { return m_info; }

    // Extra content placed in the header (not owned; null for none).
    void SetContent(QWidget* content);
    QWidget* Content() const { return m_content; }

signals:
    // "Comment on file" was clicked.
    void CommentOnFileRequested();
    // The user checked or cleared "Viewed".
    void ViewedChanged(bool viewed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ApplyLook();

    const ResourceRegistry& m_resources;
    DiffHeaderInfo m_info;
    QPointer<QWidget> m_content;
    QHBoxLayout* m_middle;
    ElidedLabel* m_folder;
    QLabel* m_fileName;
    QLabel* m_added;
    QLabel* m_removed;
    Pill* m_movedChip;
    Pill* m_sinceReviewChip;
    QWidget* m_commentSummary;
    QLabel* m_commentCount;
    QPushButton* m_commentOnFile;
    QCheckBox* m_viewed;
    QSpacerItem* m_commentOnFileMargin;
    QSpacerItem* m_viewedMargin;
    bool m_applyingLook = false;
};

} // namespace velmor
