#include "App/ViewModels/StartPageViewModel.h"

#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"

namespace velmor {

StartPageViewModel::StartPageViewModel(MainWindowViewModel* window, DocumentViewModel* tab, std::optional<QString> launchError,
                                       QObject* parent)
    : ObservableObject(parent)
    , m_window(window)
    , m_tab(tab)
    , m_launchError(std::move(launchError))
{
}

StartPageViewModel::~StartPageViewModel() = default;

void StartPageViewModel::Dispose()
{
    // The page subscribes to nothing outside itself yet; its lifetime ends with the tab.
    EndLifetime();
}

QVariant StartPageViewModel::LaunchErrorValue() const
{
    return m_launchError ? QVariant(*m_launchError) : QVariant();
}

QVariant StartPageViewModel::ErrorMessageValue() const
{
    return m_errorMessage ? QVariant(*m_errorMessage) : QVariant();
}

void StartPageViewModel::SetErrorMessageValue(const QVariant& message)
{
    SetErrorMessage(message.isNull() ? std::nullopt : std::optional<QString>(message.toString()));
}

} // namespace velmor
