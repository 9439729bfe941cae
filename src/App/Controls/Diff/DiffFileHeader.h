#pragma once

#include "App/Controls/Diff/DiffHeaderInfo.h"

#include <QFrame>
#include <QPointer>

namespace velmor {

// The bar above the panes that names the file and sums up its change. It keeps what it
// was last shown and hosts the diff control's header content between its two groups.
class DiffFileHeader : public QFrame
{
    Q_OBJECT

public:
    static constexpr int BarHeight = 40;

    explicit DiffFileHeader(QWidget* parent = nullptr);

    void Show(const DiffHeaderInfo& info);
    const DiffHeaderInfo& Info() const { return m_info; }

    // Extra content placed in the header (not owned; null for none).
    void SetContent(QWidget* content);
    QWidget* Content() const { return m_content; }

private:
    DiffHeaderInfo m_info;
    QPointer<QWidget> m_content;
};

} // namespace velmor
