// The settings screen's reading of git's configuration and the merge-tool registration.
#include "App/ViewModels/SettingsViewModel.h"

#include "App/Ui/AsyncRelayCommand.h"
#include "Git/GitException.h"
#include "Git/IGitConfig.h"

namespace velmor {

void SettingsViewModel::SetIsMergetoolRegistered(bool registered)
{
    // The command pointer stays null until RegisterMergetoolCommand is first read, hence the test.
    if (SetField(m_isMergetoolRegistered, registered, "IsMergetoolRegistered") && m_registerMergetoolCommand)
        m_registerMergetoolCommand->RaiseCanExecuteChanged();
}

Command* SettingsViewModel::RegisterMergetoolCommand()
{
    return CommandOnce(m_registerMergetoolCommand, [this] {
        return new AsyncRelayCommand([this](const QVariant&, std::stop_token token) { return RegisterMergetoolAsync(std::move(token)); },
                                     [this](const QVariant&) { return MergetoolCommand().has_value(); });
    });
}

QCoro::Task<> SettingsViewModel::LoadAsync(std::stop_token token)
{
    // Taken before the first co_await and tested after each one: the model may be destroyed during
    // a read, and touching a member then would be invalid.
    const LifetimeToken alive = Lifetime();
    // Held here, so that reads in flight outlive this model.
    const std::shared_ptr<IGitConfig> config = m_gitConfig;
    const std::shared_ptr<GitToolRegistration> tools = m_gitTools;
    std::optional<QString> failure;
    try {
        QCoro::Task<std::optional<QString>> readingName = config->GetAsync(QStringLiteral("user.name"), token);
        const std::optional<QString> name = co_await std::move(readingName);
        if (!alive)
            co_return;
        // A missing or blank name leaves the account name that the constructor put in place.
        if (name && !name->trimmed().isEmpty())
            SetUserName(name->trimmed());
        QCoro::Task<velmor::MergetoolStatus> readingTool = tools->ReadMergetoolAsync(token);
        const velmor::MergetoolStatus status = co_await std::move(readingTool);
        if (!alive)
            co_return;
        SetIsMergetoolRegistered(status.Registered);
        SetField(m_mergetoolStatus, status.Sentence, "MergetoolStatus");
        // Reached only when both reads succeeded, so an earlier error stays visible until then.
        SetGitError(std::nullopt);
    } catch (const GitException& error) {
        failure = error.Message();
    }
    // An exception skips the checks inside the try, so the lifetime is tested again here.
    if (failure && alive)
        SetGitError(failure);
}

QCoro::Task<> SettingsViewModel::RegisterMergetoolAsync(std::stop_token token)
{
    const LifetimeToken alive = Lifetime();
    const std::shared_ptr<GitToolRegistration> tools = m_gitTools;
    std::optional<QString> failure;
    try {
        QCoro::Task<void> registering = tools->RegisterMergetoolAsync(token);
        co_await std::move(registering);
    } catch (const GitException& error) {
        failure = error.Message();
    }
    if (!alive)
        co_return;
    // Returns before LoadAsync, whose success would clear the error just set.
    if (failure) {
        SetGitError(failure);
        co_return;
    }
    // The token's last use, so it is moved; the registration above got a copy because the token is
    // still needed here.
    QCoro::Task<> loading = LoadAsync(std::move(token));
    co_await std::move(loading);
}

} // namespace velmor
