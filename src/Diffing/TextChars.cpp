/*
 * White-space helpers over UTF-16 code units, all deciding through IsWhiteSpace.
 */
#include "Diffing/TextChars.h"

namespace velmor {

QString TextChars::RemoveWhiteSpace(const QString& text)
{
    // Finds the first white space, so text without any is returned without building a new string.
    qsizetype first = 0;
    const qsizetype size = text.size();
    const char16_t* data = reinterpret_cast<const char16_t*>(text.constData());
    while (first < size && !IsWhiteSpace(data[first]))
        ++first;
    if (first == size)
        return text;
    QString result;
    // At least one character is dropped, hence size - 1: "a b c" stops at 1, reserves 4 and gives
    // "abc".
    result.reserve(size - 1);
    result.append(QStringView(data, first));
    for (qsizetype i = first + 1; i < size; ++i) {
        if (!IsWhiteSpace(data[i]))
            result.append(QChar(data[i]));
    }
    return result;
}

QStringView TextChars::Trim(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && IsWhiteSpace(text[start].unicode()))
        ++start;
    while (end > start && IsWhiteSpace(text[end - 1].unicode()))
        --end;
    // An all-blank text leaves start equal to end, giving an empty view.
    return text.sliced(start, end - start);
}

bool TextChars::IsBlank(QStringView text)
{
    for (QChar c : text) {
        if (!IsWhiteSpace(c.unicode()))
            return false;
    }
    return true;
}

} // namespace velmor
