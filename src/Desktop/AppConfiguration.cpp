/*
 * Reads the optional settings file into a value that starts out with the defaults. Load finds the
 * file in the given folder, parses it with nlohmann::json, and looks up the section and its key
 * through Member and ValueOf. A missing file, section or key leaves the default in place, while an
 * unreadable or malformed file ends in an exception that names the path.
 */
#include "Desktop/AppConfiguration.h"

#include "Foundation/FileNameCodec.h"
#include "Foundation/FormatException.h"
#include "Foundation/IOException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

namespace velmor {

namespace {

using ConfigurationJson = nlohmann::json;

// The member whose name matches ignoring letter case; the last one when several do.
const ConfigurationJson* Member(const ConfigurationJson& object, const char* name)
{
    const QString wanted = QString::fromLatin1(name);
    // The loop runs on after a match. nlohmann keeps object keys sorted, so with both
    // "Authentication" and "authentication" present the lower-case one comes later and wins,
    // whatever their order in the file.
    const ConfigurationJson* found = nullptr;
    for (auto member = object.begin(); member != object.end(); ++member)
        if (QString::fromStdString(member.key()).compare(wanted, Qt::CaseInsensitive) == 0)
            found = &member.value();
    return found;
}

// A key's value as the configuration reads it: texts as they are, numbers and booleans
// as their JSON text; null, objects and lists give none.
std::optional<QString> ValueOf(const ConfigurationJson& value)
{
    // Texts are taken out unescaped; dump would put them in quotes.
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_number() || value.is_boolean())
        return QString::fromStdString(value.dump());
    return std::nullopt;
}

QString ParserReason(const nlohmann::json::exception& failure)
{
    // nlohmann starts its messages with "[json.exception.parse_error.101] ".
    QString reason = QString::fromUtf8(failure.what());
    if (reason.startsWith(QLatin1Char('[')))
        reason = reason.mid(reason.indexOf(QLatin1Char(']')) + 1).trimmed();
    // Load puts the reason at the very end of its sentence, so the full stop has to come from
    // here.
    if (!reason.endsWith(QLatin1Char('.')))
        reason += QLatin1Char('.');
    return reason;
}

} // namespace

const QString AppConfiguration::FileName = QStringLiteral("appsettings.Development.json");

AppConfiguration AppConfiguration::Load(const QString& folder)
{
    const QString path = QDir(folder).filePath(FileName);
    AppConfiguration configuration;
    QFile file(path);
    // A folder of that name counts as no file too.
    if (!QFileInfo(path).isFile())
        return configuration;
    if (!file.open(QIODevice::ReadOnly))
        throw IOException(QStringLiteral("Could not read the configuration file '%1': %2.")
                              .arg(FileNameCodec::ForDisplay(path), file.errorString()));
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);

    ConfigurationJson root;
    try {
        // The arguments after the range are no callback, exceptions on, comments skipped. An empty
        // file is a parse error as well.
        root = ConfigurationJson::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, true, true);
    } catch (const nlohmann::json::exception& failure) {
        throw FormatException(QStringLiteral("The configuration file '%1' is not valid JSON: %2")
                                  .arg(FileNameCodec::ForDisplay(path), ParserReason(failure)));
    }
    if (!root.is_object())
        throw FormatException(QStringLiteral("The configuration file '%1' does not hold a JSON object.")
                                  .arg(FileNameCodec::ForDisplay(path)));

    // A value that is null, a list or an object gives none in ValueOf, so the build's own id
    // stays.
    if (const ConfigurationJson* section = Member(root, "Authentication"); section && section->is_object())
        if (const ConfigurationJson* clientId = Member(*section, "EntraClientId"))
            if (std::optional<QString> value = ValueOf(*clientId))
                configuration.Authentication.EntraClientId = value;
    return configuration;
}

} // namespace velmor
