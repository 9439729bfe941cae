/*
 * Builds the row once in the constructor; afterwards the setters change only contents and
 * visibility. The labels and the icon hold the values themselves, and the getters read them back
 * from there. The icon column and the description start hidden and appear when a setter brings
 * them content.
 */
#include "App/Controls/SettingsCard.h"

#include "App/Controls/Icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmor {

SettingsCard::SettingsCard(QWidget* parent)
    : ContentFrame(parent)
    , m_iconBox(new QWidget(this))
    , m_icon(new Icon(m_iconBox))
    , m_header(new QLabel(this))
    , m_description(new QLabel(this))
{
    m_icon->setObjectName(QStringLiteral("PART_Icon"));
    m_icon->setFixedSize(20, 20);
    m_icon->SetStrokeThickness(1.1);
    m_header->setObjectName(QStringLiteral("PART_Header"));
    m_description->setObjectName(QStringLiteral("PART_Description"));
    for (QLabel* label : {m_header, m_description}) {
        // Keeps QLabel from detecting rich text, so a text with tags in it is shown literally.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_header);
    texts->addWidget(m_description);
    // Padding 16, 14 inside a 1-pixel border; 16 between the columns; the icon has 6 at its
    // sides.
    Row()->setContentsMargins(17, 15, 17, 15);
    Row()->setSpacing(16);
    auto* iconMargins = new QHBoxLayout(m_iconBox);
    iconMargins->setContentsMargins(6, 0, 6, 0);
    iconMargins->addWidget(m_icon);
    Row()->addWidget(m_iconBox, 0, Qt::AlignVCenter);
    // The stretch gives the texts all spare width, which pushes widgets added to the row later to
    // the right edge.
    Row()->addLayout(texts, 1);
    // Finds the layout among the row's items, so it has to come after addLayout.
    Row()->setAlignment(texts, Qt::AlignVCenter);
    m_iconBox->hide();
    m_description->hide();
}

QString SettingsCard::Header() const
{
    return m_header->text();
}

void SettingsCard::SetHeader(const QString& header)
{
    m_header->setText(header);
}

QString SettingsCard::Description() const
{
    return m_description->text();
}

void SettingsCard::SetDescription(const QString& description)
{
    m_description->setText(description);
    m_description->setVisible(!description.isEmpty());
}

Geometry SettingsCard::IconData() const
{
    return m_icon->Data();
}

void SettingsCard::SetIconData(Geometry data)
{
    m_icon->SetData(std::move(data));
    UpdateIcon();
}

QString SettingsCard::IconKey() const
{
    return m_icon->DataKey();
}

void SettingsCard::SetIconKey(const QString& key)
{
    m_icon->SetDataKey(key);
    UpdateIcon();
}

// Both icon setters end here. It tests the geometry the icon ends up with, not the key, so a key
// that yields none leaves the column hidden. Hiding the box rather than the icon also removes the
// side margins.
void SettingsCard::UpdateIcon()
{
    m_iconBox->setVisible(m_icon->Data() != nullptr);
}

} // namespace velmor
