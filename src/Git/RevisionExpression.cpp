/*
 * Turns revision text into a ChangeSource: a single commit when it holds no run of dots, otherwise
 * a range. It works on the text alone, so whether the names exist is not checked here.
 */
#include "Git/RevisionExpression.h"

#include "Foundation/ArgumentException.h"
#include "Foundation/FormatException.h"

namespace velmor {

ChangeSource RevisionExpression::Parse(const QString& expression)
{
    if (expression.isNull())
        throw ArgumentNullException(QStringLiteral("expression"));
    const QString text = expression.trimmed();
    if (text.isEmpty()) {
        throw ArgumentException(QStringLiteral("The value cannot be an empty string or composed entirely of whitespace. (Parameter 'expression')"),
                                QStringLiteral("expression"));
    }

    // Three dots are looked for first, because ".." also matches inside "...": "a...b" would
    // otherwise split into "a" and ".b".
    bool symmetric = true;
    qsizetype separator = text.indexOf(QLatin1String("..."));
    qsizetype separatorLength = 3;
    if (separator < 0) {
        symmetric = false;
        separator = text.indexOf(QLatin1String(".."));
        separatorLength = 2;
    }
    if (separator < 0)
        return ChangeSource::Commit(text);

    QString from = text.left(separator);
    QString to = text.mid(separator + separatorLength);
    if (from.isEmpty() && to.isEmpty())
        throw FormatException(QLatin1Char('\'') + expression + QStringLiteral("' names no revision."));
    const QString head = QStringLiteral("HEAD");
    // An omitted end means HEAD, so "..topic" runs from HEAD to topic with symmetric false.
    return ChangeSource::Range(from.isEmpty() ? head : from, to.isEmpty() ? head : to, symmetric);
}

} // namespace velmor
