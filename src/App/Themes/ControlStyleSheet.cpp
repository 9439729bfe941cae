/*
 * Builds Qt style sheet text by filling the @{...} placeholders of a template from a
 * ResourceRegistry, and joins a light and a dark sheet into one. Generate passes the built-in
 * template to Expand, which has ValueText turn each named resource into text. BothVariants runs
 * the caller's fill function once under each theme variant and sends the dark result through
 * NarrowToDark, which adds an attribute condition to every selector. The helpers that strip
 * comments, split selector lists and find the last compound serve that last step.
 */
#include "App/Themes/ControlStyleSheet.h"

#include "App/Themes/ResourceRegistry.h"
#include "Foundation/ArgumentException.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace velmor {

namespace {

// Rules in the order of the control styles; rule 1 (the interface font of every window)
// is the application font the applier sets. The hunk bar's buttons sit on one code row, so
// their own compact rule (11.5 px text, 8 px side padding) follows the general ones. A styled button states every state, because
// Fusion stops drawing a button the sheet styles at all.
constexpr QStringView Template = uR"qss(
QPushButton[styleClass~="icon"], QToolButton[styleClass~="icon"] {
    min-width: 36px; max-width: 36px; min-height: @{ToolbarControlHeight}px; max-height: @{ToolbarControlHeight}px;
    padding: 0; background: transparent; border: 0; border-radius: @{ControlCornerRadius}px;
}
QPushButton[styleClass~="icon"]:hover, QToolButton[styleClass~="icon"]:hover,
QPushButton[styleClass~="icon"]:pressed, QToolButton[styleClass~="icon"]:pressed,
QPushButton[styleClass~="icon"]:checked, QToolButton[styleClass~="icon"]:checked {
    background: @{SelectionFillBrush};
}
QPushButton[styleClass~="icon"]:disabled, QToolButton[styleClass~="icon"]:disabled { color: @{TextTertiaryBrush}; }
QPushButton[styleClass~="icon"]:focus, QToolButton[styleClass~="icon"]:focus { border: 1px solid @{ControlStrokeBrush}; }

velmor--SegmentedControl {
    min-height: @{ToolbarControlHeight}px; max-height: @{ToolbarControlHeight}px;
}

QPushButton[styleClass~="updatePill"] {
    min-height: 24px; max-height: 24px; padding: 0 10px; font-size: 9pt; border: 0; border-radius: 12px;
    background: @{SelectionFillBrush}; color: @{AccentBrush};
}
QPushButton[styleClass~="updatePill"]:hover, QPushButton[styleClass~="updatePill"]:pressed,
QPushButton[styleClass~="updatePill"]:checked {
    background: @{SelectionFillBrush}; color: @{AccentBrush@0.9};
}
QPushButton[styleClass~="updatePill"]:disabled { color: @{TextTertiaryBrush}; }
QPushButton[styleClass~="updatePill"]:focus { border: 1px solid @{ControlStrokeBrush}; }

QPushButton[styleClass~="primary"] {
    background: @{AccentBrush}; color: @{OnAccentBrush}; font-weight: 600;
    border: 1px solid @{AccentBrush}; border-radius: @{ControlCornerRadius}px; padding: 5px 12px;
}
QPushButton[styleClass~="primary"]:hover, QPushButton[styleClass~="primary"]:pressed {
    background: @{AccentBrush@0.9}; border-color: @{AccentBrush@0.9}; color: @{OnAccentBrush};
}
QPushButton[styleClass~="primary"]:checked { background: @{AccentBrush}; color: @{OnAccentBrush}; }
QPushButton[styleClass~="primary"]:disabled {
    background: @{ControlFillBrush}; border-color: @{ControlStrokeBrush}; color: @{TextTertiaryBrush};
}
QPushButton[styleClass~="primary"]:focus { border-color: @{TextPrimaryBrush}; }

velmor--HunkActionBar QPushButton[styleClass~="primary"] { padding: 0 8px; font-size: 8.625pt; min-height: 0; }

velmor--NavList { background: transparent; }

QFrame[styleClass~="card"], QWidget[styleClass~="card"] {
    background: @{CardBackground}; border: 1px solid @{CardBorderBrush}; border-radius: @{CardCornerRadius}px;
}

QLabel[styleClass~="secondary"] { color: @{TextSecondaryBrush}; }
QLabel[styleClass~="caption"] { font-size: 9pt; color: @{TextSecondaryBrush}; }
QLabel[styleClass~="display"] { font-family: @{UiDisplayFontFamily}; font-size: 15pt; font-weight: 600; }
QLabel[styleClass~="code"] { font-family: @{CodeFontFamily}; }

velmor--InfoBar {
    background: @{InfoBarInformationalBackground}; border: 1px solid @{StrokeBrush}; border-radius: @{ControlCornerRadius}px;
}
velmor--InfoBar[severity="success"] { background: @{InfoBarSuccessBackground}; }
velmor--InfoBar[severity="warning"] { background: @{InfoBarWarningBackground}; }
velmor--InfoBar[severity="error"] { background: @{InfoBarErrorBackground}; }
velmor--InfoBar QLabel#PART_Title { font-weight: 600; }
velmor--InfoBar QLabel#PART_Message { font-size: 9.75pt; color: @{TextSecondaryBrush}; }

velmor--SettingsCard {
    background: @{CardBackground}; border: 1px solid @{CardBorderBrush}; border-radius: @{CardCornerRadius}px;
}
velmor--SettingsCard QLabel#PART_Description { font-size: 9pt; color: @{TextSecondaryBrush}; }
)qss";

QString NumberText(double value)
{
    // QString::number ignores the user's locale, so 8.5 is never written with a decimal comma,
    // which a style sheet could not read as a number.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString ColorText(const QColor& color, double alphaScale)
{
    // Alpha is written on QColor's scale of 0 to 255, not as a CSS fraction: an opaque colour
    // scaled by 0.9 gives 229.5, rounded to 230.
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(qRound(color.alpha() * alphaScale));
}

QString ValueText(const ResourceRegistry& registry, const QString& key, const QString& modifier)
{
    const ResourceValue* value = registry.Find(key).Value;
    // An unknown key stops the whole sheet, so a misspelt placeholder shows up as an exception
    // instead of a rule with a hole in it.
    if (!value)
        throw ArgumentException(QStringLiteral("There is no resource '%1'.").arg(key), QStringLiteral("key"));
    // A modifier is honoured before the type of the resource is looked at. For "@0.9" the text
    // after the sign becomes the alpha factor.
    if (modifier.startsWith(u'@'))
        return ColorText(registry.Color(key), modifier.mid(1).toDouble());
    if (modifier == u":pt")
        return NumberText(registry.Number(key) * PointsPerPixel);
    if (std::holds_alternative<QBrush>(*value) || std::holds_alternative<QColor>(*value))
        return ColorText(registry.Color(key), 1);
    // Only the bare number is returned; the unit, such as px, stands in the template after the
    // placeholder.
    if (const double* number = std::get_if<double>(value))
        return NumberText(*number);
    // The top-left corner stands for all four, as the template gives border-radius a single value.
    if (const CornerRadius* radius = std::get_if<CornerRadius>(value))
        return NumberText(radius->TopLeft);
    // Quoted because family names may contain spaces.
    if (std::holds_alternative<FontFamilyList>(*value))
        return QStringLiteral("\"%1\"").arg(registry.Family(key));
    throw ArgumentException(QStringLiteral("The resource '%1' cannot stand in a style sheet.").arg(key), QStringLiteral("key"));
}

QString WithoutComments(QStringView text)
{
    QString result;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype start = text.indexOf(u"/*", at);
        if (start < 0)
            break;
        result += text.sliced(at, start - at);
        const qsizetype stop = text.indexOf(u"*/", start + 2);
        at = stop < 0 ? text.size() : stop + 2;
    }
    result += text.sliced(std::min(at, text.size()));
    return result;
}

// Calls `visit(i)` for each character of `text` outside brackets, parentheses and quotes.
template <typename Visit>
void ForEachOutsideBrackets(QStringView text, Visit visit)
{
    // Square brackets and parentheses share one counter, so the text is expected to have them
    // balanced. The brackets and quotes themselves are not visited.
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Comes first so that brackets and commas inside a quoted value are passed over. Only the
        // kind of quote that opened the text closes it, so the apostrophe in "it's" has no effect.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'[' || c == u'(') {
            ++depth;
        } else if (c == u']' || c == u')') {
            --depth;
        } else if (depth == 0) {
            visit(i);
        }
    }
}

// The selectors of a list, split at the commas outside brackets, parentheses and quotes.
QList<QStringView> SplitSelectors(QStringView list)
{
    QList<QStringView> selectors;
    qsizetype start = 0;
    ForEachOutsideBrackets(list, [&](qsizetype i) {
        if (list.at(i) == u',') {
            selectors.append(list.sliced(start, i - start));
            start = i + 1;
        }
    });
    // No comma follows the last selector, so it is added here: "A, B" gives "A" and " B", and an
    // empty list gives one empty view. The views point into the caller's text, which must outlive
    // them.
    selectors.append(list.sliced(start));
    return selectors;
}

// Where the last compound of a selector starts: after its last combinator (a space or
// '>') outside brackets and quotes.
qsizetype LastCompoundStart(QStringView selector)
{
    // For "velmor--InfoBar QLabel#PART_Title" the space is at index 15, so the result is 16. The
    // selector must come trimmed, since a trailing space would put the start at its end.
    qsizetype start = 0;
    ForEachOutsideBrackets(selector, [&](qsizetype i) {
        if (selector.at(i).isSpace() || selector.at(i) == u'>')
            start = i + 1;
    });
    return start;
}

bool IsElementNameCharacter(QChar c)
{
    // The hyphen covers names such as velmor--NavList, and the star covers the universal selector.
    // The marks that open an id, class, attribute or pseudo-state end the name.
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'*';
}

} // namespace

QString ControlStyleSheet::Expand(QStringView text, const ResourceRegistry& registry)
{
    static const QRegularExpression placeholder(QStringLiteral(R"(@\{([A-Za-z0-9.]+)(:pt|@[0-9.]+)?\})"));
    QString result;
    qsizetype last = 0;
    for (QRegularExpressionMatchIterator it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += text.sliced(last, match.capturedStart() - last);
        // Matches are sought in the original text only, so a placeholder inside an inserted value
        // would not be expanded.
        result += ValueText(registry, match.captured(1), match.captured(2));
        last = match.capturedEnd();
    }
    result += text.sliced(last);
    return result;
}

QString ControlStyleSheet::Generate(const ResourceRegistry& registry)
{
    return Expand(Template, registry);
}

// `fill` runs twice and must look its values up in the registry on each call; text it kept from
// the first run would put light values into the dark rules. The blocks end the light override
// before the dark one begins.
QString ControlStyleSheet::BothVariants(const ResourceRegistry& registry, const std::function<QString()>& fill)
{
    QString light;
    QString dark;
    {
        const ResourceRegistry::VariantOverride scope(registry, ThemeVariant::Light);
        light = fill();
    }
    {
        const ResourceRegistry::VariantOverride scope(registry, ThemeVariant::Dark);
        dark = fill();
    }
    // The light rules carry no extra condition and so apply in both themes. Each dark selector has
    // one attribute more than its light twin, which makes it more specific, so it wins on widgets
    // whose dark property is true.
    return light + u'\n' + NarrowToDark(dark);
}

QString ControlStyleSheet::NarrowToDark(QStringView sheet)
{
    const QString marker = QStringLiteral("[%1=\"true\"]").arg(QLatin1String(DarkProperty));
    QString result;
    result.reserve(sheet.size() * 5 / 4);
    qsizetype at = 0;
    while (at < sheet.size()) {
        // Each turn takes one rule, the selectors up to the opening brace and the block through
        // the next closing one, so blocks must not be nested. Text after the last rule is dropped.
        const qsizetype open = sheet.indexOf(u'{', at);
        if (open < 0)
            break;
        const qsizetype close = sheet.indexOf(u'}', open);
        // A block without a closing brace runs to the end of the sheet.
        const qsizetype end = close < 0 ? sheet.size() : close + 1;
        // Comments go first, because a comma inside one would split the list in the wrong place.
        // The result is held in a local since the views from SplitSelectors point into it.
        const QString selectors = WithoutComments(sheet.sliced(at, open - at));
        QStringList narrowed;
        for (const QStringView selector : SplitSelectors(selectors)) {
            const QStringView trimmed = selector.trimmed();
            // A trailing comma leaves an empty selector; given the marker, it would match every
            // widget that has the dark property.
            if (trimmed.isEmpty())
                continue;
            // The attribute joins the last compound, after its element name, so that it
            // comes before any id, class, pseudo-state or sub-control.
            qsizetype insert = LastCompoundStart(trimmed);
            // In "velmor--InfoBar QLabel#PART_Title" this moves from 16 to 22, so the marker lands
            // between "QLabel" and "#PART_Title". The condition is thus on the styled widget
            // itself, not on the InfoBar around it.
            while (insert < trimmed.size() && IsElementNameCharacter(trimmed.at(insert)))
                ++insert;
            narrowed.append(trimmed.first(insert).toString() + marker + trimmed.sliced(insert).toString());
        }
        result += narrowed.join(QStringLiteral(", "));
        result += u' ';
        // The block is copied unchanged, braces included; only selectors differ from the input.
        result += sheet.sliced(open, end - open);
        result += u'\n';
        at = end;
    }
    return result;
}

} // namespace velmor
