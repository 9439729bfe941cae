// What a comment's Markdown costs: one long comment with tables and code parsed, built
// and laid out at 600 pixels, and 200 one-paragraph comments each in a view of its own,
// the views shown in a window as cards show them.
#include "App/Controls/Markdown/MarkdownDocumentBuilder.h"
#include "App/Controls/Markdown/MarkdownLook.h"
#include "App/Controls/Markdown/MarkdownView.h"
#include "App/Controls/Model/Markdown/MarkdownParser.h"
#include "App/Platform/AppTheme.h"
#include "gui/GuiBenchmarkMain.h"

#include <QTextDocument>
#include <QWidget>

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

using namespace velmor;

namespace {

constexpr int CommentWidth = 600;

// A shown window that holds views as a card does: the view has its width before its text
// arrives, and the height is asked for that width.
class CardHost
{
public:
    CardHost()
    {
        m_window.resize(CommentWidth, 400);
        m_window.show();
    }

    MarkdownView* Add(const ResourceRegistry& registry)
    {
        auto* view = new MarkdownView(registry, &m_window);
        view->resize(CommentWidth, 100);
        view->show();
        return view;
    }

private:
    QWidget m_window;
};

// 2,000 lines: paragraphs with emphasis, mentions and links, lists, a code block and a
// pipe table in every section of 20 lines.
QString LongComment()
{
    QString text;
    for (int section = 0; section < 100; ++section) {
        text += QStringLiteral("## Section %1\n\n").arg(section);
        text += QStringLiteral("Some **bold** and *italic* words, ==marked== text, `code` and a [link](https://x.test/%1) for @octo.\n\n").arg(section);
        text += QStringLiteral("- first item\n- [x] a done task\n- third item with ~~struck~~ words\n\n");
        text += QStringLiteral("```cpp\nint main()\n{\n    return %1;\n}\n```\n\n").arg(section);
        text += QStringLiteral("| name | value | note |\n|---|---|---|\n| a | %1 | one |\n| b | 2 | two |\n\n").arg(section);
    }
    return text;
}

void BM_LongCommentParsedBuiltAndLaidOut(benchmark::State& state)
{
    AppTheme theme(PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt));
    const QString comment = LongComment();
    state.counters["lines"] = static_cast<double>(comment.count(u'\n'));
    CardHost host;
    for (auto _ : state) {
        MarkdownView* view = host.Add(theme.Registry());
        view->SetMarkdown(comment);
        benchmark::DoNotOptimize(view->heightForWidth(CommentWidth));
        delete view;
    }
}
BENCHMARK(BM_LongCommentParsedBuiltAndLaidOut)->Unit(benchmark::kMillisecond);

void BM_LongCommentParsedOnly(benchmark::State& state)
{
    const QString comment = LongComment();
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkdownParser::Parse(comment));
}
BENCHMARK(BM_LongCommentParsedOnly)->Unit(benchmark::kMillisecond);

// The same comment's document built and laid out without a view.
void BM_LongCommentDocumentOnly(benchmark::State& state)
{
    AppTheme theme(PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt));
    const MarkdownLook look = MarkdownLook::Resolve(theme.Registry());
    const QString comment = LongComment();
    const MarkdownView::MentionResolverFunction resolver;
    const std::optional<QString> base;
    const MarkdownTree tree = MarkdownParser::Parse(comment);
    for (auto _ : state) {
        QTextDocument document;
        MarkdownDocumentBuilder(document, look, resolver, base).Build(tree);
        if (state.range(0) == 1) {
            document.setTextWidth(CommentWidth);
            benchmark::DoNotOptimize(document.size());
        }
    }
}
BENCHMARK(BM_LongCommentDocumentOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TwoHundredOneParagraphComments(benchmark::State& state)
{
    AppTheme theme(PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt));
    CardHost host;
    for (auto _ : state) {
        std::vector<std::unique_ptr<MarkdownView>> views;
        int total = 0;
        for (int i = 0; i < 200; ++i) {
            views.emplace_back(host.Add(theme.Registry()));
            views.back()->SetMarkdown(
                QStringLiteral("Looks good to me, @octo: see [the notes](https://x.test/%1) and fix `Parse` first.").arg(i));
            total += views.back()->heightForWidth(CommentWidth);
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_TwoHundredOneParagraphComments)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return test::RunBenchmarksWithWidgets(argc, argv);
}
