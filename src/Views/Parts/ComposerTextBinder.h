#pragma once

#include <QObject>
#include <QString>

class QPlainTextEdit;

namespace velmor {

class CommentComposerViewModel;

// Keeps a composer's text box and the `Text`, `SelectionStart` (the anchor) and
// `SelectionEnd` (the caret) of its view's data context in step, both ways. What the user
// types is written as it is typed; a change of the view model reaches the text box as one
// edit, and only where the texts differ, so the caret and the undo history stay where
// they are. Neither direction echoes into the other.
class ComposerTextBinder final : public QObject
{
    Q_OBJECT

public:
    // Both must outlive the binder (it is the view's child).
    ComposerTextBinder(QWidget* view, QPlainTextEdit* editor);

    // The text as typed: paragraph and line breaks as line feeds, every other character
    // (a non-breaking space too) as it is.
    static QString TextOf(const QPlainTextEdit& editor);
    // A text as the text box holds it: its carriage returns become line feeds.
    static QString Editable(const QString& text);

private:
    CommentComposerViewModel* Composer() const;
    void ApplyText(const QString& text);
    void ApplySelection();
    void WriteText();
    void WriteSelection();

    QWidget* m_view;
    QPlainTextEdit* m_editor;
    // The binder is changing the text box, or the view model: the other side's
    // notifications are its own echo.
    bool m_applying = false;
    bool m_writing = false;
};

} // namespace velmor
