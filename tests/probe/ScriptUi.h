#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>

namespace velmor::probe {

class ScriptSession;

// The window of a `ui` script: the root view fills it, named after its class, shown
// offscreen at the given size. Adds the words that find widgets by name, send input,
// dump, grab and close, and settles after every line.
class ScriptUi
{
public:
    // Takes the view (it becomes the window's child, or is the window itself when
    // `viewIsWindow`). `exitCode` gives the code `close` prints (0 without it).
    ScriptUi(QWidget* view, QSize size, bool viewIsWindow = false, std::function<int()> exitCode = {});
    ~ScriptUi();

    QWidget* Window() const { return m_window.get(); }
    QWidget* View() const { return m_view; }

    void AddWords(ScriptSession& session);

    // A widget by object name, or a "/" path of names each found under the one before;
    // "NAME[i]" is the i-th widget of that name in tree order (from 0). Fails when none or
    // (without an index) several match.
    QWidget* Find(const QString& name) const;
    // The widget's rectangle in window coordinates.
    QRect GeometryInWindow(const QWidget* widget) const;
    // One JSON line per named widget from `from` down: name, class, visibility, text,
    // tooltip and geometry.
    void Dump(QWidget* from);

private:
    int IdOf(QWidget* widget);
    // The widget's dump line, named or not.
    void DumpOne(QWidget* widget);

    std::unique_ptr<QWidget> m_window;
    QWidget* m_view;
    int m_lastId = 0;
    std::function<int()> m_exitCode;
};

// "800x600" → the size; fails with a sentence otherwise.
QSize ParseScriptSize(const QString& text);

} // namespace velmor::probe
