#pragma once

#include "App/Ui/ObservableObject.h"

#include <QVariant>

#include <optional>

namespace velmor {

// Which logo a setup line shows.
enum class SetupLogo
{
    None = 0,
    GitHub = 1,
    AzureDevOps = 2,
};

// One checkable line of the setup wizard: a hosting service on the first step, or an
// organisation found on the accounts step. Only `IsChecked` changes.
class SetupChoice final : public ObservableObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name CONSTANT)
    Q_PROPERTY(QVariant Description READ DescriptionValue CONSTANT)
    Q_PROPERTY(QVariant Glyph READ GlyphValue CONSTANT)
    Q_PROPERTY(QVariant GlyphColor READ GlyphColorValue CONSTANT)
    Q_PROPERTY(bool IsChecked READ IsChecked WRITE SetIsChecked NOTIFY PropertyChanged)
    Q_PROPERTY(bool ShowsGitHubLogo READ ShowsGitHubLogo CONSTANT)
    Q_PROPERTY(bool ShowsAzureDevOpsLogo READ ShowsAzureDevOpsLogo CONSTANT)
    Q_PROPERTY(bool ShowsGlyph READ ShowsGlyph CONSTANT)

public:
    // `glyphColor` is "#" and six hexadecimal digits.
    SetupChoice(QString name, std::optional<QString> description, SetupLogo logo, bool isChecked,
                std::optional<QString> glyph = std::nullopt, std::optional<QString> glyphColor = std::nullopt,
                QObject* parent = nullptr);

    const QString& Name() const { return m_name; }
    const std::optional<QString>& Description() const { return m_description; }
    const std::optional<QString>& Glyph() const { return m_glyph; }
    const std::optional<QString>& GlyphColor() const { return m_glyphColor; }
    SetupLogo Logo() const { return m_logo; }
    bool IsChecked() const { return m_isChecked; }
    void SetIsChecked(bool checked) { SetField(m_isChecked, checked, "IsChecked"); }
    bool ShowsGitHubLogo() const { return m_logo == SetupLogo::GitHub; }
    bool ShowsAzureDevOpsLogo() const { return m_logo == SetupLogo::AzureDevOps; }
    bool ShowsGlyph() const { return m_logo == SetupLogo::None && m_glyph.has_value(); }

private:
    QVariant DescriptionValue() const;
    QVariant GlyphValue() const;
    QVariant GlyphColorValue() const;

    QString m_name;
    std::optional<QString> m_description;
    SetupLogo m_logo;
    std::optional<QString> m_glyph;
    std::optional<QString> m_glyphColor;
    bool m_isChecked;
};

// An optional text as a bound value: invalid for none.
inline QVariant OptionalText(const std::optional<QString>& text)
{
    return text ? QVariant(*text) : QVariant();
}

// A bound optional text as set by a view: none for an invalid or null value.
inline std::optional<QString> OptionalTextOf(const QVariant& value)
{
    return value.isValid() && !value.isNull() ? std::optional<QString>(value.toString()) : std::nullopt;
}

} // namespace velmor
