/*
 * Splits an informational version into a release version and a short commit id, and formats the
 * two for display. The commit is cut out before the version is parsed, so it survives when the
 * fallback version is used.
 */
#include "App/Launch/AppBuild.h"

#include "Foundation/RecordText.h"

#include <QSysInfo>

namespace velmor {

AppBuild AppBuild::FromInformationalVersion(const std::optional<QString>& text)
{
    const QString informational = text.value_or(QString());
    std::optional<QString> commit;
    // "2.3.1+k1m2n3p4q5" gives "k1m2n3p"; without a "+" the commit stays absent, which
    // DisplayVersion tells apart.
    if (const qsizetype plus = informational.indexOf(QLatin1Char('+')); plus >= 0)
        commit = informational.mid(plus + 1).left(7);
    std::optional<ReleaseVersion> version = ReleaseVersion::TryParse(informational);
    if (!version)
        version = ReleaseVersion::TryParse(QStringLiteral("1.0.0-local"));
    // The dereference relies on the fallback text being one that TryParse accepts.
    return {*version, commit};
}

QString AppBuild::DisplayVersion() const
{
    if (!Commit)
        return Version.ToString();
    return QStringLiteral("%1 (%2)").arg(Version.ToString(), *Commit);
}

QString AppBuild::Architecture()
{
    // Qt names the architectures as the compiler does; the program uses the names of its
    // release downloads.
    const QString cpu = QSysInfo::buildCpuArchitecture();
    if (cpu == QLatin1String("x86_64"))
        return QStringLiteral("x64");
    if (cpu == QLatin1String("arm64") || cpu == QLatin1String("aarch64"))
        return QStringLiteral("arm64");
    if (cpu == QLatin1String("i386"))
        return QStringLiteral("x86");
    // Other architectures keep Qt's name, in lower case.
    return cpu.toLower();
}

QString AppBuild::ToString() const
{
    return RecordText(QStringLiteral("AppBuild")).Add("Version", Version).Add("Commit", Commit).Text();
}

} // namespace velmor
