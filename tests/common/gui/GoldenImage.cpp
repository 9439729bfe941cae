/*
 * Checks a rendered picture against a stored PNG, or overwrites that PNG when recording is on.
 * Compare drives it: it resolves the path, loads the golden, lets CountDifferences count pixels
 * and turns the count into a verdict with a message. A failed comparison goes through
 * KeepEvidence, which saves pictures if an output folder is set and adds a sentence to the
 * message.
 */
#include "gui/GoldenImage.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>

namespace velmor::test {

namespace {

// Only the exact value "1" records; with "true" the pictures are compared as usual.
bool Recording()
{
    return qEnvironmentVariable("VELMOR_RECORD_GOLDENS") == QLatin1String("1");
}

// Writes the pictures of a failed comparison where the run keeps its evidence.
QString KeepEvidence(const QString& name, const QImage& actual, const QImage& difference)
{
    const QString folder = qEnvironmentVariable("VELMOR_TEST_OUTPUT");
    if (folder.isEmpty())
        return QStringLiteral(" Set VELMOR_TEST_OUTPUT to keep the actual and difference pictures.");
    QDir().mkpath(folder);
    const QString actualPath = QDir(folder).filePath(name + QStringLiteral(".actual.png"));
    actual.save(actualPath, "PNG");
    // Null when there was no pixel comparison to draw: the golden did not load or has another
    // size.
    if (!difference.isNull())
        difference.save(QDir(folder).filePath(name + QStringLiteral(".diff.png")), "PNG");
    return QStringLiteral(" The actual picture is %1.").arg(actualPath);
}

} // namespace

QString GoldenImage::PathOf(const QString& name)
{
    return QDir(QStringLiteral(VELMOR_GOLDENS_DIR)).filePath(name + QStringLiteral(".png"));
}

qint64 GoldenImage::CountDifferences(const QImage& actualImage, const QImage& goldenImage, QImage* difference)
{
    // Must come first, because the loops below index both pictures with one set of bounds.
    // `difference` stays untouched here.
    if (actualImage.size() != goldenImage.size())
        return -1;
    // One 32-bit layout for both lets rows be read as QRgb and keeps a mere difference in storage
    // format from counting.
    const QImage actual = actualImage.convertToFormat(QImage::Format_ARGB32);
    const QImage golden = goldenImage.convertToFormat(QImage::Format_ARGB32);
    if (difference) {
        // The golden faded to a quarter, so that the differing pixels stand out in red.
        *difference = golden.copy();
        for (int y = 0; y < difference->height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(difference->scanLine(y));
            // Black becomes 191 and white 191 + 63 = 254, so the backdrop is a pale opaque grey
            // whatever the golden holds.
            for (int x = 0; x < difference->width(); ++x)
                line[x] = qRgb(191 + qGray(line[x]) / 4, 191 + qGray(line[x]) / 4, 191 + qGray(line[x]) / 4);
        }
    }
    qint64 count = 0;
    for (int y = 0; y < actual.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const auto* g = reinterpret_cast<const QRgb*>(golden.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            // Channels are judged one by one: a gap of 16 in all four still passes, a gap of 17 in
            // a single one counts.
            const bool differs = std::abs(qRed(a[x]) - qRed(g[x])) > ChannelTolerance || std::abs(qGreen(a[x]) - qGreen(g[x])) > ChannelTolerance
                                 || std::abs(qBlue(a[x]) - qBlue(g[x])) > ChannelTolerance
                                 || std::abs(qAlpha(a[x]) - qAlpha(g[x])) > ChannelTolerance;
            if (!differs)
                continue;
            ++count;
            if (difference)
                reinterpret_cast<QRgb*>(difference->scanLine(y))[x] = qRgb(255, 0, 0);
        }
    }
    return count;
}

GoldenComparison GoldenImage::Compare(const QImage& actual, const QString& name)
{
    const QString path = PathOf(name);
    if (Recording()) {
        // Saving does not create folders, so the golden's folder has to exist first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!actual.save(path, "PNG"))
            return {false, QStringLiteral("The golden picture %1 could not be written.").arg(path)};
        return {true, QStringLiteral("Recorded %1.").arg(path)};
    }
    const QImage golden(path);
    if (golden.isNull())
        return {false, QStringLiteral("There is no golden picture %1; record it with VELMOR_RECORD_GOLDENS=1.").arg(name)
                           + KeepEvidence(name, actual, QImage())};
    QImage difference;
    const qint64 count = CountDifferences(actual, golden, &difference);
    if (count < 0)
        return {false, QStringLiteral("The picture is %1x%2, its golden %3x%4.")
                           .arg(actual.width()).arg(actual.height()).arg(golden.width()).arg(golden.height())
                           + KeepEvidence(name, actual, QImage())};
    // The cast drops the fraction: 200x100 pixels allow 100 to differ, while 10x10 gives 0.5 and
    // so allows none. Multiplying as double also keeps width times height from overflowing an int.
    const qint64 allowed = static_cast<qint64>(PixelTolerance * static_cast<double>(actual.width()) * actual.height());
    if (count > allowed)
        return {false, QStringLiteral("%1 pixels differ from the golden %2, more than the %3 allowed.").arg(count).arg(name).arg(allowed)
                           + KeepEvidence(name, actual, difference)};
    return {true, QString()};
}

std::string LookGoldenCase::TestName() const
{
    std::string name = Name;
    // "windows-dark" becomes "windows_dark"; `Name` itself keeps the dash, which the golden's file
    // name needs.
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

// Each name also begins a golden's file name, so renaming an entry means renaming or recording its
// pictures again.
std::vector<LookGoldenCase> LookGoldenCase::All()
{
    return {
        {"windows-light", ThemePreference::Light, PlatformStyle::Windows},
        {"windows-dark", ThemePreference::Dark, PlatformStyle::Windows},
        {"kde-light", ThemePreference::Light, PlatformStyle::Kde},
        {"kde-dark", ThemePreference::Dark, PlatformStyle::Kde},
        {"mac-light", ThemePreference::Light, PlatformStyle::Mac},
        {"mac-dark", ThemePreference::Dark, PlatformStyle::Mac},
    };
}

} // namespace velmor::test
