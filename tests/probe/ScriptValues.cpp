/*
 * Follows dotted script paths through Qt's meta-object system and converts between the values
 * found there and the JSON text of script lines. For reading, a path is split into segments, each
 * hop replaces the current value with a member or list element, and the result is formatted by its
 * type. For input, a line is split into JSON pieces, and parsed JSON is converted to the type a
 * member or parameter takes. Input that does not fit ends in a VelmorException whose sentence
 * names the path or value. The formatter table is shared by the whole process, so a type's
 * formatter must be registered before its values are formatted.
 */
#include "ScriptValues.h"

#include "App/Controls/Binding/PathBinding.h"
#include "App/Ui/ObjectListModel.h"
#include "Foundation/VelmorException.h"

#include <QRegularExpression>
#include <QStringList>

#include <map>

namespace velmor::probe {

namespace {

// Being noreturn lets functions such as Element end in this call without a return statement after
// it.
[[noreturn]] void FailValue(const QString& sentence)
{
    throw VelmorException(sentence);
}

// The -1 keeps the text on one line, false leaves non-ASCII characters unescaped, and the replace
// handler substitutes invalid UTF-8 where the default handler would throw.
QString JsonString(const QString& text)
{
    return QString::fromStdString(Json(text.toStdString()).dump(-1, ' ', false, Json::error_handler_t::replace));
}

// "Items[0][1]" → name "Items", indices {0, 1}.
struct Segment
{
    QString Name;
    std::vector<qsizetype> Indices;
};

// Every part between dots must match as a whole, so "Items[0].Name" gives Items with {0} and Name
// with no indices. An empty path splits into one empty part and is rejected.
std::vector<Segment> ParsePath(const QString& path)
{
    // The second group captures the whole run of brackets, because a repeated group would keep
    // only its last repetition; indexPattern then picks out the numbers. No sign is accepted,
    // which is why Element checks only the upper bound.
    static const QRegularExpression segmentPattern(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)((?:\\[\\d+\\])*)$"));
    static const QRegularExpression indexPattern(QStringLiteral("\\[(\\d+)\\]"));
    std::vector<Segment> segments;
    for (const QString& part : path.split(QLatin1Char('.'))) {
        const QRegularExpressionMatch match = segmentPattern.match(part);
        if (!match.hasMatch())
            FailValue(QStringLiteral("\"%1\" is not a path of member names and [row] indices.").arg(path));
        Segment segment{match.captured(1), {}};
        for (auto it = indexPattern.globalMatch(match.captured(2)); it.hasNext();)
            segment.Indices.push_back(it.next().captured(1).toLongLong());
        segments.push_back(std::move(segment));
    }
    return segments;
}

// Takes one row or item out of a list value; pathSoFar serves only the failure sentences. With
// three rows, index 2 is the last, and index 3 fails with "has no row 3; it has 3."
QVariant Element(const QVariant& list, qsizetype index, const QString& pathSoFar)
{
    if (auto* model = qobject_cast<ObjectListModel*>(ObjectFromVariant(list))) {
        if (index >= model->Count())
            FailValue(QStringLiteral("%1 has no row %2; it has %3.").arg(pathSoFar).arg(index).arg(model->Count()));
        return QVariant::fromValue(model->At(static_cast<int>(index)));
    }
    // Strings are excluded by type, so an index on text ends in "is not a list" whatever
    // conversions QVariant offers.
    if (list.canConvert<QVariantList>() && list.metaType() != QMetaType::fromType<QString>()) {
        const QVariantList items = list.toList();
        if (index >= items.size())
            FailValue(QStringLiteral("%1 has no item %2; it has %3.").arg(pathSoFar).arg(index).arg(items.size()));
        return items[index];
    }
    FailValue(QStringLiteral("%1 is not a list.").arg(pathSoFar));
}

// The meta-object of a value record (Q_GADGET), or null.
const QMetaObject* GadgetMeta(const QVariant& value)
{
    const QMetaType type = value.metaType();
    return (type.flags() & QMetaType::IsGadget) ? type.metaObject() : nullptr;
}

const char* JsonKind(const Json& json)
{
    return json.type_name();
}

} // namespace

QString ShortClassName(const QMetaObject* meta)
{
    // With no colon in the name, lastIndexOf gives -1 and the cut starts at 0, which keeps the
    // whole name.
    const QString name = QString::fromLatin1(meta->className());
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

// Between hops, target holds the value reached and soFar its path for the sentences. Owner stays
// set only when the last segment is a declared property of an object with no index. For
// "Items[0].Name", Items is read, Element swaps the list for row 0, and Name is then read from
// that row.
ScriptTarget ResolvePath(QObject* root, const QString& path)
{
    ScriptTarget target;
    target.Value = QVariant::fromValue(root);
    QString soFar;
    for (const Segment& segment : ParsePath(path)) {
        QObject* object = ObjectFromVariant(target.Value);
        if (const QMetaObject* gadget = object ? nullptr : GadgetMeta(target.Value)) {
            // A value record: its members are read from the value itself.
            const int index = gadget->indexOfProperty(segment.Name.toLatin1().constData());
            if (index < 0)
                FailValue(QStringLiteral("%1 has no member %2.").arg(ShortClassName(gadget), segment.Name));
            soFar += QLatin1Char('.') + segment.Name;
            const QMetaProperty property = gadget->property(index);
            // The read finishes into a new value before the assignment replaces the record it was
            // reading from.
            target.Value = property.readOnGadget(target.Value.constData());
            // The value came out of a copy of the record, so there is no object to name as owner;
            // Property still describes the member.
            target.Owner = nullptr;
            target.Property = property;
            for (qsizetype i : segment.Indices) {
                target.Value = Element(target.Value, i, soFar);
                soFar += QStringLiteral("[%1]").arg(i);
                // An element is not the member itself, so keeping the property would let its
                // enumeration be applied to the wrong value.
                target.Property.reset();
            }
            continue;
        }
        // soFar is empty only on the first hop, where the missing object is the root itself.
        if (!object)
            FailValue(soFar.isEmpty() ? QStringLiteral("The script has no root object.") : QStringLiteral("%1 is null.").arg(soFar));
        const QMetaObject* meta = object->metaObject();
        const QByteArray name = segment.Name.toLatin1();
        const int index = meta->indexOfProperty(name.constData());
        // A dynamic property (what a word of a root keeps on it) reads like a member.
        const bool dynamic = index < 0 && object->dynamicPropertyNames().contains(name);
        if (index < 0 && !dynamic)
            FailValue(QStringLiteral("%1 has no member %2.").arg(ShortClassName(meta), segment.Name));
        soFar = soFar.isEmpty() ? segment.Name : soFar + QLatin1Char('.') + segment.Name;
        // A dynamic property has no QMetaProperty, so the target carries just its value.
        if (dynamic) {
            target.Owner = nullptr;
            target.Property.reset();
            target.Value = object->property(name.constData());
        } else {
            target.Owner = object;
            target.Property = meta->property(index);
            target.Value = target.Property->read(object);
        }
        for (qsizetype i : segment.Indices) {
            target.Value = Element(target.Value, i, soFar);
            soFar += QStringLiteral("[%1]").arg(i);
            target.Owner = nullptr;
            target.Property.reset();
        }
    }
    return target;
}

QObject* ResolveObject(QObject* root, const QString& path)
{
    // This comes before ResolvePath because ParsePath rejects an empty path.
    if (path.isEmpty())
        return root;
    const ScriptTarget target = ResolvePath(root, path);
    QObject* object = ObjectFromVariant(target.Value);
    // A null pointer still has an object pointer type, which tells "is null" apart from a value
    // that was never an object.
    if (!object)
        FailValue(target.Value.isValid() && (target.Value.metaType().flags() & QMetaType::PointerToQObject)
                 ? QStringLiteral("%1 is null.").arg(path)
                 : QStringLiteral("%1 is not an object.").arg(path));
    return object;
}

namespace {

// The function-local static is built on first use, so registration works even from another file's
// static initialisation.
std::map<int, ValueFormatter>& Formatters()
{
    static std::map<int, ValueFormatter> formatters;
    return formatters;
}

} // namespace

// Registering a type again replaces its earlier formatter.
void RegisterValueFormatter(QMetaType type, ValueFormatter format)
{
    Formatters()[type.id()] = std::move(format);
}

// The order of the checks decides the text: null first, then registered formatters, objects,
// enumerations, basic types, value records, lists and whatever converts to text. A formatter
// therefore overrides the built-in forms but is not called for a null variant.
QString FormatValue(const QVariant& value, const std::optional<QMetaProperty>& property)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("null");
    const QMetaType type = value.metaType();
    if (const auto found = Formatters().find(type.id()); found != Formatters().end())
        return found->second(value);
    if (type.flags() & QMetaType::PointerToQObject) {
        QObject* object = ObjectFromVariant(value);
        if (!object)
            return QStringLiteral("null");
        if (auto* model = qobject_cast<ObjectListModel*>(object))
            return QStringLiteral("[%1]").arg(model->Count());
        return QLatin1Char('{') + ShortClassName(object->metaObject()) + QLatin1Char('}');
    }
    if (property && property->isEnumType())
        return QString::fromLatin1(property->enumerator().valueToKey(value.toInt()));
    // Serves enumeration values that come without a property, such as list elements. The
    // meta-object is that of the enclosing class, and indexOfEnumerator wants the bare name, so
    // "ns::Owner::Kind" is cut to "Kind".
    if (type.flags() & QMetaType::IsEnumeration) {
        if (const QMetaObject* scope = type.metaObject()) {
            QByteArray name = type.name();
            name = name.mid(name.lastIndexOf(':') + 1);
            const int index = scope->indexOfEnumerator(name.constData());
            if (index >= 0)
                return QString::fromLatin1(scope->enumerator(index).valueToKey(value.toInt()));
        }
    }
    switch (type.id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QString::number(value.toLongLong());
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        // The JSON writer keeps a fraction on whole doubles, so 1 prints as 1.0. A float is
        // widened first, so 0.1f prints as 0.10000000149011612.
        return QString::fromStdString(Json(value.toDouble()).dump());
    case QMetaType::QString:
        return JsonString(value.toString());
    default:
        break;
    }
    if (const QMetaObject* gadget = GadgetMeta(value)) {
        // A value record prints its text form.
        const int index = gadget->indexOfMethod("ToString()");
        // If there is no such method or the call fails, control falls through to the list and text
        // forms below.
        QString text;
        if (index >= 0 && gadget->method(index).invokeOnGadget(const_cast<void*>(value.constData()), Q_RETURN_ARG(QString, text)))
            return JsonString(text);
    }
    // Byte arrays are kept out so that they print as text, not as a count.
    if (value.canConvert<QVariantList>() && type != QMetaType::fromType<QByteArray>())
        return QStringLiteral("[%1]").arg(value.toList().size());
    if (value.canConvert<QString>())
        return JsonString(value.toString());
    return QLatin1Char('{') + QString::fromLatin1(type.name()) + QLatin1Char('}');
}

Json ParseScriptJson(const QString& text)
{
    try {
        return Json::parse(text.toStdString());
    } catch (const Json::exception&) {
        FailValue(QStringLiteral("'%1' is not JSON.").arg(text));
    }
}

// The checks run from special to plain: an untyped QVariant takes its type from the JSON, an
// enumeration yields an int, object pointers accept only null, and the rest go by type id.
QVariant ConvertJson(const Json& json, QMetaType type, const QString& what, const std::optional<QMetaEnum>& enumeration)
{
    // It always throws; the QVariant return type only lets callers write "return mistyped(...)".
    const auto mistyped = [&](const char* expected) -> QVariant {
        FailValue(QStringLiteral("%1 takes %2, not %3.").arg(what, QString::fromLatin1(expected), QString::fromLatin1(JsonKind(json))));
    };
    if (type == QMetaType::fromType<QVariant>()) {
        if (json.is_null())
            return QVariant();
        if (json.is_boolean())
            return json.get<bool>();
        // Must precede is_number, which is also true for integers: 3 becomes an int, 3.0 a double.
        if (json.is_number_integer())
            return QVariant::fromValue(json.get<qlonglong>()).toInt();
        if (json.is_number())
            return json.get<double>();
        if (json.is_string())
            return QString::fromStdString(json.get<std::string>());
        if (json.is_array()) {
            QVariantList items;
            for (const Json& item : json)
                items.append(ConvertJson(item, type, what));
            return items;
        }
        return mistyped("a string, number, true, false, null or a list");
    }
    if (enumeration) {
        if (json.is_string()) {
            bool ok = false;
            // The ok flag is needed because keyToValue returns -1 for an unknown name, and -1 can
            // also be a real member value.
            const int number = enumeration->keyToValue(json.get<std::string>().c_str(), &ok);
            if (!ok)
                FailValue(QStringLiteral("%1 has no member named %2.").arg(QString::fromLatin1(enumeration->name()),
                                                                       QString::fromStdString(json.get<std::string>())));
            return number;
        }
        if (json.is_number_integer())
            return json.get<int>();
        return mistyped("a member name");
    }
    if (type.flags() & QMetaType::PointerToQObject) {
        if (!json.is_null())
            return mistyped("null (objects cannot be made from a script)");
        QObject* none = nullptr;
        // QVariant copies from the address it is given, so passing the address of a null pointer
        // makes a null that keeps the member's pointer type.
        return QVariant(type, &none);
    }
    switch (type.id()) {
    case QMetaType::QString:
        if (!json.is_string())
            return mistyped("a string");
        return QString::fromStdString(json.get<std::string>());
    case QMetaType::Bool:
        if (!json.is_boolean())
            return mistyped("true or false");
        return json.get<bool>();
    case QMetaType::Int: {
        const std::optional<int> number = TryJsonInt32(json);
        if (!number)
            return mistyped("a whole number");
        return *number;
    }
    case QMetaType::Double:
        // Whole numbers pass too, so 3 is accepted and becomes 3.0.
        if (!json.is_number())
            return mistyped("a number");
        return json.get<double>();
    case QMetaType::QStringList: {
        if (!json.is_array())
            return mistyped("a list of strings");
        QStringList items;
        for (const Json& item : json) {
            if (!item.is_string())
                return mistyped("a list of strings");
            items.append(QString::fromStdString(item.get<std::string>()));
        }
        return items;
    }
    default:
        FailValue(QStringLiteral("%1 is of type %2, which a script cannot set.").arg(what, QString::fromLatin1(type.name())));
    }
}

// Only finds boundaries and does not check syntax: an unclosed string or bracket runs to the end
// of the line as one piece. Repeated white space produces no empty values.
QStringList SplitJsonValues(const QString& text)
{
    QStringList values;
    QString current;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const QChar c : text) {
        if (inString) {
            current += c;
            // A backslash shields just the next character. In "a\"b" the inner quote does not end
            // the string, while after a double backslash the quote does.
            if (escaped)
                escaped = false;
            else if (c == QLatin1Char('\\'))
                escaped = true;
            else if (c == QLatin1Char('"'))
                inString = false;
            continue;
        }
        if (c.isSpace() && depth == 0) {
            if (!current.isEmpty())
                values.append(std::exchange(current, QString()));
            continue;
        }
        if (c == QLatin1Char('"'))
            inString = true;
        else if (c == QLatin1Char('[') || c == QLatin1Char('{'))
            ++depth;
        else if (c == QLatin1Char(']') || c == QLatin1Char('}'))
            --depth;
        current += c;
    }
    // The last value has no white space after it to trigger the append in the loop.
    if (!current.isEmpty())
        values.append(current);
    return values;
}

} // namespace velmor::probe
