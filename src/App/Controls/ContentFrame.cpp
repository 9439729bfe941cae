/*
 * Holds one replaceable widget at the end of a row; a replaced widget is deleted later, and null
 * leaves the place empty.
 */
#include "App/Controls/ContentFrame.h"

#include <QHBoxLayout>

namespace velmor {

ContentFrame::ContentFrame(QWidget* parent)
    : QFrame(parent)
    , m_row(new QHBoxLayout(this))
{
}

void ContentFrame::SetContent(QWidget* content)
{
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    if (content)
        m_row->addWidget(content, 0, Qt::AlignVCenter);
}

} // namespace velmor
