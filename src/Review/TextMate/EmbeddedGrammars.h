#pragma once

#include "Review/TextMate/RegistryOptions.h"

#include <QHash>
#include <QString>

#include <mutex>
#include <unordered_map>

namespace velmor::textmate {

// The grammar set compiled into the program: the grammars selected from the pinned
// tm-grammars package (resource ":/grammars/"). Extensions map to grammars through the
// package's own "fileTypes" where a grammar has them, otherwise through Velmor's table.
// Each grammar file is parsed once per process and shared; safe to use from any thread.
class EmbeddedGrammars final : public GrammarSource
{
public:
    static EmbeddedGrammars& Instance();

    std::optional<std::string> GetScopeByExtension(const QString& extension) override;
    RawGrammarPtr GetGrammar(const std::string& scopeName) override;

    // The package version the grammars come from ("1.32.22").
    QString Version() const { return m_version; }

private:
    EmbeddedGrammars();

    QString m_version;
    QHash<QString, QString> m_fileByScope;     // scope name -> resource file name
    QHash<QString, QString> m_scopeByExtension; // lower-case extension without its dot -> scope name
    std::mutex m_mutex;
    std::unordered_map<std::string, RawGrammarPtr> m_parsed;
};

} // namespace velmor::textmate
