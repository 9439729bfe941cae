#pragma once

#include "Core/TextDocument.h"
#include "Foundation/VelmorException.h"

#include <QByteArray>

namespace velmor {

// The merged text holds a character the file's encoding cannot hold (a "€" taken from a
// UTF-8 side into a Latin-1 file). Its message is a sentence such as "Latin-1 cannot hold
// the character U+20AC.".
class UnencodableTextException : public VelmorException
{
public:
    using VelmorException::VelmorException;
};

// Turns the merged text into the bytes of the file, in the encoding and with the
// byte-order mark of a template document. Unlike TextEncoding::Encode it never replaces
// a character: a text the encoding cannot hold fails, so that nothing is written.
class MergeResultEncoder
{
public:
    // The encoding of `like` (UTF-8 when it has none, as the shared empty document), its
    // mark only when `like` began with one, then the text, whose lines carry their own
    // endings. Fails with UnencodableTextException.
    static QByteArray Encode(const QString& text, const TextDocumentPtr& like);

    // The first of the documents that has an encoding: the file's ours, then theirs, then
    // base side, so that a file ours deleted keeps theirs' encoding and mark. Null when
    // none has one.
    static TextDocumentPtr ChooseTemplate(const TextDocumentPtr& ours, const TextDocumentPtr& theirs, const TextDocumentPtr& base);

    // "UTF-8", "UTF-16 LE", "UTF-16 BE", "UTF-32 LE", "UTF-32 BE" or "Latin-1".
    static QString EncodingName(TextEncodingKind kind);
};

} // namespace velmor
