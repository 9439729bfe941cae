#include "App/Controls/Diff/DiffFileHeader.h"

#include <QHBoxLayout>

namespace velmor {

DiffFileHeader::DiffFileHeader(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("DiffFileHeader"));
    setFixedHeight(BarHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 0, 14, 0);
    layout->addStretch(1);
    hide();
}

void DiffFileHeader::Show(const DiffHeaderInfo& info)
{
    m_info = info;
}

void DiffFileHeader::SetContent(QWidget* content)
{
    if (m_content == content)
        return;
    if (m_content && m_content->parentWidget() == this) {
        layout()->removeWidget(m_content);
        m_content->setParent(nullptr);
    }
    m_content = content;
    if (content)
        static_cast<QHBoxLayout*>(layout())->insertWidget(0, content, 1);
}

} // namespace velmor
