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
    ReleaseOnPool(std::exchange(m_syntax, {std::move(left), std::move(right)}));
    RedrawPanes();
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
    auto work = [diff, path, dark, token] {
        SyntaxTokenizer& tokenizer = SharedTokenizer(dark);
        SyntaxHighlighting left = tokenizer.Tokenize(*diff->Left(), path, token);
        SyntaxHighlighting right = tokenizer.Tokenize(*diff->Right(), path, token);
        return std::array<SyntaxHighlighting, 2>{std::move(left), std::move(right)};
    };
    std::array<SyntaxHighlighting, 2> result = co_await RunOnThreadPoolAsync(std::move(work), token);
    if (gate) {
        QFuture<void> open = gate();
        co_await open;
    }
    // Another run, a new diff or a detach made this one stale.
    if (!self || stop->stop_requested() || self->m_colouring != stop || self->m_diff != diff)
        co_return;
    if (IsEmpty(result[0]) && IsEmpty(result[1]))
        co_return;
    self->SetSyntax(std::move(result[0]), std::move(result[1]));
}

} // namespace velmor
