/*
 * Builds the shell command with which git starts this program as a merge tool, and shows, checks
 * or stores it in git's configuration. MergetoolCommand is the one source of that text:
 * MergetoolConfig wraps it in a snippet, ReadMergetoolAsync compares the stored command with it,
 * and RegisterMergetoolAsync writes it. The path is first escaped for the shell in QuotedPathText;
 * ConfigValueText then escapes the whole command for the snippet alone, while SetAsync is handed
 * the bare command.
 */
#include "App/Services/System/GitToolRegistration.h"

#include "Foundation/InvalidOperationException.h"

#include <QStringList>

namespace velmor {

namespace {

const QString ToolName = QStringLiteral("velmor");
const QString ToolKey = QStringLiteral("merge.tool");
// The middle part of this key and the next must equal ToolName, because git looks up the tool's
// settings under the name that merge.tool holds.
const QString CommandKey = QStringLiteral("mergetool.velmor.cmd");
const QString TrustExitCodeKey = QStringLiteral("mergetool.velmor.trustExitCode");

// The path as it must appear between double quotes of the command.
QString QuotedPathText(const QString& path)
{
#ifdef Q_OS_WIN
    // C:\Tools\velmor.exe becomes C:/Tools/velmor.exe, which leaves the shell no backslash to take
    // as an escape.
    QString text = path;
    return text.replace(QLatin1Char('\\'), QLatin1Char('/'));
#else
    // Within double quotes a POSIX shell still interprets these four.
    QString text;
    // The path /opt/a$b becomes /opt/a\$b, which the shell reads back as /opt/a$b; unescaped, $b
    // would be replaced by a variable's value.
    for (const QChar c : path) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"') || c == QLatin1Char('$') || c == QLatin1Char('`'))
            text += QLatin1Char('\\');
        text += c;
    }
    return text;
#endif
}

// A value as git writes it into a configuration file: backslash and double quote
// escaped, line feed and tab as \n and \t, and the whole value in double quotes when it
// holds a comment character or starts or ends with a blank.
QString ConfigValueText(const QString& value)
{
    // git drops blanks around an unquoted value and reads ; or # as the start of a comment. A tab
    // at either end needs no quotes, since the loop below writes it as \t.
    const bool quote = value.startsWith(QLatin1Char(' ')) || value.endsWith(QLatin1Char(' '))
                    || value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('#'));
    QString text;
    for (const QChar c : value) {
        if (c == QLatin1Char('\n'))
            text += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            text += QStringLiteral("\\t");
        else if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            text += QLatin1Char('\\') + c;
        else
            text += c;
    }
    return quote ? QLatin1Char('"') + text + QLatin1Char('"') : text;
}

} // namespace

GitToolRegistration::GitToolRegistration(std::shared_ptr<IGitConfig> config, std::optional<QString> executablePath)
    : m_config(std::move(config))
    , m_executablePath(std::move(executablePath))
{
}

std::optional<QString> GitToolRegistration::MergetoolCommand() const
{
    if (!m_executablePath)
        return std::nullopt;
    QString command = QLatin1Char('"') + QuotedPathText(*m_executablePath) + QStringLiteral("\" merge");
    // The names go in unexpanded: git mergetool sets these variables for each file it merges, and
    // the quotes keep a path with blanks one argument.
    for (const char* variable : {"$BASE", "$LOCAL", "$REMOTE", "$MERGED"})
        command += QStringLiteral(" \"") + QLatin1String(variable) + QLatin1Char('"');
    return command;
}

std::optional<QString> GitToolRegistration::MergetoolConfig() const
{
    const std::optional<QString> command = MergetoolCommand();
    if (!command)
        return std::nullopt;
    return QStringList{
        QStringLiteral("[merge]"),
        QStringLiteral("    tool = ") + ToolName,
        QStringLiteral("[mergetool \"") + ToolName + QStringLiteral("\"]"),
        QStringLiteral("    cmd = ") + ConfigValueText(*command),
        QStringLiteral("    trustExitCode = true"),
    }.join(QLatin1Char('\n'));
}

QCoro::Task<MergetoolStatus> GitToolRegistration::ReadMergetoolAsync(std::stop_token token) const
{
    const std::optional<QString> tool = co_await m_config->GetAsync(ToolKey, token);
    const std::optional<QString> command = co_await m_config->GetAsync(CommandKey, token);
    if (!tool)
        co_return MergetoolStatus{QStringLiteral("No mergetool is set, so git mergetool asks which tool to use."), false};
    if (*tool != ToolName)
        co_return MergetoolStatus{QStringLiteral("git mergetool opens %1.").arg(*tool), false};
    // When the program's own path is unknown, MergetoolCommand gives none, which equals no stored
    // text, so the status is then never registered.
    if (command && command == MergetoolCommand())
        co_return MergetoolStatus{QStringLiteral("git mergetool opens Velmor."), true};
    co_return MergetoolStatus{QStringLiteral("git mergetool opens Velmor from another place: ") + command.value_or(QString()), false};
}

QCoro::Task<void> GitToolRegistration::RegisterMergetoolAsync(std::stop_token token) const
{
    const std::optional<QString> command = MergetoolCommand();
    if (!command)
        throw InvalidOperationException(QStringLiteral("This program's path is unknown, so git could not start it."));
    const QString trust = QStringLiteral("true");
    // merge.tool comes last because it is the key that makes git choose this tool: if an earlier
    // write fails, git's present choice of tool still stands.
    co_await m_config->SetAsync(CommandKey, *command, token);
    co_await m_config->SetAsync(TrustExitCodeKey, trust, token);
    co_await m_config->SetAsync(ToolKey, ToolName, token);
}

} // namespace velmor
