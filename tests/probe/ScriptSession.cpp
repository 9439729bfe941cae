/*
 * Runs a line-based script from standard input against a tree of Qt objects. Each line is split
 * into a word and the rest, and the word's handler resolves paths from the root object to read,
 * set, call or observe members. Results go to standard output, while a failed line throws out of
 * Run and ends the script. The built-in words are added by the constructor, and others can be
 * added with AddWord before Run. Words such as `run`, `call` and `advance` settle before they
 * return, so that a line starts from a quiet state; `start` deliberately does not.
 */
#include "ScriptSession.h"

#include "ScriptSpy.h"
#include "ScriptValues.h"

#include "App/Ui/Command.h"
#include "Foundation/Detach.h"
#include "Foundation/ManualTimeProvider.h"
#include "Foundation/VelmorException.h"
#include "common/settle/Settle.h"

#include <QRegularExpression>

#include <cstdio>
#include <iostream>
#include <string>

namespace velmor::probe {

namespace {

[[noreturn]] void Fail(const QString& sentence)
{
    throw VelmorException(sentence);
}

void PrintSessionError(const QString& message)
{
    // Standard output is flushed first, so that the error appears after the lines printed before
    // it when both streams go to the same place.
    std::fflush(stdout);
    const QByteArray bytes = message.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

// "PATH" or "PATH JSON" → the two parts.
std::pair<QString, QString> SplitFirst(const QString& rest)
{
    // Any white space ends the first part, and more of it is trimmed: "A.B   5" gives "A.B" and
    // "5". Without white space the second part is empty.
    const qsizetype space = rest.indexOf(QRegularExpression(QStringLiteral("\\s")));
    if (space < 0)
        return {rest, QString()};
    return {rest.left(space), rest.mid(space + 1).trimmed()};
}

QString RequirePath(const QString& path, const char* word)
{
    if (path.isEmpty())
        Fail(QStringLiteral("%1 needs a path.").arg(QString::fromLatin1(word)));
    return path;
}

Command* RequireCommand(QObject* root, const QString& path)
{
    // The cast gives null for an object of any other class, which is reported with the path as the
    // script wrote it.
    auto* command = qobject_cast<Command*>(ResolveObject(root, path));
    if (!command)
        Fail(QStringLiteral("%1 is not a command.").arg(path));
    return command;
}

QVariant ParameterOf(const QString& json)
{
    // No text gives an invalid QVariant, meaning no parameter.
    return json.isEmpty() ? QVariant() : ConvertJson(ParseScriptJson(json), QMetaType::fromType<QVariant>(), QStringLiteral("The parameter"));
}


// A parameter's value from JSON; an enumeration's member is named, or given by number.
QVariant ParameterValue(const Json& json, QMetaType type, const QString& what)
{
    // For an enumeration declared to Qt this is the meta object of the class or namespace around
    // it, where its member names are found.
    const QMetaObject* scope = type.metaObject();
    if (!(type.flags() & QMetaType::IsEnumeration) || !scope)
        return ConvertJson(json, type, what);
    const QByteArray typeName = type.name();
    // The enumerator is looked up by its unqualified name: "velmor::Owner::Kind" becomes "Kind".
    // Without a colon lastIndexOf gives -1, and the whole name is kept.
    const int index = scope->indexOfEnumerator(typeName.mid(typeName.lastIndexOf(':') + 1).constData());
    if (index < 0)
        return ConvertJson(json, type, what);
    const int number = ConvertJson(json, type, what, scope->enumerator(index)).toInt();
    // The variant below copies the value straight from an int in memory, so an enumeration of
    // another size would be read with the wrong number of bytes.
    if (type.sizeOf() != sizeof(int))
        Fail(QStringLiteral("%1 is of type %2, which a script cannot set.").arg(what, QString::fromLatin1(type.name())));
    return QVariant(type, &number);
}

} // namespace

ScriptSession::ScriptSession(QObject* root, ManualTimeProvider* time)
    : m_root(root)
    , m_time(time)
{
    // Failures of detached work have no caller to reach, so they are written to standard error and
    // the script goes on. The handler is global, and the destructor clears it again.
    SetUnobservedFailureHandler([](std::exception_ptr failure) { PrintSessionError(QStringLiteral("Unobserved failure: %1").arg(FailureMessage(failure))); });
    AddVmWords();
}

ScriptSession::~ScriptSession()
{
    SetUnobservedFailureHandler({});
}

void ScriptSession::AddWord(const QString& word, ScriptWord handler)
{
    // Adding a word that already exists replaces its handler.
    m_words[word] = std::move(handler);
}

int ScriptSession::Run()
{
    std::string line;
    // The exit code is tested before the next line is read, so a word that sets it ends the script
    // without waiting for more input. At the end of input without a code the result is 0.
    while (!m_exitCode && std::getline(std::cin, line)) {
        RunLine(QString::fromStdString(line));
        // Flushing after each line lets a program that drives the script through a pipe read the
        // answer before it sends the next line.
        std::fflush(stdout);
    }
    return m_exitCode.value_or(0);
}

void ScriptSession::RunLine(const QString& text)
{
    const QString line = text.trimmed();
    // Blank lines and comments return before the hooks below, so those run only after real words.
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
        return;
    const auto [word, rest] = SplitFirst(line);
    const auto found = m_words.find(word);
    if (found == m_words.end())
        Fail(QStringLiteral("\"%1\" is not a script word.").arg(word));
    // A VelmorException passes unchanged. Other standard exceptions are turned into one with the
    // same text, so callers need to handle a single type.
    try {
        found->second(*this, rest);
    } catch (const VelmorException&) {
        throw;
    } catch (const std::exception& failure) {
        Fail(QString::fromUtf8(failure.what()));
    }
    // Once a word has ended the session, the hooks for the state after a line are skipped.
    if (m_exitCode)
        return;
    for (const std::function<void()>& after : m_beforeAfterEachLine)
        after();
    if (m_afterEachLine)
        m_afterEachLine();
}

void ScriptSession::Settle()
{
    // The limit is real time, not the manual clock that `advance` moves.
    if (!test::Settle(QDeadlineTimer(30'000)))
        Fail(QStringLiteral("The script did not settle within 30 s."));
}

void ScriptSession::AddVmWords()
{
    AddWord(QStringLiteral("get"), [](ScriptSession& s, const QString& rest) {
        const QString path = RequirePath(rest, "get");
        const ScriptTarget target = ResolvePath(s.Root(), path);
        PrintLine(QStringLiteral("%1 = %2").arg(path, FormatValue(target.Value, target.Property)));
    });
    AddWord(QStringLiteral("expect"), [](ScriptSession& s, const QString& rest) {
        // The first " = " separates the parts, so the value may contain others: "A.B = x = y"
        // expects "x = y" of A.B. At position 0 the path would be empty, which is refused too.
        const qsizetype equals = rest.indexOf(QLatin1String(" = "));
        if (equals <= 0)
            Fail(QStringLiteral("expect needs \"PATH = VALUE\"."));
        const QString path = rest.left(equals).trimmed();
        QString expected = rest.mid(equals + 3).trimmed();
        const ScriptTarget target = ResolvePath(s.Root(), path);
        const QString actual = FormatValue(target.Value, target.Property);
        // A JSON value is compared in the form the script prints ("1.50" is 1.5).
        try {
            const Json json = Json::parse(expected.toStdString());
            // Only single values are rewritten. Objects, arrays and text that is not JSON are
            // compared exactly as the script wrote them.
            if (json.is_primitive())
                expected = QString::fromStdString(json.dump(-1, ' ', false, Json::error_handler_t::replace));
        } catch (const Json::exception&) {
        }
        if (actual != expected)
            Fail(QStringLiteral("%1 is %2, not %3.").arg(path, actual, expected));
    });
    AddWord(QStringLiteral("set"), [](ScriptSession& s, const QString& rest) {
        const auto [path, json] = SplitFirst(rest);
        RequirePath(path, "set");
        if (json.isEmpty())
            Fail(QStringLiteral("set needs a JSON value after the path."));
        const ScriptTarget target = ResolvePath(s.Root(), path);
        // A path can lead to a value that is not a property of an object, and such a value can be
        // read but not set.
        if (!target.Property)
            Fail(QStringLiteral("%1 is not a member.").arg(path));
        if (!target.Property->isWritable())
            Fail(QStringLiteral("%1 is read-only.").arg(path));
        // The enumeration is passed along so that the conversion knows its member names.
        const std::optional<QMetaEnum> enumeration =
            target.Property->isEnumType() ? std::optional<QMetaEnum>(target.Property->enumerator()) : std::nullopt;
        const QVariant value = ConvertJson(ParseScriptJson(json), target.Property->metaType(), path, enumeration);
        if (!target.Property->write(target.Owner, value))
            Fail(QStringLiteral("%1 could not be set to %2.").arg(path, json));
    });
    AddWord(QStringLiteral("start"), [](ScriptSession& s, const QString& rest) {
        const auto [path, json] = SplitFirst(rest);
        // Returns without settling, so the following lines can look at the command while it is
        // still running. Use `run` to wait for it.
        RequireCommand(s.Root(), RequirePath(path, "start"))->Execute(ParameterOf(json));
    });
    AddWord(QStringLiteral("run"), [](ScriptSession& s, const QString& rest) {
        const auto [path, json] = SplitFirst(rest);
        Command* command = RequireCommand(s.Root(), RequirePath(path, "run"));
        // Running the command may delete the object that owns it. The guarded pointer then becomes
        // null and the check below is skipped, instead of reading a deleted object.
        const QPointer<Command> guard(command);
        command->Execute(ParameterOf(json));
        s.Settle();
        if (guard && guard->property("IsRunning").toBool())
            Fail(QStringLiteral("%1 still runs after settling.").arg(path));
    });
    AddWord(QStringLiteral("call"), [](ScriptSession& s, const QString& rest) {
        const auto [path, arguments] = SplitFirst(rest);
        RequirePath(path, "call");
        // The last dot separates the object from the method: "A.B.Open" calls Open on A.B. Without
        // a dot the object path is empty and the method is looked for on the root.
        const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
        QObject* object = ResolveObject(s.Root(), dot < 0 ? QString() : path.left(dot));
        CallMethod(s, object, path.mid(dot + 1), arguments, path);
    });
    AddWord(QStringLiteral("advance"), [](ScriptSession& s, const QString& rest) {
        // Moves the manual clock, then lets the work started by due timers finish before the next
        // line.
        s.Time().Advance(ParseScriptDuration(rest));
        s.Settle();
    });
    AddWord(QStringLiteral("settle"), [](ScriptSession& s, const QString&) { s.Settle(); });
    AddWord(QStringLiteral("spy"), [](ScriptSession& s, const QString& rest) {
        QObject* object = ResolveObject(s.Root(), rest);
        // All spies append to one list, so the changes of several objects stay in the order they
        // happened. The prefix tells them apart; for the root it is empty.
        s.m_spies.push_back(std::make_unique<ScriptSpy>(object, rest.isEmpty() ? QString() : rest + QLatin1Char('.'), &s.m_changes));
    });
    AddWord(QStringLiteral("changes"), [](ScriptSession& s, const QString&) {
        // The exchange empties the list, so each `changes` prints only what came since the last
        // one.
        for (const QString& change : std::exchange(s.m_changes, {}))
            PrintLine(change);
    });
}

void CallMethod(ScriptSession& session, QObject* object, const QString& methodName, const QString& arguments, const QString& label)
{
    const QByteArray name = methodName.toLatin1();
    const QStringList jsons = SplitJsonValues(arguments);
    const QMetaObject* meta = object->metaObject();
    // Overloads are told apart by the number of arguments alone, and the first match is used, with
    // inherited methods coming first. Qt lists a method with default arguments once for each
    // shorter form, so those can be called too.
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != name || method.parameterCount() != jsons.size() || method.access() != QMetaMethod::Public ||
            method.methodType() == QMetaMethod::Signal)
            continue;
        // The generic arguments below only point into these variants, so the vector must not
        // change or go away before the call is done.
        std::vector<QVariant> values;
        for (qsizetype p = 0; p < jsons.size(); ++p)
            values.push_back(ParameterValue(ParseScriptJson(jsons[p]), method.parameterMetaType(static_cast<int>(p)),
                                            QStringLiteral("The argument %1 of %2").arg(p + 1).arg(methodName)));
        // Places beyond the given arguments stay empty, which invoke takes as the end of the list.
        std::array<QGenericArgument, 10> generic;
        for (size_t p = 0; p < values.size(); ++p)
            generic[p] = QGenericArgument(values[p].metaType().name(), values[p].constData());
        // A QVariant parameter takes the variant itself.
        for (size_t p = 0; p < values.size(); ++p) {
            // Otherwise the type inside the variant, such as int, would be named as the argument's
            // type and would not match the QVariant parameter.
            if (method.parameterMetaType(static_cast<int>(p)) == QMetaType::fromType<QVariant>())
                generic[p] = QGenericArgument("QVariant", &values[p]);
        }
        const QMetaType returnType = method.returnMetaType();
        const bool returns = returnType.isValid() && returnType.id() != QMetaType::Void;
        // The variant is created with the return type so that invoke has storage to write the
        // result into.
        QVariant returned = returns ? QVariant(returnType) : QVariant();
        const QGenericReturnArgument result = returns ? QGenericReturnArgument(returnType.name(), returned.data()) : QGenericReturnArgument();
        // A direct connection runs the method before invoke returns, so the pointers to local
        // values stay valid throughout.
        if (!method.invoke(object, Qt::DirectConnection, result, generic[0], generic[1], generic[2], generic[3], generic[4], generic[5],
                           generic[6], generic[7], generic[8], generic[9]))
            Fail(QStringLiteral("%1 could not be called.").arg(label));
        // Printed before settling, so a result appears ahead of any lines that the started work
        // prints.
        if (returns)
            PrintLine(QStringLiteral("%1 = %2").arg(label, FormatValue(returned)));
        // What the call started (a comparison, a refresh) finishes before the next line.
        session.Settle();
        return;
    }
    Fail(QStringLiteral("%1 has no method %2 taking %3 arguments.").arg(ShortClassName(meta), methodName).arg(jsons.size()));
}

std::chrono::milliseconds ParseScriptDuration(const QString& text)
{
    // At most nine digits are accepted, so even 999999999m, multiplied by 60000, stays far within
    // 64 bits. A sign, a fraction or a missing unit is refused.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,9})(ms|s|m)$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        Fail(QStringLiteral("'%1' is not a duration such as 250ms, 1s or 2m.").arg(text));
    const qint64 count = match.captured(1).toLongLong();
    const QString unit = match.captured(2);
    // Converts to milliseconds: 250ms gives 250, 1s gives 1000 and 2m gives 120000. The pattern
    // leaves only minutes for the last case.
    return std::chrono::milliseconds(unit == QLatin1String("ms") ? count : unit == QLatin1String("s") ? count * 1000 : count * 60'000);
}

} // namespace velmor::probe
