#pragma once

#include "Views/UrlLauncher.h"

#include <QCoroTask>
#include <QDialog>

#include <memory>
#include <vector>

class QPushButton;

namespace velmor {

class SetupViewModel;
class SuggestionCard;

// The first-run setup wizard's window, "Set up Velmor": at the left the brand, the step
// list and "Skip setup"; at the right the step's heading, the error bar, the page of the
// current step and the footer with Back, a secondary and the primary button (the one
// Enter presses). It is made for one SetupViewModel, given as its data context (the model
// may be its child), shown once and discarded. Finishing through the model closes it
// with OpensInbox as its result; any other close gives 0, read as false.
class SetupWindow final : public QDialog
{
    Q_OBJECT

public:
    static constexpr QSize DefaultSize{1080, 720};
    static constexpr QSize MinimumSize{880, 600};

    explicit SetupWindow(QWidget* parent = nullptr);
    ~SetupWindow() override;

    // Opens the window over its owner (window-modal, without a nested event loop) and
    // answers whether the user finished and asked for the inbox.
    QCoro::Task<bool> ShowAsync();

    // The AI reviewer page's sample: a new suggestion card of fixed data at each call, with
    // actions that do nothing.
    static std::unique_ptr<SuggestionCard> ExampleSuggestion();

    // What opens the privacy statement: the main window's launcher (the system's until set).
    void SetLauncher(UrlLauncher launcher) { m_launcher = std::move(launcher); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Wires a new model: its Finished closes the window, its copy command reaches the
    // clipboard, and its loading starts.
    void OnDataContextChanged(QObject* context);
    QWidget* BuildLeftPane();
    QWidget* BuildRightPane();
    QWidget* BuildFooter();
    // Only the primary button takes Enter: no other push button is an automatic default.
    void KeepEnterForPrimary();

    void OpenPrivacyStatement();

    QPushButton* m_primary = nullptr;
    UrlLauncher m_launcher;
    // The pages, which read the window's model.
    std::vector<QWidget*> m_pages;
};

} // namespace velmor
