#pragma once

#include "App/Services/SyntaxHighlighting.h"
#include "Core/TextDocument.h"
#include "Review/TextMate/Registry.h"
#include "Review/TextMate/RegistryOptions.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

namespace velmor {

// Syntax colouring of whole documents with TextMate grammars chosen by file extension,
// in one of Velmor's two syntax themes. One tokenizer per theme lives as long as the
// process; its lock serialises all tokenizing and grammar loading on it, so that several
// thread-pool tasks may call Tokenize at once.
class SyntaxTokenizer
{
public:
    // The registry options: grammars from the grammar set, and one loaded theme for every
    // scope. There are no injection grammars.
    class DesignThemeOptions final : public textmate::RegistryOptions
    {
    public:
        DesignThemeOptions(textmate::GrammarSource& grammars, textmate::Theme theme);

        // Reads the embedded theme "syntax-dark.json" or "syntax-light.json"; throws
        // InvalidOperationException when no theme of that name is embedded.
        static textmate::Theme LoadTheme(const QString& fileName);

        textmate::RawGrammarPtr GetGrammar(const std::string& scopeName) override;
        const textmate::Theme& GetTheme() override { return m_theme; }
        std::optional<std::string> GetScopeByExtension(const QString& extension);

    private:
        textmate::GrammarSource& m_grammars;
        textmate::Theme m_theme;
    };

    // Loads the dark or the light theme and uses the embedded grammar set.
    explicit SyntaxTokenizer(bool dark);
    // The same over another grammar set (which must outlive the tokenizer).
    SyntaxTokenizer(bool dark, textmate::GrammarSource& grammars);

    // Colours every line of `document`; the extension of `path` picks the grammar.
    // Synchronous (run it on the thread pool). Cancellation, a binary or empty document
    // and an extension without a grammar give SyntaxHighlighting::Empty().
    SyntaxHighlighting Tokenize(const TextDocument& document, const QString& path, std::stop_token token);

    // The grammar of an extension with its dot (".cs"), or null; cached per extension,
    // case-sensitively, "none" included.
    textmate::Grammar* GetGrammar(const QString& extension);

    // Spans of the engine's (start, metadata) pairs for a line of `lineLength` characters.
    std::vector<SyntaxSpan> ToSpans(std::span<const std::uint32_t> tokens, int lineLength) const;

    // "#RRGGBB" as opaque ARGB, "#RRGGBBAA" as AARRGGBB; 0 for anything else.
    static std::uint32_t ParseColor(const std::optional<QString>& text);

    bool IsDark() const { return m_dark; }

    // The engine's time per line (zero: no limit). Tests that check exact colours lift
    // it, so that a busy machine cannot cut a line short.
    void SetLineTimeLimit(std::chrono::milliseconds limit) { m_lineTimeLimit = limit; }

    // Lines longer than this are not tokenized; the next line goes on from the state before.
    static constexpr int MaxLineLength = 10000;
    // Engine time per line, in milliseconds.
    static constexpr int LineTimeLimitMs = 50;
    // Cancellation is checked every this many lines.
    static constexpr int CancellationInterval = 256;

private:
    textmate::Grammar* GetGrammarLocked(const QString& extension);

    std::mutex m_mutex;
    std::unique_ptr<DesignThemeOptions> m_options;
    textmate::Registry m_registry;
    QHash<QString, textmate::Grammar*> m_grammarCache;
    std::vector<std::uint32_t> m_colors;
    bool m_dark;
    std::chrono::milliseconds m_lineTimeLimit{LineTimeLimitMs};
};

} // namespace velmor
