/*
 * Registers the built-in font faces once and remembers the family name they give.
 */
#include "App/Themes/EmbeddedFonts.h"

#include <QFontDatabase>
#include <QStringList>

// Stands outside the namespace because Q_INIT_RESOURCE declares a function that must be found in
// the global one.
static void InitDefaultFontResource()
{
    Q_INIT_RESOURCE(DefaultFont);
}

namespace velmor {

namespace {

QString RegisterDefaultFamily()
{
    InitDefaultFontResource();
    QString family;
    for (const char* face : {"Regular", "Italic", "SemiBold", "Bold"}) {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/Fonts/Inter-%1.otf").arg(QLatin1String(face)));
        // A face that fails to load has the id -1 and yields an empty list, so the next face can
        // still name the family.
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (family.isEmpty() && !families.isEmpty())
            family = families.first();
    }
    return family.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont).family() : family;
}

} // namespace

QString EmbeddedFonts::DefaultFamily()
{
    static const QString family = RegisterDefaultFamily();
    return family;
}

} // namespace velmor
