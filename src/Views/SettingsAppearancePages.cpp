/*
 * Fills two settings pages by appending cards to the layout the slot already has, so the order of
 * the calls is the order on screen. The controls are tied by property path to the view's data
 * context: values come in through a setter lambda and user changes go out through the control's
 * change signal. No setting is stored here, which makes the path strings the contract with the
 * view model. Each card is created before its control, because it serves as the control's parent
 * and then takes it as content.
 */
#include "Views/SettingsAppearancePages.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/InfoBar.h"
#include "App/Controls/SegmentedControl.h"
#include "App/Controls/SettingsCard.h"
#include "App/Controls/Widgets/NullableDecimalBox.h"
#include "App/Controls/Widgets/ToggleSwitch.h"
#include "App/Themes/ResourceKeys.h"
#include "App/Themes/ResourceRegistry.h"
#include "Views/SettingsPageParts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

namespace velmor {

namespace {

// A card whose content is an on/off switch bound to `path`, named `name`.
SettingsCard* SwitchCard(QObject* view, QWidget* slot, const QString& iconKey, const QString& header, const QString& description,
                         const QString& path, const QString& name)
{
    // The header is used twice, as the card's visible title and as the switch's accessible name,
    // since the switch has no text of its own here.
    SettingsCard* card = SettingsPageCard(slot, iconKey, header, description);
    ToggleSwitch* toggle = SettingsSwitch(view, path, header, card);
    toggle->setObjectName(name);
    card->SetContent(toggle);
    return card;
}

// The code font size box, empty for the look's own size, and "Reset" to empty it.
QWidget* CodeFontSizeRow(QObject* view, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* box = new NullableDecimalBox(row);
    box->setObjectName(QStringLiteral("CodeFontSizeBox"));
    // Sizes run from 8 to 32 and one arrow step is half a unit, so 12.5 steps up to 13.
    box->SetRange(8, 32);
    box->SetSingleStep(0.5);
    box->SetPlaceholderText(QStringLiteral("Default"));
    // The empty box stands for the look's own size, so the arrows step from that.
    box->SetEmptyNumber([]() -> std::optional<double> {
        // Looked up at each call instead of captured once, so the number follows the registry that
        // is current at that moment. The steps end in nullopt when there is no registry, no value
        // under the key, or a value that is not a double.
        const ResourceRegistry* registry = ResourceRegistry::Current();
        const ResourceValue* size = registry ? registry->Find(ResourceKeys::CodeFontSize).Value : nullptr;
        const double* number = size ? std::get_if<double>(size) : nullptr;
        return number ? std::optional<double>(*number) : std::nullopt;
    });
    box->setFixedWidth(130);
    box->setAccessibleName(QStringLiteral("Code font size"));
    BindTwoWay(view, QStringLiteral("CodeFontSize"), [box](const QVariant& value) { box->SetValueVariant(value); }, box,
               &NullableDecimalBox::ValueChanged);
    auto* reset = new QPushButton(QStringLiteral("Reset"), row);
    reset->setObjectName(QStringLiteral("ResetCodeFontSizeButton"));
    // The button does not touch the box itself: the command acts on the data context, and a
    // changed size comes back through the CodeFontSize binding.
    BindCommand(view, reset, QStringLiteral("ResetCodeFontSizeCommand"));
    layout->addWidget(box);
    layout->addWidget(reset);
    return row;
}

} // namespace

void BuildAppearancePage(QObject* view, QWidget* slot)
{
    // The slot must have its layout before this runs, as everything below is added to it.
    QLayout* page = slot->layout();

    SettingsCard* theme = SettingsPageCard(slot, QStringLiteral("Icon.Appearance"), QStringLiteral("Theme"),
                                           QStringLiteral("Light, dark, or whatever the system uses"));
    QComboBox* themeBox =
        SettingsChoiceBox(view, QStringLiteral("ThemeOptions"), QStringLiteral("ThemeIndex"), QStringLiteral("Theme"), 200, theme);
    themeBox->setObjectName(QStringLiteral("ThemeBox"));
    theme->SetContent(themeBox);
    page->addWidget(theme);

    // Changing this choice is what the restart bar below speaks of, so the two are added one after
    // the other and stay adjacent on the page.
    SettingsCard* style = SettingsPageCard(slot, QStringLiteral("Icon.Sliders"), QStringLiteral("Window style"),
                                           QStringLiteral("The platform look of the window, its controls and shortcuts"));
    QComboBox* styleBox =
        SettingsChoiceBox(view, QStringLiteral("StyleOptions"), QStringLiteral("StyleIndex"), QStringLiteral("Window style"), 200, style);
    styleBox->setObjectName(QStringLiteral("StyleBox"));
    style->SetContent(styleBox);
    page->addWidget(style);

    auto* restart = new InfoBar(slot);
    restart->setObjectName(QStringLiteral("RestartBar"));
    restart->SetSeverity(InfoBarSeverity::Informational);
    restart->SetTitle(QStringLiteral("Restart to switch styles"));
    restart->SetMessage(QStringLiteral("The new window style shows the next time Velmor starts."));
    // Hidden before it is bound, so the bar stays out of sight until IsRestartNeeded delivers
    // true; a null value counts as false.
    restart->hide();
    Bind(view, QStringLiteral("IsRestartNeeded"), [restart](const QVariant& value) { restart->setVisible(value.toBool()); }, false);
    page->addWidget(restart);

    // The heading has no container of its own: it covers the cards added after it, here the font
    // size and the minimap, so a card's place in this sequence decides its section.
    page->addWidget(SettingsSectionHeading(QStringLiteral("Editor"), slot));

    // The size is in the same logical pixels as the looks' own code font sizes.
    SettingsCard* font = SettingsPageCard(slot, QStringLiteral("Icon.File"), QStringLiteral("Code font size"),
                                          QStringLiteral("In points; empty uses the platform's size"));
    font->SetContent(CodeFontSizeRow(view, font));
    page->addWidget(font);

    page->addWidget(SwitchCard(view, slot, QStringLiteral("Icon.Eye"), QStringLiteral("Show minimap"),
                               QStringLiteral("An overview of the changes beside the diff"), QStringLiteral("ShowMinimap"),
                               QStringLiteral("MinimapSwitch")));
}

void BuildDiffAndMergePage(QObject* view, QWidget* slot)
{
    QLayout* page = slot->layout();

    SettingsCard* layout = SettingsPageCard(slot, QStringLiteral("Icon.SplitLayout"), QStringLiteral("Layout"),
                                            QStringLiteral("How a file's two versions are shown"));
    auto* layoutSwitch = new SegmentedControl(layout);
    layoutSwitch->setObjectName(QStringLiteral("LayoutSwitch"));
    layoutSwitch->setAccessibleName(QStringLiteral("Layout"));
    // The options are bound ahead of the index, which only has meaning among them. A value that is
    // not a list of strings gives an empty list, and an index that does not convert gives 0, the
    // first segment.
    Bind(view, QStringLiteral("LayoutOptions"), [layoutSwitch](const QVariant& value) { layoutSwitch->SetItems(value.toStringList()); });
    BindTwoWay(
        view, QStringLiteral("LayoutIndex"), [layoutSwitch](const QVariant& value) { layoutSwitch->SetSelectedIndex(value.toInt()); },
        layoutSwitch, &SegmentedControl::SelectedIndexChanged, 0);
    layout->SetContent(layoutSwitch);
    page->addWidget(layout);

    // Header, path and object name are separate strings: the card reads "Ignore whitespace" while
    // the property is HideWhitespace. Rewording the title is free, but the path must match the
    // view model.
    page->addWidget(SwitchCard(view, slot, QStringLiteral("Icon.Whitespace"), QStringLiteral("Ignore whitespace"),
                               QStringLiteral("Hide changes that only add or remove spaces and tabs"), QStringLiteral("HideWhitespace"),
                               QStringLiteral("WhitespaceSwitch")));
    page->addWidget(SwitchCard(view, slot, QStringLiteral("Icon.Collapse"), QStringLiteral("Collapse unchanged regions"),
                               QStringLiteral("Fold long stretches of unchanged lines to their context"),
                               QStringLiteral("CollapseUnchanged"), QStringLiteral("CollapseSwitch")));
    page->addWidget(SwitchCard(view, slot, QStringLiteral("Icon.Folder"), QStringLiteral("Show files as a folder tree"),
                               QStringLiteral("Off lists them flat, by path"), QStringLiteral("FileListAsTree"),
                               QStringLiteral("FolderTreeSwitch")));
}

} // namespace velmor
