#include "Views/Parts/InboxEntryView.h"

#include "App/Controls/Binding/Bindings.h"
#include "Views/Parts/InboxRowButton.h"

#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace velmor {

namespace {

// The gaps of a day's group: below its label, and below its last pull request.
constexpr int DayLabelGap = 4;
constexpr int DayEndGap = 18;

} // namespace

InboxListEntry::InboxListEntry(InboxItemViewModel item, QString dayLabel, bool lastOfDay)
    : Item(std::move(item))
    , DayLabel(std::move(dayLabel))
    , LastOfDay(lastOfDay)
{
}

InboxEntryView::InboxEntryView(QWidget* parent)
    : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    m_day = new QWidget(this);
    auto* dayLayout = new QVBoxLayout(m_day);
    dayLayout->setContentsMargins(0, 0, 0, DayLabelGap);
    dayLayout->setSpacing(0);
    m_dayLabel = new QLabel(m_day);
    m_dayLabel->setObjectName(QStringLiteral("DayLabel"));
    m_dayLabel->setTextFormat(Qt::PlainText);
    m_dayLabel->setContentsMargins(2, 4, 2, 6);
    dayLayout->addWidget(m_dayLabel);
    m_day->hide();

    m_row = new InboxRowButton(InboxItemViewModel{}, this);
    m_layout->addWidget(m_day);
    m_layout->addWidget(m_row);
    velmor::OnDataContextChanged(this, this, [this](QObject* context) { Show(context); });
}

void InboxEntryView::Show(QObject* context)
{
    // A view back in the list's pool keeps what it showed until it shows another entry.
    const auto* entry = qobject_cast<const InboxListEntry*>(context);
    if (!entry)
        return;
    m_dayLabel->setText(entry->DayLabel);
    m_day->setVisible(!entry->DayLabel.isEmpty());
    m_layout->setContentsMargins(0, 0, 0, entry->LastOfDay ? DayEndGap : 0);
    m_row->SetItem(entry->Item);
}

} // namespace velmor
