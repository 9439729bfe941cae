/*
 * Turns text into coloured spans per line. The path's extension picks a grammar, the engine
 * tokenizes line after line while its rule stack is carried along, and the colour ids in its
 * tokens are looked up in a table built from the theme at construction. Tokenize returns one
 * complete result, while TokenizeInBlocks interleaves several documents and hands out finished
 * lines on the way. Both hold the mutex from the grammar lookup to the end, so a second caller
 * waits for the whole run.
 */
#include "App/Services/SyntaxTokenizer.h"

#include "Foundation/InvalidOperationException.h"
#include "Review/TextMate/EmbeddedGrammars.h"
#include "Review/TextMate/TokenMetadata.h"

#include <QElapsedTimer>
#include <QFile>

#include <mutex>

// Resources of a static library must be registered by name from outside any namespace.
static void RegisterSyntaxThemeResources()
{
    Q_INIT_RESOURCE(SyntaxThemes);
}

static void InitializeSyntaxThemeResources()
{
    // Tokenizers may be built on several threads; call_once registers the resources a single time
    // and makes the other threads wait until that is done.
    static std::once_flag once;
    std::call_once(once, RegisterSyntaxThemeResources);
}

namespace velmor {
namespace {

const QString ThemeResourcePrefix = QStringLiteral(":/Orbesk.Velmor.App.Themes.Syntax.");

// The extension of the file name in `path` with its dot, or empty.
QString ExtensionOf(const QString& path)
{
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // The dot must come after the last separator and must not end the path: "a.b/Makefile" and
    // "name." give nothing, while ".gitignore" is returned whole.
    if (dot <= slash || dot == path.size() - 1)
        return {};
    return path.mid(dot);
}

} // namespace

SyntaxTokenizer::DesignThemeOptions::DesignThemeOptions(textmate::GrammarSource& grammars, textmate::Theme theme)
    : m_grammars(grammars)
    , m_theme(std::move(theme))
{
}

textmate::Theme SyntaxTokenizer::DesignThemeOptions::LoadTheme(const QString& fileName)
{
    InitializeSyntaxThemeResources();
    QFile file(ThemeResourcePrefix + fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw InvalidOperationException(QStringLiteral("The syntax theme ") + fileName + QStringLiteral(" is not embedded."));
    QByteArray bytes = file.readAll();
    // JSON text does not start with a byte order mark, so one is cut off before parsing.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return textmate::Theme::Parse(bytes);
}

textmate::RawGrammarPtr SyntaxTokenizer::DesignThemeOptions::GetGrammar(const std::string& scopeName)
{
    return m_grammars.GetGrammar(scopeName);
}

std::optional<std::string> SyntaxTokenizer::DesignThemeOptions::GetScopeByExtension(const QString& extension)
{
    return m_grammars.GetScopeByExtension(extension);
}

SyntaxTokenizer::SyntaxTokenizer(bool dark)
    : SyntaxTokenizer(dark, textmate::EmbeddedGrammars::Instance())
{
}

// The header declares m_options before m_registry, so the options already exist when the registry
// is built from them; swapping the two members would break this.
SyntaxTokenizer::SyntaxTokenizer(bool dark, textmate::GrammarSource& grammars)
    : m_options(std::make_unique<DesignThemeOptions>(
          grammars, DesignThemeOptions::LoadTheme(dark ? QStringLiteral("syntax-dark.json") : QStringLiteral("syntax-light.json"))))
    , m_registry(*m_options)
    , m_dark(dark)
{
    const std::vector<QString>& colorMap = m_registry.GetColorMap();
    m_colors.assign(colorMap.size(), 0);
    // Slot 0 keeps the value 0, and ToSpans likewise treats ids below 1 as having no colour.
    for (std::size_t id = 1; id < colorMap.size(); ++id)
        m_colors[id] = ParseColor(colorMap[id]);
}

std::uint32_t SyntaxTokenizer::ParseColor(const std::optional<QString>& text)
{
    if (!text)
        return 0;
    qsizetype skip = 0;
    while (skip < text->size() && (*text)[skip] == QLatin1Char('#'))
        ++skip;
    const QString hex = text->mid(skip);
    bool ok = false;
    const std::uint32_t value = hex.trimmed().toUInt(&ok, 16);
    // A sign is refused explicitly, because a colour consists of digits only.
    if (!ok || hex.trimmed().startsWith(QLatin1Char('+')) || hex.trimmed().startsWith(QLatin1Char('-')))
        return 0;
    // Six digits carry no alpha, so the colour is made opaque: 336699 becomes FF336699.
    if (hex.size() == 6)
        return 0xFF000000u | value;
    // Moves the alpha byte from the bottom to the top: 11223380 becomes 80112233.
    if (hex.size() == 8)
        return (value >> 8) | (value << 24);
    return 0;
}

textmate::Grammar* SyntaxTokenizer::GetGrammar(const QString& extension)
{
    std::lock_guard lock(m_mutex);
    return GetGrammarLocked(extension);
}

// The caller must hold m_mutex. Tokenize and TokenizeInBlocks call this instead of GetGrammar,
// because locking the non-recursive mutex twice on one thread would deadlock.
textmate::Grammar* SyntaxTokenizer::GetGrammarLocked(const QString& extension)
{
    if (extension.isEmpty())
        return nullptr;
    if (const auto it = m_grammarCache.constFind(extension); it != m_grammarCache.constEnd())
        return *it;
    textmate::Grammar* grammar = nullptr;
    if (const std::optional<std::string> scope = m_options->GetScopeByExtension(extension))
        grammar = m_registry.LoadGrammar(*scope);
    // Null is stored too, so an extension without a grammar is looked up only once.
    m_grammarCache.insert(extension, grammar);
    return grammar;
}

SyntaxHighlighting SyntaxTokenizer::Tokenize(const TextDocument& document, const QString& path, std::stop_token token)
{
    // Tested before locking, so that such a document does not wait for another one's tokenizing.
    if (document.IsBinary() || document.Lines().empty())
        return SyntaxHighlighting::Empty();
    std::lock_guard lock(m_mutex);
    textmate::Grammar* grammar = GetGrammarLocked(ExtensionOf(path));
    if (!grammar)
        return SyntaxHighlighting::Empty();

    const TextLines& lines = document.Lines();
    std::vector<SyntaxSpanList> result;
    result.reserve(lines.size());
    textmate::RuleStack state;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i % CancellationInterval == 0 && token.stop_requested())
            return SyntaxHighlighting::Empty();
        result.push_back(LineSpans(*grammar, lines[i].Text, state));
    }
    return SyntaxHighlighting{std::make_shared<const std::vector<SyntaxSpanList>>(std::move(result))};
}

SyntaxSpanList SyntaxTokenizer::LineSpans(textmate::Grammar& grammar, const QString& text, textmate::RuleStack& state) const
{
    // Returns before the state is touched, so the next line continues as if this one were not
    // there.
    if (text.size() > MaxLineLength)
        return SyntaxHighlighting::EmptySpans();
    textmate::Grammar::LineResult line = grammar.TokenizeLine(text, state, m_lineTimeLimit);
    state = std::move(line.State);
    return std::make_shared<const std::vector<SyntaxSpan>>(ToSpans(line.Tokens, static_cast<int>(text.size())));
}

bool SyntaxTokenizer::TokenizeInBlocks(std::span<const TextDocument* const> documents, const QString& path, std::stop_token token,
                                       const BlockSink& sink)
{
    // The sink runs while this lock is held, so it must not call Tokenize, TokenizeInBlocks or
    // GetGrammar on the same tokenizer.
    std::lock_guard lock(m_mutex);
    textmate::Grammar* grammar = GetGrammarLocked(ExtensionOf(path));
    if (!grammar)
        return false;
    // Where each document stands: its next line, the first line not yet handed out, the
    // lines done since, and the grammar's state after the last line done.
    struct Progress
    {
        const TextLines* Lines = nullptr;
        std::size_t Next = 0;
        std::size_t Handed = 0;
        std::vector<SyntaxSpanList> Done;
        textmate::RuleStack State;
    };
    std::vector<Progress> documentsLeft(documents.size());
    for (std::size_t d = 0; d < documents.size(); ++d) {
        // A skipped document keeps its slot with null Lines, so that the index in a block still
        // matches the caller's list.
        if (!documents[d]->IsBinary() && !documents[d]->Lines().empty())
            documentsLeft[d].Lines = &documents[d]->Lines();
    }
    // Sends each document's waiting lines as one block. Handed plus the size of Done equals Next,
    // so setting Handed to Next once Done is emptied makes the next block start right after this
    // one.
    const auto handOut = [&] {
        for (std::size_t d = 0; d < documentsLeft.size(); ++d) {
            Progress& progress = documentsLeft[d];
            if (progress.Done.empty())
                continue;
            sink({static_cast<int>(d), static_cast<int>(progress.Handed), std::exchange(progress.Done, {})});
            progress.Handed = progress.Next;
        }
    };
    QElapsedTimer sinceBlock;
    sinceBlock.start();
    bool firstHandedOut = false;
    std::size_t lineCount = 0;
    for (bool more = true; more;) {
        more = false;
        bool firstDone = true;
        for (Progress& progress : documentsLeft) {
            if (!progress.Lines)
                continue;
            // The last slice may be shorter: a document of 150 lines stops at 64, 128 and 150.
            const std::size_t end = std::min(progress.Lines->size(), progress.Next + SliceLines);
            for (; progress.Next < end; ++progress.Next, ++lineCount) {
                // The count runs over all documents together: with two long ones, a round does 128
                // lines and every second round meets a check.
                if (lineCount % CancellationInterval == 0 && token.stop_requested())
                    return false;
                progress.Done.push_back(LineSpans(*grammar, (*progress.Lines)[progress.Next].Text, progress.State));
            }
            more = more || progress.Next < progress.Lines->size();
            firstDone = firstDone && (progress.Next >= FirstBlockLines || progress.Next == progress.Lines->size());
        }
        // The first block waits until each document has 128 lines or has ended, which takes at
        // most two rounds of 64. After that the elapsed time decides, and it is read only between
        // rounds.
        if (firstHandedOut ? sinceBlock.elapsed() >= BlockIntervalMs : firstDone) {
            handOut();
            firstHandedOut = true;
            sinceBlock.restart();
        }
    }
    // Sends the lines finished since the last block; documents with nothing waiting are skipped.
    handOut();
    return true;
}

std::vector<SyntaxSpan> SyntaxTokenizer::ToSpans(std::span<const std::uint32_t> tokens, int lineLength) const
{
    std::vector<SyntaxSpan> spans;
    spans.reserve(tokens.size() / 2);
    for (std::size_t k = 0; k + 1 < tokens.size(); k += 2) {
        const auto start = static_cast<std::int32_t>(tokens[k]);
        // A token ends where the next one starts, and the last ends with the line: starts 0 and 4
        // on a line of 10 characters give the runs 0 to 4 and 4 to 10.
        const auto end = k + 2 < tokens.size() ? static_cast<std::int32_t>(tokens[k + 2]) : lineLength;
        // Drops empty runs, including a token that starts at or past the end of the line.
        if (start >= end)
            continue;
        const std::uint32_t metadata = tokens[k + 1];
        const int colorId = textmate::TokenMetadata::Foreground(metadata);
        const std::uint32_t foreground =
            colorId >= 1 && colorId < static_cast<int>(m_colors.size()) ? m_colors[static_cast<std::size_t>(colorId)] : 0;
        spans.push_back({start, end - start, foreground, static_cast<SyntaxFontStyle>(textmate::TokenMetadata::FontStyle(metadata))});
    }
    return spans;
}

} // namespace velmor
