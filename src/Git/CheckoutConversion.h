#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmor {

// Whether checking out an index entry could give other bytes than its blob: line-ending
// conversion (the "text", "eol" and "crlf" attributes, core.autocrlf and core.eol), a
// filter driver, "ident" and "working-tree-encoding". Decided conservatively from git's
// own answers: a path is plain only when every setting that could convert it is known to
// leave it alone, and any value this class does not know keeps git's filtered read.
class CheckoutConversion
{
public:
    // From the output of `git config -z --get-regexp ^core\.(autocrlf|eol)$` (entries of
    // "key\nvalue", a key without a value for a bare boolean; the last entry counts).
    static CheckoutConversion FromConfig(const QByteArray& configOutput);

    // The arguments of the config run that FromConfig reads.
    static const QStringList& ConfigArguments();
    // The arguments of the attribute run that PlainPaths reads (paths on standard input).
    static const QStringList& AttributeArguments();

    // Whether any path can be plain: core.autocrlf is unset, false or "input". With it
    // true every text file may be checked out with CR LF, so nothing is.
    bool AllowsPlainPaths() const { return m_autoCrlf != AutoCrlf::Converts; }

    // The paths among `paths` whose checkout leaves the blob's bytes as they are, from the
    // output of `git check-attr --all -z --stdin` for those paths (triples of path,
    // attribute and value; only the attributes a path has are listed).
    QSet<QString> PlainPaths(const QStringList& paths, const QByteArray& attributeOutput) const;

private:
    enum class AutoCrlf
    {
        Off,      // unset or false: text is marked by attributes alone
        Input,    // no conversion on checkout
        Converts, // true, or a value this class does not know
    };

    // Whether a file git takes for text keeps LF line endings on checkout.
    bool TextKeepsLf() const;

    AutoCrlf m_autoCrlf = AutoCrlf::Off;
    // core.eol: unset, or its value lower-cased.
    std::optional<QString> m_eol;
};

} // namespace velmor
