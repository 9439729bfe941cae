/*
 * Turns the arguments the program was started with into the one line it is restarted with.
 * Register hands the process's current directory to CommandLineFor, which lets AnchorRepository
 * fix the repository path, runs each argument through Quote and joins the results with spaces;
 * when that gives no line, nothing is registered. The functions share no state, and only
 * IsInWorkTree looks at the disk.
 */
#include "App/Platform/WindowsRestart.h"

#include <QDir>
#include <QFileInfo>

namespace velmor {

void WindowsRestart::Register(const QStringList& arguments, const LaunchOptions& options)
{
    if (const std::optional<QString> line = CommandLineFor(arguments, options, QDir::currentPath()))
        RegisterApplicationRestart(*line, Flags);
}

std::optional<QString> WindowsRestart::CommandLineFor(const QStringList& arguments, const LaunchOptions& options,
                                                      const QString& currentDirectory)
{
    if (options.Merge)
        return std::nullopt;
    QStringList quoted;
    for (const QString& argument : AnchorRepository(arguments, currentDirectory))
        quoted.append(Quote(argument));
    QString line = quoted.join(QLatin1Char(' '));
    // The limit applies to the finished line, so the quotes and doubled backslashes added above
    // count too.
    if (line.size() >= MaxLineLength)
        return std::nullopt;
    return line;
}

QStringList WindowsRestart::AnchorRepository(const QStringList& arguments, const QString& currentDirectory)
{
    // A "-C" after "--" is a path filter, not an option, so the search stops there.
    const qsizetype optionsEnd = [&] {
        const qsizetype separator = arguments.indexOf(QStringLiteral("--"));
        return separator < 0 ? arguments.size() : separator;
    }();
    const QDir current(currentDirectory);
    for (qsizetype index = 0; index < optionsEnd; ++index) {
        const QString& argument = arguments[index];
        if (argument.size() < 2 || !argument.startsWith(QLatin1String("-C")))
            continue;
        QString value = argument.mid(2);
        // One separator at most is dropped: "-C:src" and "-C=src" both give "src", while "-C:"
        // leaves nothing and takes the next argument as its value.
        if (value.startsWith(QLatin1Char(':')) || value.startsWith(QLatin1Char('=')))
            value.remove(0, 1);
        qsizetype after = index + 1;
        if (value.isEmpty()) {
            if (index + 1 >= optionsEnd)
                return arguments;
            value = arguments[index + 1];
            after = index + 2;
        }
        // Started in /work, {"-C", "repo", "x"} becomes {"-C", "/work/repo", "x"}. An already
        // absolute value keeps its place, and a later -C is copied unchanged.
        QStringList anchored = arguments.mid(0, index);
        anchored << QStringLiteral("-C") << QDir::cleanPath(current.absoluteFilePath(value));
        anchored << arguments.mid(after);
        return anchored;
    }
    if (!IsInWorkTree(currentDirectory))
        return arguments;
    return QStringList{QStringLiteral("-C"), currentDirectory} + arguments;
}

bool WindowsRestart::IsInWorkTree(const QString& folder)
{
    QDir directory(QDir::cleanPath(QDir(folder).absolutePath()));
    while (true) {
        // A linked work tree has a file named .git instead of a folder, so mere existence is
        // tested.
        if (QFileInfo::exists(directory.filePath(QStringLiteral(".git"))))
            return true;
        if (!directory.cdUp())
            return false;
    }
}

QString WindowsRestart::Quote(const QString& argument)
{
    const bool plain = !argument.isEmpty() && !argument.contains(QLatin1Char(' ')) && !argument.contains(QLatin1Char('\t'))
                       && !argument.contains(QLatin1Char('"'));
    if (plain)
        return argument;
    QString quoted(QLatin1Char('"'));
    qsizetype backslashes = 0;
    for (const QChar character : argument) {
        if (character == QLatin1Char('\\')) {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote: there they are doubled and one more
        // escapes the quote itself.
        if (character == QLatin1Char('"'))
            quoted += QString(backslashes * 2 + 1, QLatin1Char('\\'));
        else
            quoted += QString(backslashes, QLatin1Char('\\'));
        quoted += character;
        backslashes = 0;
    }
    // The closing quote follows: trailing backslashes are doubled so that it stays one.
    quoted += QString(backslashes * 2, QLatin1Char('\\'));
    quoted += QLatin1Char('"');
    return quoted;
}

void WindowsRestart::RegisterApplicationRestart(const QString&, unsigned)
{
}

} // namespace velmor
