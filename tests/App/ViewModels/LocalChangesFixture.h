/*
 * Sets up a real clone with a bare remote and runs a local-changes panel on it, so that tests can
 * ask git itself what an operation did. Opening finds the repository, builds the panel over a fake
 * host, gives the host a pointer back to the panel and refreshes. The panel then asks the host for
 * source, filter and selection, and its requests to show something are recorded as text. A change
 * made behind the panel's back needs another refresh before its rows can be checked.
 */
#pragma once

#include "App/Ui/AsyncRelayCommand.h"
#include "App/Ui/ObjectListModel.h"
#include "App/ViewModels/ILocalChangesHost.h"
#include "App/ViewModels/LocalChangesViewModel.h"
#include "App/ViewModels/LocalFileViewModel.h"
#include "Foundation/ManualTimeProvider.h"
#include "Git/GitRepository.h"
#include "common/Await.h"
#include "common/TestRepository.h"
#include "ViewModelWaits.h"

#include <gtest/gtest.h>

namespace velmor::test {

// Stands in for the document: its source, filter and selection are set by the test, and
// a refresh after an operation refreshes the panel.
class FakeLocalHost final : public ILocalChangesHost
{
public:
    ChangeSource Source = ChangeSource::Unstaged();
    QString Filter;
    std::optional<QString> SelectedPath;
    // Not owned. It has to be set before anything calls RefreshLocalAsync, which uses it without a
    // check.
    LocalChangesViewModel* Panel = nullptr;
    QStringList Shown; // "Unstaged a.txt", "Commit <id>", one per request

    ChangeSource LocalSource() const override { return Source; }
    QString LocalFilter() const override { return Filter; }
    std::optional<QString> LocalSelectedPath() const override { return SelectedPath; }
    void ShowLocalSource(ChangeSource source) override { Shown << QStringLiteral("Commit ") + source.To.value_or(QString()); }
    // Any kind other than Staged is recorded as "Unstaged".
    void ShowLocalFile(ChangeSourceKind kind, const QString& path) override
    {
        Shown << (kind == ChangeSourceKind::Staged ? QStringLiteral("Staged ") : QStringLiteral("Unstaged ")) + path;
    }
    QCoro::Task<> RefreshLocalAsync(std::stop_token token) override { co_await Panel->RefreshAsync(token); }
};

// A clone on main with one commit, pushed to a bare "origin" that it tracks.
class LocalChangesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_repository.CommitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        m_remote = m_repository.CreateRepository(QStringLiteral("remote.git"), {QStringLiteral("--bare")});
        Git({"remote", "add", "origin", m_remote});
        // With -u main tracks origin/main, so each test starts with nothing to push.
        Git({"push", "--quiet", "-u", "origin", "main"});
    }

    // Opens the panel on the clone and refreshes it.
    void Open()
    {
        m_git = Await(GitRepository::OpenAsync(m_repository.Path(), {}));
        m_panel = std::make_unique<LocalChangesViewModel>(m_host, m_git, QStringList(), m_time);
        m_host.Panel = m_panel.get();
        Refresh();
    }

    void Refresh() { Await(m_panel->RefreshAsync()); }

    QString Git(const QStringList& arguments, const QByteArray& input = {}) { return m_repository.Git(arguments, input); }

    // Runs an asynchronous command to its end.
    static void Run(Command* command, const QVariant& parameter = QVariant())
    {
        // The cast is unchecked, so pass asynchronous commands only; tests call Execute directly
        // on the others.
        Await(static_cast<AsyncRelayCommand*>(command)->ExecuteAsync(parameter));
    }

    static QStringList Paths(ObjectListModel* rows)
    {
        QStringList paths;
        for (int i = 0; i < rows->Count(); ++i)
            paths << rows->At<LocalFileViewModel>(i)->Path();
        return paths;
    }

    // Gives null when no row has the path, for instance because the filter hides it.
    LocalFileViewModel* Row(ObjectListModel* rows, const QString& path) const
    {
        for (int i = 0; i < rows->Count(); ++i) {
            if (rows->At<LocalFileViewModel>(i)->Path() == path)
                return rows->At<LocalFileViewModel>(i);
        }
        return nullptr;
    }

    QByteArray Read(const QString& path) const
    {
        QFile file(m_repository.FilePath(path));
        // The marker tells a file that cannot be opened from an empty one. Reading without text
        // mode keeps CRLF line ends as they are on disk.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    std::optional<QString> Notice() const { return m_panel->Notice(); }

    TestRepository m_repository;
    QString m_remote;
    ManualTimeProvider m_time{TimePoint::FromUnixSeconds(1767258000 + 3600)};
    FakeLocalHost m_host;
    std::shared_ptr<GitRepository> m_git;
    // Declared after the host, repository and clock it was built with, so it is destroyed before
    // them.
    std::unique_ptr<LocalChangesViewModel> m_panel;
};

} // namespace velmor::test
