// Syntax colouring of the shown diff on the thread pool, applied on the UI thread.
#include "App/Controls/Diff/DiffView.h"

#include "App/Controls/Diff/DiffPane.h"
#include "App/Services/SyntaxTokenizer.h"
#include "App/Themes/ResourceRegistry.h"
#include "Foundation/Detach.h"
#include "Foundation/ThreadPoolRun.h"

#include <QCoroFuture>
#include <QScopeGuard>
#include <QThreadPool>

namespace velmor {

namespace {

// One tokenizer per syntax theme for every diff control, made on first use; each
// serialises its own use.
SyntaxTokenizer& SharedTokenizer(bool dark)
{
    if (dark) {
        static SyntaxTokenizer darkTokenizer(true);
        return darkTokenizer;
    }
    static SyntaxTokenizer lightTokenizer(false);
    return lightTokenizer;
}

bool IsEmpty(const SyntaxHighlighting& highlighting)
{
    return !highlighting.Lines || highlighting.Lines->empty();
}

// Frees highlightings on the pool: each is a list per line, a few hundred thousand
// allocations for a large file, too many to free between two frames.
void ReleaseOnPool(std::array<SyntaxHighlighting, 2> old)
{
    if (IsEmpty(old[0]) && IsEmpty(old[1]))
        return;
    QThreadPool::globalInstance()->start([old = std::move(old)]() mutable { old = {}; });
}

} // namespace

void DiffView::SetSyntax(SyntaxHighlighting left, SyntaxHighlighting right)
{
    m_colourBuffers = {};
    ReleaseOnPool(std::exchange(m_syntax, {std::move(left), std::move(right)}));
    RedrawPanes();
}

void DiffView::ApplySyntaxBlock(DiffSide side, int firstLine, std::vector<SyntaxSpanList> lines)
{
    if (!m_diff || firstLine < 0)
        return;
    const auto index = static_cast<size_t>(side);
    std::shared_ptr<std::vector<SyntaxSpanList>>& buffer = m_colourBuffers[index];
    if (!buffer) {
        // Every line starts plain; blocks fill it from the top as they arrive.
        const TextDocument& document = side == DiffSide::Left ? *m_diff->Left() : *m_diff->Right();
        buffer = std::make_shared<std::vector<SyntaxSpanList>>(document.Lines().size(), SyntaxHighlighting::EmptySpans());
        ReleaseOnPool(std::array<SyntaxHighlighting, 2>{std::exchange(m_syntax[index], SyntaxHighlighting{buffer}), SyntaxHighlighting::Empty()});
    }
    const auto count = static_cast<int>(std::min(lines.size(), buffer->size() - std::min(buffer->size(), static_cast<size_t>(firstLine))));
    std::move(lines.begin(), lines.begin() + count, buffer->begin() + firstLine);
    for (DiffPane* pane : m_panes)
        pane->RedrawLines(side, firstLine, count);
}

void DiffView::StopTokenizing()
{
    if (m_colouring)
        m_colouring->request_stop();
    m_colouring.reset();
}

void DiffView::StartTokenizing()
{
    StopTokenizing();
    m_colouringCutByDetach = false;
    m_colouringDark = m_resources.Variant() == ThemeVariant::Dark;
    const bool hadColours = !IsEmpty(m_syntax[0]) || !IsEmpty(m_syntax[1]);
    m_colourBuffers = {};
    ReleaseOnPool(std::exchange(m_syntax, {SyntaxHighlighting::Empty(), SyntaxHighlighting::Empty()}));
    if (hadColours)
        RedrawPanes();
    if (!m_diff || !m_filePath)
        return;
    m_colouring = std::make_shared<std::stop_source>();
    Detach(ColourAsync(this, m_diff, *m_filePath, m_colouringDark, m_colouring, m_colouringGate));
}

QCoro::Task<> DiffView::ColourAsync(QPointer<DiffView> self, FileDiffPtr diff, QString path, bool dark, std::shared_ptr<std::stop_source> stop,
                                    ColouringGate gate)
{
    const auto ended = qScopeGuard([self, stop] {
        if (!self)
            return;
        if (self->m_colouring == stop)
            self->m_colouring.reset();
        ++self->m_colouringRunsEnded;
    });
    const std::stop_token token = stop->get_token();
    // Another run, a new diff or a detach makes a run stale; asked on the UI thread only.
    struct Current
    {
        QPointer<DiffView> Self;
        std::shared_ptr<std::stop_source> Stop;
        FileDiffPtr Diff;

        bool operator()() const { return Self && !Stop->stop_requested() && Self->m_colouring == Stop && Self->m_diff == Diff; }
    };
    const Current current{self, stop, diff};
    // Each finished block goes to the UI thread while the rest is tokenized, so the top of
    // the file is coloured at once. A gate (tests, the probe) holds the whole run instead:
    // its blocks are gathered and applied together once the gate opens.
    auto gathered = std::make_shared<std::array<std::vector<SyntaxSpanList>, 2>>();
    SyntaxTokenizer::BlockSink sink = [current, gathered, held = static_cast<bool>(gate)](SyntaxTokenizer::Block block) {
        if (held) {
            std::vector<SyntaxSpanList>& lines = (*gathered)[static_cast<size_t>(block.Document)];
            std::move(block.Lines.begin(), block.Lines.end(), std::back_inserter(lines));
            return;
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [current, block = std::move(block)]() mutable {
                if (current())
                    current.Self->ApplySyntaxBlock(static_cast<DiffSide>(block.Document), block.FirstLine, std::move(block.Lines));
            },
            Qt::QueuedConnection);
    };
    auto work = [diff, path, dark, token, sink = std::move(sink)] {
        const std::array<const TextDocument*, 2> documents{diff->Left().get(), diff->Right().get()};
        return SharedTokenizer(dark).TokenizeInBlocks(documents, path, token, sink);
    };
    const bool coloured = co_await RunOnThreadPoolAsync(std::move(work), token);
    if (!gate)
        co_return;
    QFuture<void> open = gate();
    co_await open;
    if (!coloured || !current())
        co_return;
    const auto highlighting = [](std::vector<SyntaxSpanList>& lines) {
        return lines.empty() ? SyntaxHighlighting::Empty() : SyntaxHighlighting{std::make_shared<const std::vector<SyntaxSpanList>>(std::move(lines))};
    };
    self->SetSyntax(highlighting((*gathered)[0]), highlighting((*gathered)[1]));
}

} // namespace velmor
