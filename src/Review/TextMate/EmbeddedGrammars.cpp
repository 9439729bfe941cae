/*
 * Finds and loads the grammars compiled in as Qt resources. The constructor reads the index once
 * and builds two maps, from extension to scope and from scope to file; the grammar files
 * themselves are parsed when GetGrammar first asks for them. A caller usually goes from an
 * extension to a scope and from there to the grammar. Only the cache of parsed grammars changes
 * after construction, and the mutex guards it.
 */
#include "Review/TextMate/EmbeddedGrammars.h"

#include <QFile>

// Resources of a static library must be registered by name from outside any namespace.
static void InitializeGrammarResources()
{
    Q_INIT_RESOURCE(grammars);
}

namespace velmor::textmate {
namespace {

// Extensions (without the dot) per grammar name, for grammars whose file has no
// "fileTypes" of its own and for common extensions those lists leave out.
const std::pair<const char*, const char*> ExtensionTable[] = {
    {"c", "c"}, {"h", "c"},
    {"cpp", "cpp"}, {"cc", "cpp"}, {"cxx", "cpp"}, {"c++", "cpp"}, {"hpp", "cpp"}, {"hh", "cpp"}, {"hxx", "cpp"},
    {"h++", "cpp"}, {"ipp", "cpp"}, {"inl", "cpp"}, {"tpp", "cpp"}, {"ixx", "cpp"},
    {"cs", "csharp"}, {"csx", "csharp"},
    {"java", "java"},
    {"kt", "kotlin"}, {"kts", "kotlin"},
    {"go", "go"},
    {"rs", "rust"},
    {"py", "python"}, {"pyw", "python"}, {"pyi", "python"},
    {"rb", "ruby"}, {"rake", "ruby"}, {"gemspec", "ruby"}, {"ru", "ruby"},
    {"php", "php"}, {"phtml", "php"},
    {"js", "javascript"}, {"mjs", "javascript"}, {"cjs", "javascript"},
    {"ts", "typescript"}, {"mts", "typescript"}, {"cts", "typescript"},
    {"jsx", "jsx"}, {"tsx", "tsx"},
    {"html", "html"}, {"htm", "html"}, {"xhtml", "html"},
    {"css", "css"}, {"scss", "scss"},
    {"json", "json"}, {"jsonc", "jsonc"},
    {"yaml", "yaml"}, {"yml", "yaml"},
    {"toml", "toml"},
    {"xml", "xml"}, {"xsd", "xml"}, {"svg", "xml"}, {"csproj", "xml"}, {"vcxproj", "xml"}, {"props", "xml"},
    {"targets", "xml"}, {"plist", "xml"}, {"resx", "xml"}, {"xaml", "xml"}, {"qrc", "xml"}, {"ui", "xml"},
    {"md", "markdown"}, {"markdown", "markdown"}, {"mdown", "markdown"},
    {"sh", "shellscript"}, {"bash", "shellscript"}, {"zsh", "shellscript"}, {"ksh", "shellscript"},
    {"ps1", "powershell"}, {"psm1", "powershell"}, {"psd1", "powershell"},
    {"sql", "sql"},
    {"swift", "swift"},
    {"dockerfile", "docker"},
    {"mk", "make"}, {"mak", "make"}, {"make", "make"},
    {"cmake", "cmake"},
    {"diff", "diff"}, {"patch", "diff"},
};

// Returns null both when the resource cannot be opened and when its text does not parse, so
// callers need a single check.
RawGrammarPtr ParseResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = file.readAll();
    try {
        return std::make_shared<const RawGrammar>(RawGrammar::parse(bytes.constData(), bytes.constData() + bytes.size()));
    } catch (const RawGrammar::exception&) {
        return nullptr;
    }
}

} // namespace

EmbeddedGrammars& EmbeddedGrammars::Instance()
{
    // Built on the first call; the language makes concurrent first calls wait until the
    // constructor has finished.
    static EmbeddedGrammars instance;
    return instance;
}

EmbeddedGrammars::EmbeddedGrammars()
{
    // Must come before the first ":/grammars/" path is opened, or the index would not be found.
    InitializeGrammarResources();
    const RawGrammarPtr index = ParseResource(QStringLiteral(":/grammars/index.json"));
    // Without a usable index the maps stay empty, and later look-ups answer nullopt or null
    // instead of failing.
    if (!index || !index->is_object())
        return;
    m_version = QString::fromStdString(index->value("version", std::string()));
    // Needed only here, to turn the grammar names of ExtensionTable into scopes.
    QHash<QString, QString> scopeByName;
    for (const RawGrammar& entry : index->value("grammars", RawGrammar::array())) {
        const QString name = QString::fromStdString(entry.value("name", std::string()));
        const QString scope = QString::fromStdString(entry.value("scopeName", std::string()));
        m_fileByScope.insert(scope, QString::fromStdString(entry.value("file", std::string())));
        scopeByName.insert(name, scope);
        for (const RawGrammar& type : entry.value("fileTypes", RawGrammar::array())) {
            // Entries with a dot are whole file names ("CMakeLists.txt"), not extensions.
            const QString extension = type.is_string() ? QString::fromStdString(type.get<std::string>()).toLower() : QString();
            // The first grammar in index order that lists an extension keeps it; a later one
            // listing the same extension is ignored.
            if (!extension.isEmpty() && !extension.contains(QLatin1Char('.')) && !m_scopeByExtension.contains(extension))
                m_scopeByExtension.insert(extension, scope);
        }
    }
    // Runs after the index so that the package's own lists win: the row that gives "h" to "c"
    // counts only if no indexed grammar has claimed "h". Rows naming a grammar that the index
    // lacks are skipped.
    for (const auto& [extension, name] : ExtensionTable) {
        const QString key = QString::fromLatin1(extension);
        const QString scope = scopeByName.value(QString::fromLatin1(name));
        if (!scope.isEmpty() && !m_scopeByExtension.contains(key))
            m_scopeByExtension.insert(key, scope);
    }
}

std::optional<std::string> EmbeddedGrammars::GetScopeByExtension(const QString& extension)
{
    // Accepts the extension with or without its dot and in any case: ".CS" and "cs" both look up
    // "cs". The map is not written after construction, so no lock is taken.
    QString key = extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
    const auto it = m_scopeByExtension.constFind(key.toLower());
    if (it == m_scopeByExtension.constEnd())
        return std::nullopt;
    return it->toStdString();
}

RawGrammarPtr EmbeddedGrammars::GetGrammar(const std::string& scopeName)
{
    // Held while parsing too, so two threads asking for the same scope do not parse it twice. The
    // price is that a request for another scope waits as well.
    std::lock_guard lock(m_mutex);
    if (const auto it = m_parsed.find(scopeName); it != m_parsed.end())
        return it->second;
    const QString file = m_fileByScope.value(QString::fromStdString(scopeName));
    RawGrammarPtr grammar = file.isEmpty() ? nullptr : ParseResource(QStringLiteral(":/grammars/") + file);
    // A null is stored as well, so an unknown scope or an unreadable file is not tried again on
    // each request.
    m_parsed.emplace(scopeName, grammar);
    return grammar;
}

} // namespace velmor::textmate
