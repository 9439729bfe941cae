#pragma once

#include "App/Ui/ObservableObject.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace velmor {

class DocumentViewModel;
class MainWindowViewModel;

// The page of a new tab: what to open next. Its own tab is the one every opening from it
// replaces. The window shows here why the clone named on the command line did not open
// (LaunchError) and why an opening from this page failed (ErrorMessage). UI thread only.
class StartPageViewModel final : public ObservableObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant LaunchError READ LaunchErrorValue CONSTANT)
    Q_PROPERTY(bool HasLaunchError READ HasLaunchError CONSTANT)
    Q_PROPERTY(QVariant ErrorMessage READ ErrorMessageValue WRITE SetErrorMessageValue NOTIFY PropertyChanged)

public:
    StartPageViewModel(MainWindowViewModel* window, DocumentViewModel* tab, std::optional<QString> launchError, QObject* parent = nullptr);
    ~StartPageViewModel() override;

    MainWindowViewModel* Window() const { return m_window; }
    DocumentViewModel* Tab() const { return m_tab; }

    const std::optional<QString>& LaunchError() const { return m_launchError; }
    bool HasLaunchError() const { return m_launchError.has_value(); }
    const std::optional<QString>& ErrorMessage() const { return m_errorMessage; }
    void SetErrorMessage(const std::optional<QString>& message) { SetField(m_errorMessage, message, "ErrorMessage"); }

    // Drops what the page subscribed to; the tab calls it when it is disposed.
    void Dispose();

private:
    QVariant LaunchErrorValue() const;
    QVariant ErrorMessageValue() const;
    void SetErrorMessageValue(const QVariant& message);

    MainWindowViewModel* m_window;
    DocumentViewModel* m_tab;
    std::optional<QString> m_launchError;
    std::optional<QString> m_errorMessage;
};

} // namespace velmor
