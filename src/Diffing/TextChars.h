#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace velmor {

// Character classes of the diff engine, over single UTF-16 code units (a surrogate is
// never white space, a letter or a digit).
class TextChars
{
public:
    // Unicode white space: the space, line and paragraph separator categories plus
    // U+0009 to U+000D, U+0085 and U+00A0.
    static bool IsWhiteSpace(char16_t c) { return QChar::isSpace(char32_t(c)); }
    // The categories Lu, Ll, Lt, Lm and Lo.
    static bool IsLetter(char16_t c) { return QChar::isLetter(char32_t(c)); }
    // The category Nd.
    static bool IsDecimalDigit(char16_t c) { return QChar::isDigit(char32_t(c)); }
    static bool IsLetterOrDigit(char16_t c) { return IsLetter(c) || IsDecimalDigit(c); }

    // The text without any white-space character; the text itself when it holds none.
    static QString RemoveWhiteSpace(const QString& text);
    // The text without white space at either end.
    static QStringView Trim(QStringView text);
    // True for an empty text or one of white space only.
    static bool IsBlank(QStringView text);
};

} // namespace velmor
