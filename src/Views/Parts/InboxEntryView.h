#pragma once

#include "App/ViewModels/InboxItemViewModel.h"

#include <QObject>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace velmor {

class InboxRowButton;

// One pull request in the inbox's list: its item, and where it stands in its day's
// group. The list holds one entry per pull request, across the days, in order.
class InboxListEntry final : public QObject
{
    Q_OBJECT

public:
    // `dayLabel` is the day's label for the first pull request of a day, empty otherwise.
    InboxListEntry(InboxItemViewModel item, QString dayLabel, bool lastOfDay);

    const InboxItemViewModel Item;
    const QString DayLabel;
    const bool LastOfDay;
};

// Shows an `InboxListEntry` (its data context): the day's label above the first pull
// request of a day, the pull request's row, and the gap below the last of a day. The
// list gives the view one entry after another as it scrolls.
class InboxEntryView final : public QWidget
{
    Q_OBJECT

public:
    explicit InboxEntryView(QWidget* parent = nullptr);

    InboxRowButton* Row() const { return m_row; }

private:
    void Show(QObject* context);

    QVBoxLayout* m_layout = nullptr;
    QWidget* m_day = nullptr;
    QLabel* m_dayLabel = nullptr;
    InboxRowButton* m_row = nullptr;
};

} // namespace velmor
