#pragma once

#include "App/Controls/Markdown/MarkdownView.h"
#include "App/Themes/ResourceRegistry.h"
#include "gui/MarkdownDocumentText.h"
#include "gui/ThemeTestRegistry.h"

#include <QStringList>

#include <memory>

namespace velmor::test {

// A Markdown view on a registry like the program's, 600 wide, with the links it opened.
struct MarkdownViewFixture
{
    std::unique_ptr<ResourceRegistry> Registry;
    std::unique_ptr<MarkdownView> View;
    QStringList Opened;

    explicit MarkdownViewFixture(ThemePreference variant = ThemePreference::Light, int width = 600)
        : Registry(RegistryFor(PlatformStyle::Windows, variant))
        , View(std::make_unique<MarkdownView>(*Registry))
    {
        View->SetLinkLauncher([this](const QUrl& url) { Opened.append(url.toString()); });
        View->resize(width, 400);
    }

    std::vector<MarkdownBlockText> Show(const QString& markdown)
    {
        View->SetMarkdown(markdown);
        return ReadMarkdownDocument(*View->document());
    }

    QColor Color(QStringView key) const { return Registry->Color(key); }
};

// The texts of the blocks, each as "Role:text".
inline QStringList RolesAndTexts(const std::vector<MarkdownBlockText>& blocks)
{
    QStringList texts;
    for (const MarkdownBlockText& block : blocks)
        texts.append(block.Role + u':' + block.Text);
    return texts;
}

} // namespace velmor::test
