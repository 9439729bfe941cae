#pragma once

#include "App/Controls/Widgets/PartsDelegate.h"

#include <QByteArray>
#include <QIdentityProxyModel>

#include <initializer_list>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velmor {

class ResourceRegistry;

// The top of a picker: a semibold heading, a text box with the picker's default button
// beside it (Enter in the box clicks the button) and a hidden message line under them.
struct PickerQuery
{
    QWidget* Panel = nullptr;
    QLineEdit* Box = nullptr;
    QPushButton* Button = nullptr;
    QLabel* Message = nullptr;
};
PickerQuery BuildPickerQuery(QWidget* parent, const QString& heading, const QString& boxName, const QString& placeholder,
                             const QString& buttonName, const QString& buttonText, const QString& messageName);

// The foot of a picker: a dimmed hint at the left and the buttons at the right.
QWidget* BuildPickerFooter(QWidget* parent, const QString& hint, std::initializer_list<QPushButton*> buttons);

void SetOpacity(QWidget* widget, double opacity);

// The rows of an ObjectListModel with a member of each row object as their text, so that
// item views, accessibility and the probe read what the row says.
class RowTextModel final : public QIdentityProxyModel
{
    Q_OBJECT

public:
    RowTextModel(QByteArray textMember, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QByteArray m_textMember;
};

// A picker's row: a short key in the code font at the left (a commit's short id, a pull
// request's number) and, beside it, the title elided at a character over a smaller line
// of details. The parts are named after the row members they show.
class PickerRowDelegate final : public PartsDelegate
{
    Q_OBJECT

public:
    // `keyMember` and `titleMember` name the row members (and parts) of the two columns;
    // the details are "Details".
    PickerRowDelegate(QString keyMember, QString titleMember, QObject* parent = nullptr);

    std::vector<RowPart> Parts(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The registry of the fonts; null (the default) reads the current one.
    void SetRegistry(const ResourceRegistry* registry) { m_registry = registry; }

protected:
    void PaintPart(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index, const RowPart& part) const override;
    void PartClicked(const QModelIndex&, const RowPart&) override {}

private:
    QFont KeyFont(const QStyleOptionViewItem& option) const;
    QFont TitleFont(const QStyleOptionViewItem& option) const;
    QFont DetailsFont(const QStyleOptionViewItem& option) const;

    QString m_keyMember;
    QString m_titleMember;
    const ResourceRegistry* m_registry = nullptr;
};

} // namespace velmor
