// Probe commands of the text model: decode and round-trip files.
#include "ProbeArgs.h"
#include "ProbeRegistry.h"

#include "Core/TextDecoder.h"
#include "Core/TextEncoder.h"
#include "Foundation/RecordText.h"

namespace velmor::probe {
namespace {

// Two commands that share one path: read the bytes of FILE and let TextDecoder turn them into a
// TextDocument. One prints what the decoder found, as a summary record and then the lines; the
// other encodes the lines again and writes raw bytes, so that a test can compare them with the
// file.
QString EncodingName(const TextDocument& document)
{
    // A document may have no encoding; the record then shows an empty value in place of a name.
    return document.Encoding() ? document.Encoding()->WebName() : QString();
}

const ProbeRegistration decode("decode", "decode FILE", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const TextDocumentPtr document = TextDecoder::Decode(ReadFileBytes(args.Required(QStringLiteral("FILE"))));
    PrintLine(RecordText(QStringLiteral("TextDocument"))
                  .Add("Encoding", EncodingName(*document))
                  .Add("HasByteOrderMark", document->HasByteOrderMark())
                  .Add("Length", document->Length())
                  .Add("IsBinary", document->IsBinary())
                  .Add("IsLatin1Fallback", document->IsLatin1Fallback())
                  .Add("LineCount", static_cast<qint64>(document->Lines().size()))
                  .Text());
    for (const TextLine& line : document->Lines())
        PrintLine(line.ToString());
    co_return 0;
});

const ProbeRegistration roundtrip("roundtrip", "roundtrip FILE", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const TextDocumentPtr document = TextDecoder::Decode(ReadFileBytes(args.Required(QStringLiteral("FILE"))));
    // The document goes along with its lines, so that the encoder can take the original's
    // properties into account. PrintBytes is used because text output could alter bytes that the
    // comparison depends on.
    PrintBytes(TextEncoder::Encode(document->Lines(), document));
    co_return 0;
});

} // namespace
} // namespace velmor::probe
