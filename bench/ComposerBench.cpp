// Typing into a long comment: 2,000 characters typed one key at a time at the end of a
// 20,000-character comment in a shown composer, its preview bound (and hidden, as while
// writing). Each key goes through the text box, the binder, the view model's text and
// mention check, and the layout of the grown text. Reported per key; typed as one
// paragraph (argument 0) or as lines of 80 characters (argument 1), since the text box
// shapes the whole paragraph a key lands in again.
#include "App/Platform/AppTheme.h"
#include "App/ViewModels/CommentComposerViewModel.h"
#include "Views/Parts/CommentComposer.h"
#include "gui/GuiBenchmarkMain.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

using namespace velmor;

namespace {

constexpr int CommentLength = 20'000;
constexpr int TypedKeys = 2'000;

// Lines of prose with a mention and some Markdown, about 80 characters each.
QString LongComment()
{
    QString text;
    while (text.size() < CommentLength)
        text += QStringLiteral("Some **bold** words about `Compute()`, a note for @Alice and a [link](https://x.test/). Done\n");
    text.truncate(CommentLength);
    return text;
}

void BM_TypingIntoALongComment(benchmark::State& state)
{
    AppTheme theme(PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt));
    const QString comment = LongComment();
    QString typed = QStringLiteral("the quick brown fox jumps over the lazy dog ").repeated(TypedKeys / 44 + 1).left(TypedKeys);
    if (state.range(0) == 1) {
        for (qsizetype i = 79; i < typed.size(); i += 80)
            typed[i] = QLatin1Char('\n');
    }
    for (auto _ : state) {
        state.PauseTiming();
        QWidget window;
        auto* stack = new QVBoxLayout(&window);
        auto* composer = new CommentComposer(theme.Registry(), &window);
        ComposerSetup setup;
        setup.InitialText = comment;
        setup.MentionCandidates = {{QStringLiteral("alice"), QStringLiteral("Alice")}, {QStringLiteral("bob"), QStringLiteral("Bob")}};
        composer->Adopt(std::make_unique<CommentComposerViewModel>(std::move(setup)));
        stack->addWidget(composer);
        window.resize(640, 480);
        window.show();
        QPlainTextEdit* editor = composer->Editor();
        editor->setFocus();
        editor->moveCursor(QTextCursor::End);
        QCoreApplication::processEvents();
        state.ResumeTiming();

        for (const QChar c : typed) {
            if (c == QLatin1Char('\n'))
                QTest::keyClick(editor, Qt::Key_Return);
            else
                QTest::keyClick(editor, c.toLatin1());
        }
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(editor->document()->characterCount());
    }
    state.SetItemsProcessed(state.iterations() * TypedKeys);
    state.counters["per key"] = benchmark::Counter(static_cast<double>(state.iterations() * TypedKeys),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TypingIntoALongComment)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return test::RunBenchmarksWithWidgets(argc, argv);
}
