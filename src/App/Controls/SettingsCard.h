#pragma once

#include "App/Themes/ResourceValue.h"

#include "App/Controls/ContentFrame.h"

class QLabel;

namespace velmor {

class Icon;

// One row of a settings page: an optional icon, a header over a description, and the
// setting's control at the right.
class SettingsCard : public ContentFrame
{
    Q_OBJECT
    Q_PROPERTY(QString Header READ Header WRITE SetHeader)
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(QString IconKey READ IconKey WRITE SetIconKey)

public:
    explicit SettingsCard(QWidget* parent = nullptr);

    QString Header() const;
    void SetHeader(const QString& header);
    // Shown only while not empty.
    QString Description() const;
    void SetDescription(const QString& description);
    // The icon geometry, shown only while there is one.
    Geometry IconData() const;
    void SetIconData(Geometry data);
    QString IconKey() const;
    void SetIconKey(const QString& key);

private:
    void UpdateIcon();

    QWidget* m_iconBox;
    Icon* m_icon;
    QLabel* m_header;
    QLabel* m_description;
};

} // namespace velmor
