/*
 * Hosts one shell view, chosen by the platform style, and connects it to the main view model, the
 * clock and the window chrome. ApplyPlatform can run repeatedly: it takes the old shell apart,
 * builds another and hands it the same model and clock. The window also places itself on the
 * screen and remembers a scroll offset per document, saved by OnActiveDocumentChanging and put
 * back by Follow. m_shell is null while no shell is in place, hence the checks before its use.
 */
#include "Views/MainWindow.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Diff/DiffView.h"
#include "App/Controls/LocalStyleSheet.h"
#include "App/Platform/AppTheme.h"
#include "App/Platform/WindowChrome.h"
#include "App/Themes/ResourceRegistry.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "Foundation/InvalidOperationException.h"
#include "Foundation/SystemTimeProvider.h"
#include "Views/ChildWindows.h"
#include "Views/Parts/CompareBarView.h"
#include "Views/Parts/DiffAreaView.h"
#include "Views/Parts/StatusBarView.h"
#include "Views/PlacementRestore.h"
#include "Views/Shell/KdeShellView.h"
#include "Views/Shell/MacShellView.h"
#include "Views/Shell/WindowsShellView.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace velmor {

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent)
    , m_systemClock(std::make_unique<SystemTimeProvider>())
    , m_timeProvider(m_systemClock.get())
    , m_chrome(new WindowChrome(this))
    , m_children(new velmor::ChildWindows(this))
{
    m_children->SetFactory(ChildWindowFactory::Standard());
    connect(m_children, &ChildWindows::SettingsClosed, this, &MainWindow::OnSettingsWindowClosed);
#if QT_CONFIG(sessionmanager)
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &MainWindow::OnShutdownStarting);
#endif
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Velmor"));
    setMinimumSize(MinimumSize);
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    LocalStyleSheet::Apply(this, QStringLiteral("velmor--MainWindow { background: @{ShellBackground}; }"));
    PlaceCentred();
    CreateOwnCommands();
    // Keys reach the window's bindings only after the focused widget let them pass.
    installEventFilter(this);
    // Comes last because it adds the shell to the layout created above.
    ApplyPlatform();
}

MainWindow::~MainWindow()
{
    // The shell's views bind to the model; they let go before the window's members do.
    if (m_shell)
        m_shell->SetModel(nullptr);
}

std::unique_ptr<MainWindow> MainWindow::Create(MainWindowViewModel& model, velmor::TimeProvider* time, velmor::PlatformStyle look)
{
    auto window = std::make_unique<MainWindow>();
    window->SetModel(&model);
    window->SetTimeProvider(time);
    // The constructor has already built a shell for the window's initial style, so only a
    // different look needs another one. ApplyPlatform passes the model and clock set above on to
    // it.
    if (look != window->PlatformStyle()) {
        window->SetPlatformStyle(look);
        window->ApplyPlatform();
    }
    return window;
}

void MainWindow::SetTimeProvider(velmor::TimeProvider* time)
{
    // Null selects the window's own system clock, so the diff area always receives a usable
    // provider from here.
    m_timeProvider = time ? time : m_systemClock.get();
    if (m_shell && m_shell->DiffAreaPart())
        m_shell->DiffAreaPart()->SetTimeProvider(m_timeProvider);
}

void MainWindow::SetModel(MainWindowViewModel* model)
{
    m_model = model;
    if (m_shell)
        m_shell->SetModel(model);
    SetDataContext(this, model);
    Bind(this, QStringLiteral("Title"), [this](const QVariant& value) { setWindowTitle(value.toString()); }, QStringLiteral("Velmor"));
}

bool MainWindow::IsFrameless() const
{
    return windowFlags().testFlag(Qt::FramelessWindowHint);
}

void MainWindow::ApplyPlatform()
{
    // The old shell lets go of the model before its view is deleted, since its views bind to it.
    // The view is deleted at once rather than later, so two shells never share the layout.
    if (m_shell) {
        m_shell->SetModel(nullptr);
        disconnect(m_shell->CompareBarPart(), nullptr, this, nullptr);
        delete m_shell->View();
        m_shell = nullptr;
    }
    // Without a registry this throws after the old shell has been removed, and m_shell stays null.
    const ResourceRegistry* registry = ResourceRegistry::Current();
    if (!registry)
        throw InvalidOperationException(QStringLiteral("The main window needs the application's theme."));
    IShellView* shell = nullptr;
    switch (m_platformStyle) {
    case velmor::PlatformStyle::Kde:
        shell = new KdeShellView(*registry, this);
        break;
    case velmor::PlatformStyle::Mac:
        shell = new MacShellView(*registry, this);
        break;
    default:
        shell = new WindowsShellView(*registry, this);
        break;
    }
    m_shell = shell;
    connect(shell->CompareBarPart(), &CompareBarView::PreviousChangeRequested, this, &MainWindow::OnPreviousChangeRequested);
    connect(shell->CompareBarPart(), &CompareBarView::NextChangeRequested, this, &MainWindow::OnNextChangeRequested);
    shell->DiffAreaPart()->SetTimeProvider(m_timeProvider);
    layout()->addWidget(shell->View());
    // The model may still be null when the constructor calls this; SetModel then gives it to the
    // shell later.
    shell->SetModel(m_model);
    if (m_model)
        m_model->SetPlatformStyle(m_platformStyle);
    ApplyChrome();
    InstallShortcuts();
}

void MainWindow::ApplyChrome()
{
    // The Windows and Mac looks draw their own title bar with its caption buttons; the KDE
    // look takes the window manager's frame. No look has a translucent backdrop here, so
    // the background is always "ShellBackground".
    const bool frameless = m_platformStyle != velmor::PlatformStyle::Kde;
    m_shell->SetCaptionButtonsVisible(frameless);
    // Set again for each shell, because the previous title bar was deleted with its shell.
    m_chrome->SetCaptionArea(m_shell->TitleBar());
    m_chrome->SetEnabled(frameless);
    // Qt hides a window when its flags change, so a visible one has to be shown again. The
    // comparison avoids that hiding and showing when the frame is already right.
    if (IsFrameless() != frameless) {
        const bool shown = isVisible();
        setWindowFlag(Qt::FramelessWindowHint, frameless);
        if (shown)
            show();
    }
}

void MainWindow::ApplyTheme(ThemePreference theme)
{
    if (AppTheme* appTheme = AppTheme::Current())
        appTheme->SetPreference(theme);
}

std::optional<double> MainWindow::EffectiveCodeFontSize(std::optional<double> size)
{
    // The finite test is needed beside the comparison, since NaN <= 0 is false and NaN would
    // otherwise reach the clamp. A size of 0 or -3 gives none, while a positive one below the
    // minimum is raised to it.
    if (!size || !std::isfinite(*size) || *size <= 0)
        return std::nullopt;
    return std::clamp(*size, MinimumCodeFontSize, MaximumCodeFontSize);
}

void MainWindow::ApplyCodeFontSize(std::optional<double> size)
{
    if (AppTheme* appTheme = AppTheme::Current())
        appTheme->SetCodeFontSize(EffectiveCodeFontSize(size));
}

void MainWindow::PlaceCentred()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), DefaultSize);
    // The default size is first cut to the free area and then raised to the minimum, so on a very
    // small screen the minimum wins.
    const QSize size = DefaultSize.boundedTo(area.size()).expandedTo(MinimumSize);
    // Half the spare room goes on each side: in an area 1000 wide that starts at x = 100, a window
    // 800 wide gets x = 100 + (1000 - 800) / 2 = 200. A window larger than the area gets a
    // negative offset and overhangs both sides alike.
    setGeometry(QRect(area.topLeft() + QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size));
}

// Lets PlacementRestore decide against the free areas of all screens. When it answers none, the
// window keeps the geometry it has. The geometry is set before the maximized state, so that
// leaving that state has a normal size to return to.
void MainWindow::RestorePlacement(const std::optional<WindowPlacement>& placement)
{
    std::vector<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.push_back(screen->availableGeometry());
    const std::optional<PlacementRestore::Result> restored = PlacementRestore::Decide(placement, areas, MinimumSize);
    if (!restored)
        return;
    setGeometry(restored->Geometry);
    if (restored->Maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

WindowPlacement MainWindow::CurrentPlacement() const
{
    // geometry() excludes the window frame, as setGeometry in RestorePlacement expects.
    const QRect current = geometry();
    return WindowPlacement{.X = current.x(), .Y = current.y(), .Width = static_cast<double>(current.width()),
                           .Height = static_cast<double>(current.height()), .Maximized = isMaximized()};
}

// Must run before Follow moves on to the next document, because it reads the path of the document
// being left and the offset the diff has at that moment. A document without a path saves nothing.
void MainWindow::OnActiveDocumentChanging()
{
    if (!m_followed || !m_shell)
        return;
    const QVariant path = m_followed->property("DiffPath");
    if (!path.isValid() || path.isNull())
        return;
    const QPoint offset = m_shell->DiffAreaPart()->DiffView()->ScrollOffset();
    const DocumentViewModel* key = m_followed.data();
    // The flag is true only for a new entry. Leaving the same document again updates its place
    // without connecting to destroyed a second time.
    const bool added = m_scrollPlaces.insert_or_assign(key, ScrollPlace{path.toString(), QPointF(offset)}).second;
    // The entry goes with its document: the map never keeps one alive.
    if (added)
        connect(m_followed.data(), &QObject::destroyed, this, [this, key] { Forget(key); });
}

// Runs while the document is being destroyed, so the pointer serves only as a key and must not be
// dereferenced.
void MainWindow::Forget(const DocumentViewModel* document)
{
    m_scrollPlaces.erase(document);
}

std::optional<MainWindow::ScrollPlace> MainWindow::PlaceOf(const DocumentViewModel* document) const
{
    const auto found = m_scrollPlaces.find(document);
    return found == m_scrollPlaces.end() ? std::nullopt : std::optional(found->second);
}

// Drops the connection to the previous document before it connects to the new one, so changes of a
// document no longer shown are not handled. Null just ends the following.
void MainWindow::Follow(DocumentViewModel* document)
{
    if (m_followedConnection)
        disconnect(m_followedConnection);
    m_followed = document;
    if (m_shell) {
        m_shell->CompareBarPart()->HideFlyouts();
        ShowHints();
    }
    if (!document)
        return;
    m_followedConnection = connect(document, &ObservableObject::PropertyChanged, this, &MainWindow::OnDocumentPropertyChanged);
    const std::optional<ScrollPlace> place = PlaceOf(document);
    const QVariant path = document->property("DiffPath");
    // A saved offset counts only for the file it was taken from: one saved for a.cpp is ignored if
    // the document now shows b.cpp.
    if (!place || !path.isValid() || path.toString() != place->Path)
        return;
    // After the layout and painting that the switch set off, so the diff has its rows.
    m_uiContext.PostLow([self = QPointer(this), document = QPointer(document), offset = place->Offset] {
        // The call runs later, when the window or its shell may be gone or another document
        // followed; the offset would then land on the wrong diff.
        if (!self || !self->m_shell || self->m_followed != document)
            return;
        self->m_shell->DiffAreaPart()->DiffView()->SetScrollOffset(offset.toPoint());
    });
}

void MainWindow::OnDocumentPropertyChanged(const QString& name)
{
    if (!m_shell)
        return;
    if (name == u"Source" || name == u"BusyMessage")
        m_shell->CompareBarPart()->HideFlyouts();
    else if (name == u"IsLocal")
        ShowHints();
}

// The argument of GoToChange is the direction: false goes back, and true, in
// OnNextChangeRequested, goes forward.
void MainWindow::OnPreviousChangeRequested()
{
    if (m_shell)
        m_shell->DiffAreaPart()->DiffView()->GoToChange(false);
}

void MainWindow::OnNextChangeRequested()
{
    if (m_shell)
        m_shell->DiffAreaPart()->DiffView()->GoToChange(true);
}

} // namespace velmor
