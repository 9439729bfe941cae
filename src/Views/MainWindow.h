#pragma once

#include "App/Commands/AppCommandId.h"
#include "App/Merging/MergeFinishedEventArgs.h"
#include "App/Settings/PlatformStyle.h"
#include "App/Settings/ThemePreference.h"
#include "App/Settings/WindowPlacement.h"
#include "App/Ui/QtUiContext.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "Foundation/RecordText.h"
#include "Views/UrlLauncher.h"

#include <QCoroTask>
#include <QKeyCombination>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <stop_token>
#include <unordered_map>
#include <utility>
#include <vector>

class QKeyEvent;

namespace velmor {

class ChildWindows;
class Command;
class DiffView;
class IShellView;
class LocalChangesViewModel;
class MainWindowViewModel;
class TimeProvider;
class WindowChrome;

// The program's one top-level window. Its content is the shell of its look, bound to the
// MainWindowViewModel it is given; around the shell it sets the window chrome, carries
// the theme and the code font size to the application, restores and saves its placement,
// and remembers per document where the diff was scrolled. UI thread only.
class MainWindow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize DefaultSize{1400, 860};
    static constexpr QSize MinimumSize{900, 560};
    // A code font size outside these bounds is brought to the nearer one.
    static constexpr double MinimumCodeFontSize = 8;
    static constexpr double MaximumCodeFontSize = 32;

    // Where the diff of a document was when it was left.
    struct ScrollPlace
    {
        QString Path;
        QPointF Offset;

        bool operator==(const ScrollPlace&) const = default;
        QString ToString() const
        {
            return RecordText(QStringLiteral("ScrollPlace")).Add("Path", Path).Add("Offset", QStringLiteral("%1, %2").arg(Offset.x()).arg(Offset.y())).Text();
        }
    };

    // Builds the Windows shell, placed centred on the primary screen's working area.
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The window as the start makes it, not shown yet: over `model` with the clock `time`,
    // in `look` (its shell built once more only when that is not the Windows look).
    static std::unique_ptr<MainWindow> Create(MainWindowViewModel& model, velmor::TimeProvider* time, velmor::PlatformStyle look);

    velmor::PlatformStyle PlatformStyle() const { return m_platformStyle; }
    void SetPlatformStyle(velmor::PlatformStyle style) { m_platformStyle = style; }
    velmor::TimeProvider* TimeProvider() const { return m_timeProvider; }
    // Also the current shell's diff control's clock.
    void SetTimeProvider(velmor::TimeProvider* time);

    MainWindowViewModel* Model() const { return m_model; }
    // The data context: set once, before the window opens.
    void SetModel(MainWindowViewModel* model);

    IShellView* Shell() const { return m_shell; }
    bool IsFrameless() const;

    // Rebuilds the shell and the chrome for the current look.
    void ApplyPlatform();
    // Settings for the application as a whole; nothing without its theme.
    static void ApplyTheme(ThemePreference theme);
    // A size outside 8 to 32 is brought into that range; none, zero, a negative or a size
    // that is not a number returns to the look's own size.
    static void ApplyCodeFontSize(std::optional<double> size);
    static std::optional<double> EffectiveCodeFontSize(std::optional<double> size);

    void RestorePlacement(const std::optional<WindowPlacement>& placement);
    // The placement saved on close: the position and size, and whether maximised.
    WindowPlacement CurrentPlacement() const;

    void Follow(DocumentViewModel* document);
    DocumentViewModel* Followed() const { return m_followed; }
    void OnActiveDocumentChanging();
    // The remembered place of a document, if any.
    std::optional<ScrollPlace> PlaceOf(const DocumentViewModel* document) const;
    size_t ScrollPlaceCount() const { return m_scrollPlaces.size(); }

    // --- Keys ---

    // A gesture with modifiers (or a key that types nothing) bound to the command that
    // served its shortcut when the bindings were installed.
    struct KeyBinding
    {
        QKeyCombination Gesture;
        AppCommandId Id = AppCommandId::NextChange;
        std::shared_ptr<velmor::Command> Command;
    };

    // Key bindings, the compare bar's tips and the status-bar hints for the current shell
    // and model.
    void InstallShortcuts();
    void ShowHints();
    const std::vector<KeyBinding>& KeyBindings() const { return m_keyBindings; }
    // What serves a shortcut now: one of the window's own commands on the diff, or a new
    // command that reaches the active document's (or its local changes') command when
    // asked, or the model's; none when nothing serves it or the model is not there yet.
    std::shared_ptr<velmor::Command> CommandFor(AppCommandId id) const;
    std::shared_ptr<velmor::Command> ForActiveDocument(velmor::Command* (DocumentViewModel::*select)()) const;
    std::shared_ptr<velmor::Command> ForLocal(velmor::Command* (LocalChangesViewModel::*select)()) const;
    // A plain gesture that no widget took: runs the first shortcut of that gesture whose
    // command can run, unless the user is typing. Whether one ran.
    bool OnKeyDown(const QKeyEvent& event);
    // The keyboard focus is in a box the user types into.
    bool IsTyping() const;

    // Opening: the steps that need the model, ending in its load (started, not awaited).
    void OnOpened();
    QCoro::Task<std::optional<QString>> PickFolderAsync(QString title);

    // The settings and About windows, and where other windows opened from this one belong
    // (`ChildWindows::Owner`).
    velmor::ChildWindows& ChildWindows() const { return *m_children; }
    // Follows the model's settings screen (a SettingsViewModel, or none) as the look wants.
    void ShowSettingsWindow(QObject* screen);
    void OnAboutRequested();
    // A new setup wizard over the model's CreateSetup, modal over ChildWindows().Owner();
    // its answer goes to the model's OnSetupClosed (false for any close but "Open inbox").
    QCoro::Task<> ShowSetupAsync();
    // Scrolls the diff to a side (1 right, 0 left) and line once pending work is done.
    void OnRevealRequested(int side, int line);
    void OnExitRequested(const velmor::MergeFinishedEventArgs& args);
    // Closes the window without asking anything; the program ends with `exitCode`. The
    // first exit's code stands.
    void Exit(int exitCode);
    bool IsExiting() const { return m_exiting; }
    // How web addresses are opened (UpdatesViewModel.OpenUrl): absolute https only.
    const UrlLauncher& Launcher() const { return m_launcher; }
    void SetLauncher(UrlLauncher launcher) { m_launcher = std::move(launcher); }
    // The session is ending (shutdown or logout): closing asks nothing.
    void OnShutdownStarting() { m_shuttingDown = true; }

signals:
    // After the window closed and its model was disposed: the code the program ends with.
    void Closed(int exitCode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnViewModelPropertyChanged(const QString& name);
    void OnDocumentPropertyChanged(const QString& name);
    void OnSettingsWindowClosed();
    void CreateOwnCommands();
    std::shared_ptr<velmor::Command> BindingFor(QKeyCombination pressed) const;
    // The first plain shortcut of the gesture whose command can run, while nobody types.
    std::shared_ptr<velmor::Command> PlainCommandFor(QKeyCombination pressed) const;
    velmor::DiffView* Diff() const;
    // The close that waited for the user's answer about unpublished comments.
    QCoro::Task<> CloseOnceCommentsAreSettledAsync();
    // The model's load, then the setup wizard when the model offers it.
    QCoro::Task<> LoadAndOfferSetupAsync();
    void OnPreviousChangeRequested();
    void OnNextChangeRequested();
    void ApplyChrome();
    void PlaceCentred();
    QCoro::Task<> OnClosedAsync(WindowPlacement placement);
    void Forget(const DocumentViewModel* document);

    velmor::PlatformStyle m_platformStyle = velmor::PlatformStyle::Windows;
    std::unique_ptr<velmor::TimeProvider> m_systemClock;
    velmor::TimeProvider* m_timeProvider;
    MainWindowViewModel* m_model = nullptr;
    IShellView* m_shell = nullptr;
    WindowChrome* m_chrome;
    QPointer<DocumentViewModel> m_followed;
    QMetaObject::Connection m_followedConnection;
    std::unordered_map<const DocumentViewModel*, ScrollPlace> m_scrollPlaces;
    QtUiContext m_uiContext;
    velmor::ChildWindows* m_children;
    // The five commands of the window itself, by id.
    std::vector<std::pair<AppCommandId, std::shared_ptr<velmor::Command>>> m_ownCommands;
    std::vector<KeyBinding> m_keyBindings;
    UrlLauncher m_launcher;
    bool m_opened = false;
    bool m_closing = false;
    bool m_exiting = false;
    bool m_commentsSettled = false;
    bool m_settling = false;
    bool m_shuttingDown = false;
    int m_exitCode = 0;
};

} // namespace velmor
