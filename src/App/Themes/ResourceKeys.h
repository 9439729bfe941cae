/*
 * Gives the string keys of the resource dictionaries compile-time names, so that the code that
 * stores an entry and the code that reads it agree on the spelling. The dictionaries compare keys
 * exactly, including case, and ResourceRegistry's typed getters throw for a key that has no entry.
 * A key says nothing about the type of its value: the reader must choose the getter that fits what
 * was stored. The views point at string literals, so they stay valid for the whole run and can be
 * kept without copying.
 */
#pragma once

#include <QStringView>

// The names under which views and controls look resources up.
namespace velmor::ResourceKeys {

// The surfaces, strokes and text of a look (a light and a dark value each).
inline constexpr QStringView ShellBackground = u"ShellBackground";
// The suffix does not tell the type: in this group the names ending in Background stand for
// brushes just as those ending in Brush do.
inline constexpr QStringView LayerBackground = u"LayerBackground";
inline constexpr QStringView EditorBackground = u"EditorBackground";
inline constexpr QStringView CardBackground = u"CardBackground";
inline constexpr QStringView CardBorderBrush = u"CardBorderBrush";
inline constexpr QStringView StrokeBrush = u"StrokeBrush";
inline constexpr QStringView ControlFillBrush = u"ControlFillBrush";
inline constexpr QStringView ControlStrokeBrush = u"ControlStrokeBrush";
inline constexpr QStringView SelectionFillBrush = u"SelectionFillBrush";
inline constexpr QStringView TextPrimaryBrush = u"TextPrimaryBrush";
inline constexpr QStringView TextSecondaryBrush = u"TextSecondaryBrush";
inline constexpr QStringView TextTertiaryBrush = u"TextTertiaryBrush";

// A look's fonts, sizes (logical pixels), corner radii and modifier label.
inline constexpr QStringView UiFontFamily = u"UiFontFamily";
// The three family entries hold a FontFamilyList, a comma-separated list of names.
// ResourceRegistry::Family turns it into one family, so a reader never handles the list itself.
inline constexpr QStringView UiDisplayFontFamily = u"UiDisplayFontFamily";
inline constexpr QStringView CodeFontFamily = u"CodeFontFamily";
// Stored as a double. FontFor converts it to points, so a value read through Number must not be
// passed to a QFont as a point size unconverted.
inline constexpr QStringView UiFontSize = u"UiFontSize";
inline constexpr QStringView CodeFontSize = u"CodeFontSize";
inline constexpr QStringView ToolbarControlHeight = u"ToolbarControlHeight";
// The four radius entries hold a CornerRadius, not a double, so they are read with Radius; Number
// throws for them.
inline constexpr QStringView ControlCornerRadius = u"ControlCornerRadius";
inline constexpr QStringView OverlayCornerRadius = u"OverlayCornerRadius";
inline constexpr QStringView LayerCornerRadius = u"LayerCornerRadius";
inline constexpr QStringView CardCornerRadius = u"CardCornerRadius";
// A plain QString, read with Text.
inline constexpr QStringView ShortcutModifierLabel = u"ShortcutModifierLabel";

// The accent colour and its shades (colours, not brushes).
inline constexpr QStringView SystemAccentColor = u"SystemAccentColor";
// Being colours, these are read with Color; Brush throws for them and TryBrush gives null. A
// ResourceReference can name one of them, because it needs a key whose value is a QColor, and is
// then served as a solid brush.
inline constexpr QStringView SystemAccentColorLight1 = u"SystemAccentColorLight1";
inline constexpr QStringView SystemAccentColorLight2 = u"SystemAccentColorLight2";
inline constexpr QStringView SystemAccentColorLight3 = u"SystemAccentColorLight3";
inline constexpr QStringView SystemAccentColorDark1 = u"SystemAccentColorDark1";
inline constexpr QStringView SystemAccentColorDark2 = u"SystemAccentColorDark2";
inline constexpr QStringView SystemAccentColorDark3 = u"SystemAccentColorDark3";

// Change colours of the diff and merge views, the same in every look.
inline constexpr QStringView DiffAddedBackground = u"DiffAddedBackground";
// Look-ups do not fall back from one key of a group to another, so every name that a view reads
// needs an entry of its own.
inline constexpr QStringView DiffAddedGutter = u"DiffAddedGutter";
inline constexpr QStringView DiffAddedHighlight = u"DiffAddedHighlight";
inline constexpr QStringView DiffAddedForeground = u"DiffAddedForeground";
inline constexpr QStringView DiffRemovedBackground = u"DiffRemovedBackground";
inline constexpr QStringView DiffRemovedGutter = u"DiffRemovedGutter";
inline constexpr QStringView DiffRemovedHighlight = u"DiffRemovedHighlight";
inline constexpr QStringView DiffRemovedForeground = u"DiffRemovedForeground";
// Moved lines have no Highlight key, unlike added and removed ones; they have a pair of Chip keys
// instead. Code that picks keys by kind of change has to treat them apart.
inline constexpr QStringView DiffMovedBackground = u"DiffMovedBackground";
inline constexpr QStringView DiffMovedGutter = u"DiffMovedGutter";
inline constexpr QStringView DiffMovedForeground = u"DiffMovedForeground";
inline constexpr QStringView DiffMovedChipBackground = u"DiffMovedChipBackground";
inline constexpr QStringView DiffMovedChipForeground = u"DiffMovedChipForeground";
// The plain name is a key of its own beside the two Chip keys, not a prefix for building them.
inline constexpr QStringView DiffSinceReview = u"DiffSinceReview";
inline constexpr QStringView DiffSinceReviewChipBackground = u"DiffSinceReviewChipBackground";
inline constexpr QStringView DiffSinceReviewChipForeground = u"DiffSinceReviewChipForeground";
inline constexpr QStringView DiffCommentAccent = u"DiffCommentAccent";
inline constexpr QStringView DiffSuggestionAccent = u"DiffSuggestionAccent";
inline constexpr QStringView DiffHunkBackground = u"DiffHunkBackground";
inline constexpr QStringView DiffHunkForeground = u"DiffHunkForeground";
inline constexpr QStringView DiffFoldBackground = u"DiffFoldBackground";
inline constexpr QStringView DiffHeaderBackground = u"DiffHeaderBackground";
inline constexpr QStringView DiffSeparator = u"DiffSeparator";
inline constexpr QStringView DiffFillerBackground = u"DiffFillerBackground";
inline constexpr QStringView DiffCollapsedBackground = u"DiffCollapsedBackground";
inline constexpr QStringView DiffCollapsedForeground = u"DiffCollapsedForeground";
inline constexpr QStringView DiffGutterForeground = u"DiffGutterForeground";
inline constexpr QStringView DiffDimForeground = u"DiffDimForeground";
inline constexpr QStringView DiffThreadBackground = u"DiffThreadBackground";
inline constexpr QStringView DiffThreadBorder = u"DiffThreadBorder";
inline constexpr QStringView DiffThreadInputBackground = u"DiffThreadInputBackground";
inline constexpr QStringView DiffCodeBackground = u"DiffCodeBackground";
inline constexpr QStringView DiffLinkForeground = u"DiffLinkForeground";
// The minimap keys carry no Diff prefix although they belong to this group.
inline constexpr QStringView MinimapLine = u"MinimapLine";
inline constexpr QStringView MinimapViewport = u"MinimapViewport";
inline constexpr QStringView MinimapViewportBorder = u"MinimapViewportBorder";
// If the entry is a patterned brush, read it with Brush: Color accepts a brush only when its style
// is Qt::SolidPattern.
inline constexpr QStringView DiffEmptyHatch = u"DiffEmptyHatch";
// Ours and Theirs have the same four suffixes, so the two sides can be handled alike.
inline constexpr QStringView MergeOursBackground = u"MergeOursBackground";
inline constexpr QStringView MergeOursGutter = u"MergeOursGutter";
inline constexpr QStringView MergeOursHighlight = u"MergeOursHighlight";
inline constexpr QStringView MergeOursForeground = u"MergeOursForeground";
inline constexpr QStringView MergeTheirsBackground = u"MergeTheirsBackground";
inline constexpr QStringView MergeTheirsGutter = u"MergeTheirsGutter";
inline constexpr QStringView MergeTheirsHighlight = u"MergeTheirsHighlight";
inline constexpr QStringView MergeTheirsForeground = u"MergeTheirsForeground";
// Conflict and Result have no Highlight key, in contrast to the two sides above.
inline constexpr QStringView MergeConflictBackground = u"MergeConflictBackground";
inline constexpr QStringView MergeConflictGutter = u"MergeConflictGutter";
inline constexpr QStringView MergeConflictForeground = u"MergeConflictForeground";
inline constexpr QStringView MergeResultBackground = u"MergeResultBackground";
inline constexpr QStringView MergeResultGutter = u"MergeResultGutter";
inline constexpr QStringView MergeResultForeground = u"MergeResultForeground";

// Shared brushes of the control styles.
inline constexpr QStringView AccentBrush = u"AccentBrush";
// An entry may also be stored as a ResourceReference to a colour key. The registry hands out a
// finished QBrush for it, so readers use it like any other brush.
inline constexpr QStringView OnAccentBrush = u"OnAccentBrush";
inline constexpr QStringView InfoBarInformationalBackground = u"InfoBarInformationalBackground";
inline constexpr QStringView InfoBarSuccessBackground = u"InfoBarSuccessBackground";
inline constexpr QStringView InfoBarWarningBackground = u"InfoBarWarningBackground";
inline constexpr QStringView InfoBarErrorBackground = u"InfoBarErrorBackground";
// There are four bar backgrounds but three icon brushes: the informational bar has no icon key
// here. These colour an icon, while the Icon keys below name the icons themselves.
inline constexpr QStringView InfoBarSuccessIcon = u"InfoBarSuccessIcon";
inline constexpr QStringView InfoBarWarningIcon = u"InfoBarWarningIcon";
inline constexpr QStringView InfoBarErrorIcon = u"InfoBarErrorIcon";
inline constexpr QStringView ChangesBadgeBackground = u"ChangesBadgeBackground";
inline constexpr QStringView ChangesBadgeForeground = u"ChangesBadgeForeground";

// Icons the control styles draw, and the app mark pictures.
inline constexpr QStringView IconInfo = u"Icon.Info";
// The four Icon keys differ from their constants by a dot: a look-up of "IconCheck" does not find
// "Icon.Check". Use the constant instead of typing the name.
inline constexpr QStringView IconCheck = u"Icon.Check";
inline constexpr QStringView IconWarning = u"Icon.Warning";
inline constexpr QStringView IconError = u"Icon.Error";
// The picture keys have no dot and match their constants.
inline constexpr QStringView AppMark = u"AppMark";
inline constexpr QStringView AppMarkSmall = u"AppMarkSmall";

} // namespace velmor::ResourceKeys
