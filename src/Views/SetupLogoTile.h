#pragma once

#include <QBrush>
#include <QWidget>

#include <optional>

namespace velmor {

// The 32 × 32 tile of a setup card: a faint rounded square holding the GitHub logo, the
// Azure DevOps logo, or a short white text mark on a coloured square. Colours and logos
// are read at paint time.
class SetupLogoTile final : public QWidget
{
    Q_OBJECT

public:
    explicit SetupLogoTile(QWidget* parent = nullptr);

    void SetShowsGitHubLogo(bool shows);
    void SetShowsAzureDevOpsLogo(bool shows);
    void SetShowsGlyph(bool shows);
    void SetGlyph(const QString& glyph);
    // None paints no square behind the text mark.
    void SetGlyphBrush(std::optional<QBrush> brush);

    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_showsGitHubLogo = false;
    bool m_showsAzureDevOpsLogo = false;
    bool m_showsGlyph = false;
    QString m_glyph;
    std::optional<QBrush> m_glyphBrush;
};

} // namespace velmor
