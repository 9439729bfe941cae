/*
 * Holds the fixed texts of one wizard line and hands the optional ones to the view through
 * OptionalText, so an absent description, glyph or colour arrives as an invalid QVariant and not
 * as an empty string.
 */
#include "App/ViewModels/Setup/SetupChoice.h"

namespace velmor {

SetupChoice::SetupChoice(QString name, std::optional<QString> description, SetupLogo logo, bool isChecked,
                         std::optional<QString> glyph, std::optional<QString> glyphColor, QObject* parent)
    : ObservableObject(parent)
    , m_name(std::move(name))
    , m_description(std::move(description))
    , m_logo(logo)
    , m_glyph(std::move(glyph))
    , m_glyphColor(std::move(glyphColor))
    , m_isChecked(isChecked)
{
}

QVariant SetupChoice::DescriptionValue() const
{
    return OptionalText(m_description);
}

QVariant SetupChoice::GlyphValue() const
{
    return OptionalText(m_glyph);
}

QVariant SetupChoice::GlyphColorValue() const
{
    return OptionalText(m_glyphColor);
}

} // namespace velmor
