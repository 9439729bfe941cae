#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

class QTextDocument;

namespace velmor::test {

// One run of a block, as a Markdown view's document holds it; sizes in pixels, colours
// only where the run sets one.
struct MarkdownRunText
{
    QString Text;
    int Weight = 400;
    bool Italic = false;
    bool Strike = false;
    bool Underline = false;
    QString Family;
    double Size = 0;
    std::optional<QColor> Foreground;
    std::optional<QColor> Background;
    std::optional<QString> Link;
};

struct MarkdownCellText
{
    int Table = 0;
    int Row = 0;
    int Column = 0;
    bool Header = false;
};

struct MarkdownLinkText
{
    int Start = 0;
    int Length = 0;
    QString Target;
};

// One block with a role, in document order.
struct MarkdownBlockText
{
    QString Role;
    int Level = 0;
    int Quote = 0;
    std::optional<MarkdownCellText> Cell;
    std::optional<QColor> Fill;
    QString Text;
    std::vector<MarkdownRunText> Runs;
    std::vector<MarkdownLinkText> Links;
};

// The blocks of a Markdown view's document that have a role. Line separators inside a
// block read as line feeds.
std::vector<MarkdownBlockText> ReadMarkdownDocument(const QTextDocument& document);

// {"role","level","quote","cell","fill","text","runs","links"}; colours as "#AARRGGBB".
nlohmann::ordered_json ToJson(const MarkdownBlockText& block);

// "#AARRGGBB".
QString ArgbName(const QColor& color);

} // namespace velmor::test
