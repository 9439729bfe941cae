#pragma once

#include "DocumentTestSupport.h"

#include "Foundation/ManualTimeProvider.h"

#include <memory>

namespace velmor::test {

// A window over counting settings, manual time and the test factory, made for the launch
// options a test gives; disposed (once) at the end.
class WindowHarness
{
public:
    explicit WindowHarness(LaunchOptions launch = LaunchOptions::Default(), const std::function<void(AppSettings&)>& adjustSettings = {});
    ~WindowHarness();

    // Makes the window again, for these launch options and the settings file as it is now.
    void Restart(LaunchOptions launch);
    // Runs LoadAsync and settles what it started.
    void Load();
    // Opens the folder in a tab of its own (replacing `replace`) and settles.
    DocumentViewModel* OpenFolder(const QString& folder, DocumentViewModel* replace = nullptr);
    // A new clone under the fixture's root with one changed file, named after `name`.
    QString NewClone(const QString& name);

    std::vector<DocumentViewModel*> Tabs() const { return Window->DocumentList(); }
    // The tabs' labels in order, the active one in brackets.
    QString Describe() const;

    QTemporaryDir Data;
    TestRepository Repository;
    std::shared_ptr<CountingSettingsStore> Settings;
    std::shared_ptr<TestRepositoryFactory> Factory = std::make_shared<TestRepositoryFactory>();
    std::shared_ptr<ManualTimeProvider> Time = std::make_shared<ManualTimeProvider>();
    std::unique_ptr<MainWindowViewModel> Window;
};

} // namespace velmor::test
