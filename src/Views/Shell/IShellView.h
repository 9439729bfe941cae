#pragma once

class QWidget;

namespace velmor {

class CompareBarView;
class DiffAreaView;
class StatusBarView;

// What the main window reaches of a shell: its compare bar, status bar and diff area.
// Everything else in a shell is bound to the window's model. The window asks anew at each
// use, so nothing of a replaced shell is kept.
class IShellView
{
public:
    virtual ~IShellView() = default;

    virtual QWidget* View() = 0;
    // The window's model as the data context of the shell and of the views in it that read
    // the same model (none drops every binding).
    virtual void SetModel(QObject* model) = 0;
    virtual velmor::CompareBarView* CompareBarPart() const = 0;
    virtual velmor::StatusBarView* StatusBarPart() const = 0;
    virtual velmor::DiffAreaView* DiffAreaPart() const = 0;
    // The title bar, which moves the window where nothing interactive lies.
    virtual QWidget* TitleBar() const = 0;
    // Shows the shell's own minimise, maximise and close buttons (a window that draws its
    // own title bar) or hides them (the window system draws them).
    virtual void SetCaptionButtonsVisible(bool visible) = 0;
};

} // namespace velmor
