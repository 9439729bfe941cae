/*
 * Takes a command's arguments apart by removal and holds the byte input and output the commands
 * share. Options are searched by name and taken out wherever they stand, so a command takes its
 * options first and its positional arguments after; what is still left can then be refused as
 * unknown. Failures are thrown as sentences.
 */
#include "ProbeArgs.h"

#include "Foundation/FileNameCodec.h"
#include "Foundation/VelmorException.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace velmor::probe {

// Splits at the first "--" and drops it: "-C d -- --x" leaves "-C d" to search and keeps "--x" out
// of reach of Flag and Option.
ProbeArgs::ProbeArgs(QStringList arguments)
{
    const qsizetype separator = arguments.indexOf(QStringLiteral("--"));
    if (separator >= 0) {
        m_afterSeparator = arguments.mid(separator + 1);
        arguments = arguments.mid(0, separator);
    }
    m_arguments = std::move(arguments);
}

bool ProbeArgs::Flag(const QString& name)
{
    return m_arguments.removeAll(name) > 0;
}

// Takes the first match only, which is why Options can call it until nothing is found.
std::optional<QString> ProbeArgs::Option(const QString& name)
{
    for (qsizetype i = 0; i < m_arguments.size(); ++i) {
        if (m_arguments[i] == name) {
            if (i + 1 >= m_arguments.size())
                throw VelmorException(QStringLiteral("The option %1 needs a value.").arg(name));
            const QString value = m_arguments[i + 1];
            m_arguments.remove(i, 2);
            return value;
        }
        // The "=" belongs to the comparison, so "--max" does not match "--maximum=5".
        if (m_arguments[i].startsWith(name + QLatin1Char('='))) {
            const QString value = m_arguments[i].mid(name.size() + 1);
            m_arguments.remove(i);
            return value;
        }
    }
    return std::nullopt;
}

QStringList ProbeArgs::Options(const QString& name)
{
    QStringList values;
    while (auto value = Option(name))
        values.append(*value);
    return values;
}

QString ProbeArgs::Required(const QString& what)
{
    if (m_arguments.isEmpty())
        throw VelmorException(QStringLiteral("The argument %1 is missing.").arg(what));
    // Takes whatever stands first, so an option not yet taken out would be returned as the
    // positional argument.
    return m_arguments.takeFirst();
}

QStringList ProbeArgs::Rest()
{
    QStringList rest = std::exchange(m_arguments, {});
    return rest + m_afterSeparator;
}

void ProbeArgs::RejectRest()
{
    if (const QStringList rest = Rest(); !rest.isEmpty())
        throw VelmorException(QStringLiteral("The argument %1 is not known.").arg(rest.first()));
}

QString Folder(ProbeArgs& args)
{
    return args.Option(QStringLiteral("-C")).value_or(QDir::currentPath());
}

void PrintLine(const QString& line)
{
    const QByteArray bytes = FileNameCodec::ToBytes(line) + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

void PrintBytes(const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

QByteArray ReadFileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw VelmorException(QStringLiteral("The file %1 cannot be read: %2.").arg(path, file.errorString()));
    return file.readAll();
}

QByteArray ReadStandardInput()
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        throw VelmorException(QStringLiteral("Standard input cannot be read."));
    return input.readAll();
}

// Bytes() is a view into either the mapping, which needs m_file to stay open, or m_copy; it must
// not outlive this object.
MappedFile::MappedFile(const QString& path)
    : m_file(path)
{
    if (!m_file.open(QIODevice::ReadOnly))
        throw VelmorException(QStringLiteral("The file %1 cannot be read: %2.").arg(path, m_file.errorString()));
    const qint64 size = m_file.size();
    // Size 0 skips mapping and falls to the read below.
    if (const uchar* mapped = size > 0 ? m_file.map(0, size) : nullptr) {
        m_bytes = QByteArrayView(mapped, static_cast<qsizetype>(size));
        return;
    }
    // Not a regular file (a pipe, for instance): read it as it comes.
    m_copy = m_file.readAll();
    m_bytes = m_copy;
}

} // namespace velmor::probe
