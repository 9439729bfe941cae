#pragma once

#include "Foundation/VelmorException.h"

#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>

#include <limits>
#include <optional>
#include <utility>

namespace velmor::probe {

// A small reader for probe arguments: options ("-C DIR", "--max 5", "--flag") are taken
// out by name, what remains are the positional arguments in order. Everything after
// "--" is positional.
class ProbeArgs
{
public:
    explicit ProbeArgs(QStringList arguments);

    // Takes "--name" out; true when it was there.
    bool Flag(const QString& name);
    // Takes "--name VALUE" (or "--name=VALUE") out.
    std::optional<QString> Option(const QString& name);
    // Every occurrence of "--name VALUE".
    QStringList Options(const QString& name);
    // Takes the next positional argument; fails with a usage sentence when none is left.
    QString Required(const QString& what);
    // The positional arguments not yet taken, in order; those after "--" last.
    QStringList Rest();
    // The first argument not yet taken (before "--"), if any, left in place.
    std::optional<QString> First() const { return m_arguments.isEmpty() ? std::nullopt : std::optional(m_arguments.front()); }
    // Arguments after "--".
    const QStringList& AfterSeparator() const { return m_afterSeparator; }
    // Takes the arguments after "--" out, for a command that hands them on whole.
    QStringList TakeAfterSeparator() { return std::exchange(m_afterSeparator, {}); }
    // Fails with a sentence naming the first positional argument not yet taken, if any.
    void RejectRest();

private:
    QStringList m_arguments;
    QStringList m_afterSeparator;
};

// The folder a command runs in: "-C DIR", else the current folder.
QString Folder(ProbeArgs& args);
// Takes "--name N" out, a number from 0 to the largest `Number`; `fallback` when absent.
template <typename Number>
Number NumberOption(ProbeArgs& args, const QString& name, Number fallback)
{
    const std::optional<QString> text = args.Option(name);
    if (!text)
        return fallback;
    bool ok = false;
    const qlonglong value = text->toLongLong(&ok);
    if (!ok || value < 0 || value > std::numeric_limits<Number>::max())
        throw VelmorException(QStringLiteral("The value of %1 is not a number in range.").arg(name));
    return static_cast<Number>(value);
}

// Writes one line (UTF-8, "\n") to standard output.
void PrintLine(const QString& line);
// Writes raw bytes to standard output.
void PrintBytes(const QByteArray& bytes);
// Reads a whole file; fails with a sentence naming the file.
QByteArray ReadFileBytes(const QString& path);
// Reads all of standard input; fails with a sentence when it cannot be read.
QByteArray ReadStandardInput();

// A file's bytes mapped into memory, for reading a large file without copying it (a file
// that cannot be mapped is read); fails with a sentence naming the file, as ReadFileBytes
// does.
class MappedFile
{
public:
    explicit MappedFile(const QString& path);

    QByteArrayView Bytes() const { return m_bytes; }

private:
    QFile m_file;
    QByteArray m_copy;
    QByteArrayView m_bytes;
};

} // namespace velmor::probe
