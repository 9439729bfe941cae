/*
 * Keeps a plain-text editor and three properties of the data context equal without loops. Changes
 * from the view model go through ApplyText and ApplySelection under m_applying; changes from the
 * editor go through WriteText and WriteSelection under m_writing, and each side ignores
 * notifications while the other's flag is up. Both texts are brought to line feeds before they are
 * compared, so an index into the text is also a cursor position in the document.
 */
#include "Views/Parts/ComposerTextBinder.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/ViewModels/CommentComposerViewModel.h"

#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

namespace velmor {

ComposerTextBinder::ComposerTextBinder(QWidget* view, QPlainTextEdit* editor)
    : QObject(view)
    , m_view(view)
    , m_editor(editor)
{
    Bind(view, QStringLiteral("Text"), [this](const QVariant& value) {
        if (!m_writing)
            ApplyText(value.toString());
    }, QString());
    // One handler serves both ends of the selection: ApplySelection reads the two from the view
    // model, so the value passed in is ignored.
    const auto selection = [this](const QVariant&) {
        if (!m_writing)
            ApplySelection();
    };
    Bind(view, QStringLiteral("SelectionStart"), selection, 0);
    Bind(view, QStringLiteral("SelectionEnd"), selection, 0);
    connect(editor, &QPlainTextEdit::textChanged, this, &ComposerTextBinder::WriteText);
    connect(editor, &QPlainTextEdit::cursorPositionChanged, this, &ComposerTextBinder::WriteSelection);
    connect(editor, &QPlainTextEdit::selectionChanged, this, &ComposerTextBinder::WriteSelection);
}

QString ComposerTextBinder::TextOf(const QPlainTextEdit& editor)
{
    // Not toPlainText(): it would turn non-breaking spaces into spaces, and post other text
    // than was typed.
    QString text = editor.document()->toRawText();
    // Each separator is swapped for exactly one character, which keeps string indexes equal to
    // document positions; ApplyText relies on that.
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
    }
    return text;
}

QString ComposerTextBinder::Editable(const QString& text)
{
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString editable = text;
    // Pairs go first: "a\r\nb" becomes "a\nb", whereas replacing single carriage returns first
    // would give two line feeds.
    editable.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    editable.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return editable;
}

CommentComposerViewModel* ComposerTextBinder::Composer() const
{
    return qobject_cast<CommentComposerViewModel*>(DataContext(m_view));
}

void ComposerTextBinder::ApplyText(const QString& value)
{
    const QString text = Editable(value);
    const QString shown = TextOf(*m_editor);
    if (shown == text)
        return;
    // Only the part between the common start and the common end is replaced.
    const qsizetype limit = std::min(shown.size(), text.size());
    qsizetype prefix = 0;
    while (prefix < limit && shown[prefix] == text[prefix])
        ++prefix;
    qsizetype suffix = 0;
    // The bound keeps the two runs from overlapping. From "aa" to "aaa" the limit is 2 and the
    // prefix 2, so the suffix stays 0 and one "a" is inserted at position 2.
    while (suffix < limit - prefix && shown[shown.size() - 1 - suffix] == text[text.size() - 1 - suffix])
        ++suffix;
    const QScopedValueRollback applying(m_applying, true);
    QTextCursor cursor(m_editor->document());
    cursor.beginEditBlock();
    cursor.setPosition(static_cast<int>(prefix));
    cursor.setPosition(static_cast<int>(shown.size() - suffix), QTextCursor::KeepAnchor);
    cursor.insertText(text.mid(prefix, text.size() - suffix - prefix));
    cursor.endEditBlock();
}

void ComposerTextBinder::ApplySelection()
{
    const CommentComposerViewModel* composer = Composer();
    if (!composer)
        return;
    // characterCount() includes the final paragraph separator: "abc" counts 4, so the last caret
    // position is 3, and an empty document gives 0.
    const int last = std::max(m_editor->document()->characterCount() - 1, 0);
    const int anchor = std::clamp(composer->SelectionStart(), 0, last);
    const int caret = std::clamp(composer->SelectionEnd(), 0, last);
    QTextCursor cursor = m_editor->textCursor();
    if (cursor.anchor() == anchor && cursor.position() == caret)
        return;
    const QScopedValueRollback applying(m_applying, true);
    // Without KeepAnchor this moves both ends, so the anchor has to be set before the caret. The
    // caret may lie ahead of the anchor.
    cursor.setPosition(anchor);
    cursor.setPosition(caret, QTextCursor::KeepAnchor);
    m_editor->setTextCursor(cursor);
}

void ComposerTextBinder::WriteText()
{
    CommentComposerViewModel* composer = Composer();
    if (m_applying || !composer)
        return;
    {
        const QScopedValueRollback writing(m_writing, true);
        composer->SetText(TextOf(*m_editor));
    }
    // The caret moved with the text; the view model hears of it after the text, so that
    // the mention list looks at the new text.
    WriteSelection();
}

void ComposerTextBinder::WriteSelection()
{
    CommentComposerViewModel* composer = Composer();
    if (m_applying || !composer)
        return;
    // Anchor and position, not selectionStart() and selectionEnd(): a selection dragged backwards
    // keeps its direction, and the start written may be the larger number.
    const QTextCursor cursor = m_editor->textCursor();
    const QScopedValueRollback writing(m_writing, true);
    composer->SetSelectionStart(cursor.anchor());
    composer->SetSelectionEnd(cursor.position());
}

} // namespace velmor
