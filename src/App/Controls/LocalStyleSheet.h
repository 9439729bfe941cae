#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace velmor {

// A view's own style rules: a template with the control styles' placeholders ("@{Key}",
// "@{Key:pt}", "@{Key@0.9}"), filled from the current registry and set on the view, so they
// reach everything inside it and win over the application's rules. Filled again when the
// registry changes (a theme switch), and set only when the text differs.
class LocalStyleSheet final : public QObject
{
    Q_OBJECT

public:
    // Owned by `view`. Without a current registry the template is set unfilled only if it
    // has no placeholder.
    static LocalStyleSheet* Apply(QWidget* view, QString templateText);
    // The same for a view with resources of its own: `fillOwn` fills their placeholders
    // first, each time the sheet is filled.
    static LocalStyleSheet* Apply(QWidget* view, QString templateText, std::function<QString(const QString&)> fillOwn);

private:
    LocalStyleSheet(QWidget* view, QString templateText, std::function<QString(const QString&)> fillOwn);
    void Refresh();

    QWidget* m_view;
    QString m_template;
    std::function<QString(const QString&)> m_fillOwn;
};

} // namespace velmor
