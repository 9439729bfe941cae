#pragma once

#include "App/Controls/Model/InfoBarSeverity.h"

#include "App/Controls/ContentFrame.h"

class QLabel;

namespace velmor {

class Icon;

// A message bar: an icon, a bold one-line title, a wrapping plain-text message and a slot
// for action buttons at the right. Its severity sets the "severity" property the style
// sheet selects the background by, and the icon's geometry and colour keys.
class InfoBar : public ContentFrame
{
    Q_OBJECT
    Q_PROPERTY(velmor::InfoBarSeverity Severity READ Severity WRITE SetSeverity)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(QString Message READ Message WRITE SetMessage)

public:
    explicit InfoBar(QWidget* parent = nullptr);

    InfoBarSeverity Severity() const { return m_severity; }
    void SetSeverity(InfoBarSeverity severity);
    QString Title() const;
    void SetTitle(const QString& title);
    QString Message() const;
    void SetMessage(const QString& message);

private:
    InfoBarSeverity m_severity = InfoBarSeverity::Informational;
    Icon* m_icon;
    QLabel* m_title;
    QLabel* m_message;
};

} // namespace velmor
