#include "Git/CheckoutConversion.h"

#include "Git/GitOutput.h"

#include <QHash>

namespace velmor {

namespace {

// The attributes that can change checkout bytes, with the values a path has (absent when
// git lists none for it).
struct ConvertingAttributes
{
    std::optional<QString> Text;
    std::optional<QString> Eol;
    std::optional<QString> Crlf;
    bool Filter = false;
    std::optional<QString> Ident;
    bool Encoding = false;
};

bool IsAbsentOrUnset(const std::optional<QString>& value)
{
    return !value || *value == QLatin1String("unset");
}

} // namespace

const QStringList& CheckoutConversion::ConfigArguments()
{
    static const QStringList arguments{QStringLiteral("config"), QStringLiteral("-z"), QStringLiteral("--get-regexp"),
                                       QStringLiteral("^core\\.(autocrlf|eol)$")};
    return arguments;
}

const QStringList& CheckoutConversion::AttributeArguments()
{
    // "--all" lists only the attributes a path has, so a value that reads "unspecified"
    // cannot be mistaken for an attribute the path does not have.
    static const QStringList arguments{QStringLiteral("check-attr"), QStringLiteral("--all"), QStringLiteral("-z"),
                                       QStringLiteral("--stdin")};
    return arguments;
}

CheckoutConversion CheckoutConversion::FromConfig(const QByteArray& configOutput)
{
    CheckoutConversion conversion;
    for (const QByteArray& entry : configOutput.split('\0')) {
        if (entry.isEmpty())
            continue;
        const qsizetype lineFeed = entry.indexOf('\n');
        const QByteArray key = entry.left(lineFeed < 0 ? entry.size() : lineFeed).toLower();
        // A key without a value is a bare boolean: true.
        const std::optional<QString> value =
            lineFeed < 0 ? std::nullopt : std::optional<QString>(QString::fromUtf8(entry.mid(lineFeed + 1)).toLower());
        if (key == "core.autocrlf") {
            if (!value)
                conversion.m_autoCrlf = AutoCrlf::Converts;
            else if (*value == QLatin1String("input"))
                conversion.m_autoCrlf = AutoCrlf::Input;
            else if (value->isEmpty() || *value == QLatin1String("false") || *value == QLatin1String("no")
                     || *value == QLatin1String("off") || *value == QLatin1String("0"))
                conversion.m_autoCrlf = AutoCrlf::Off;
            else
                conversion.m_autoCrlf = AutoCrlf::Converts;
        } else if (key == "core.eol") {
            conversion.m_eol = value.value_or(QStringLiteral("\n")); // a bare key is no line ending git knows
        }
    }
    return conversion;
}

bool CheckoutConversion::TextKeepsLf() const
{
    // core.autocrlf "input" overrides core.eol; otherwise core.eol decides, native by default.
    if (m_autoCrlf == AutoCrlf::Input)
        return true;
    if (m_autoCrlf != AutoCrlf::Off)
        return false;
    if (m_eol && *m_eol == QLatin1String("lf"))
        return true;
#ifdef Q_OS_WIN
    return false;
#else
    return !m_eol || *m_eol == QLatin1String("native");
#endif
}

QSet<QString> CheckoutConversion::PlainPaths(const QStringList& paths, const QByteArray& attributeOutput) const
{
    QSet<QString> plain;
    if (!AllowsPlainPaths())
        return plain;

    QHash<QString, ConvertingAttributes> attributes;
    const QStringList pieces = GitOutput::SplitAtNul(attributeOutput, Qt::KeepEmptyParts);
    for (qsizetype i = 0; i + 2 < pieces.size(); i += 3) {
        const QString& name = pieces[i + 1];
        const QString& value = pieces[i + 2];
        if (name == QLatin1String("text"))
            attributes[pieces[i]].Text = value;
        else if (name == QLatin1String("eol"))
            attributes[pieces[i]].Eol = value;
        else if (name == QLatin1String("crlf"))
            attributes[pieces[i]].Crlf = value;
        else if (name == QLatin1String("filter"))
            attributes[pieces[i]].Filter = true;
        else if (name == QLatin1String("ident"))
            attributes[pieces[i]].Ident = value;
        else if (name == QLatin1String("working-tree-encoding"))
            attributes[pieces[i]].Encoding = true;
    }

    for (const QString& path : paths) {
        const auto found = attributes.constFind(path);
        if (found == attributes.constEnd()) {
            plain.insert(path); // no attribute at all: core.autocrlf alone decides, and it is off
            continue;
        }
        const ConvertingAttributes& a = *found;
        // A filter or an encoding is left to git even when it names no driver or no change.
        if (a.Filter || a.Encoding || !IsAbsentOrUnset(a.Ident) || !IsAbsentOrUnset(a.Crlf))
            continue;
        if (a.Eol && *a.Eol == QLatin1String("lf")) {
            plain.insert(path); // never converted to CR LF on checkout
            continue;
        }
        if (!IsAbsentOrUnset(a.Eol))
            continue;
        // "text" unset: no line-ending conversion. Unspecified: core.autocrlf decides, and
        // it converts nothing on checkout here. Set, "auto" or any other value: the file may
        // be text, so its line endings follow core.eol.
        if (IsAbsentOrUnset(a.Text) || TextKeepsLf())
            plain.insert(path);
    }
    return plain;
}

} // namespace velmor
