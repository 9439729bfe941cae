#pragma once

#include "App/Services/SyntaxHighlighting.h"
#include "Core/TextDocument.h"
#include "Review/TextMate/Registry.h"
#include "Review/TextMate/RegistryOptions.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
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

    // Finished lines of one of the documents given to `TokenizeInBlocks`.
    struct Block
    {
        int Document = 0;
        int FirstLine = 0;
        std::vector<SyntaxSpanList> Lines;
    };
    using BlockSink = std::function<void(Block block)>;

    // Colours the documents from the top, a slice of lines of each in turn so that they
    // reach any line at about the same time, and hands the finished lines to `sink` (on
    // this thread) in blocks: the first `FirstBlockLines` of each at once, then whatever
    // is done every `BlockIntervalMs`, the rest at the end. False (the blocks handed so far
    // stand) on cancellation, and without a grammar for the extension of `path`; binary
    // and empty documents give no block.
    bool TokenizeInBlocks(std::span<const TextDocument* const> documents, const QString& path, std::stop_token token, const BlockSink& sink);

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
    // The first block covers a screen or two of each document; later blocks go out at
    // this interval. Documents take turns by slices of `SliceLines`.
    static constexpr int FirstBlockLines = 128;
    static constexpr int BlockIntervalMs = 100;
    static constexpr int SliceLines = 64;

private:
    textmate::Grammar* GetGrammarLocked(const QString& extension);
    // One line's spans from the state after the line before; moves the state on. Lines
    // longer than `MaxLineLength` get none and leave the state as it is.
    SyntaxSpanList LineSpans(textmate::Grammar& grammar, const QString& text, textmate::RuleStack& state) const;

    std::mutex m_mutex;
    std::unique_ptr<DesignThemeOptions> m_options;
    textmate::Registry m_registry;
    QHash<QString, textmate::Grammar*> m_grammarCache;
    std::vector<std::uint32_t> m_colors;
    bool m_dark;
    std::chrono::milliseconds m_lineTimeLimit{LineTimeLimitMs};
};

} // namespace velmor
