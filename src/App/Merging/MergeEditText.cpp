/*
 * Writes a merge out as text, line by line, through an EditTextWriter that keeps each line's own
 * ending and adds one only where a line would run into the next. Build goes chunk by chunk, so
 * that it can put markers around open conflicts; Result writes the merged segments without any
 * markers. Both take the ending for added breaks from the ours document.
 */
#include "App/Merging/MergeEditText.h"

#include "Core/TextEncoder.h"

namespace velmor {

namespace {

class EditTextWriter
{
public:
    explicit EditTextWriter(QString markerEnding) : m_markerEnding(std::move(markerEnding)) {}

    // Every line and marker starts a line of its own, also after a side's last line that
    // has no ending.
    void AddLines(const TextDocument& document, const LineRange& range)
    {
        const TextLines& lines = document.Lines();
        for (int i = range.Start; i < range.End(); ++i) {
            EndOpenLine();
            m_text += lines.TextOf(static_cast<size_t>(i));
            m_text += TextEncoder::Terminator(lines.EndingOf(static_cast<size_t>(i)));
        }
    }

    void AddMarker(const QString& marker)
    {
        EndOpenLine();
        m_text += marker;
        m_text += m_markerEnding;
    }

    // Moves the text out, so the writer is done after this call.
    QString Take() { return std::move(m_text); }

private:
    // Runs before each line or marker and not after the last one, so a final line without an
    // ending stays that way. With LF, "a" followed by "b\n" becomes "a\nb\n"; the check for empty
    // text avoids a blank first line.
    void EndOpenLine()
    {
        if (!m_text.isEmpty() && !m_text.endsWith(QLatin1Char('\n')) && !m_text.endsWith(QLatin1Char('\r')))
            m_text += m_markerEnding;
    }

    QString m_markerEnding;
    QString m_text;
};

QString MarkerEnding(const TextDocument& ours)
{
    // Only the first line is asked: an ours document of one line without an ending gives LF, just
    // like an empty one.
    if (ours.Lines().empty() || ours.Lines().EndingOf(0) == LineEnding::None)
        return QStringLiteral("\n");
    return TextEncoder::Terminator(ours.Lines().EndingOf(0));
}

} // namespace

QString MergeEditText::Result(const ThreeWayMerge& merge, const ConflictResolutions& resolutions)
{
    EditTextWriter writer(MarkerEnding(*merge.Ours()));
    for (const MergeSegment& segment : merge.ResultLines(resolutions))
        writer.AddLines(*segment.Document, segment.Lines);
    return writer.Take();
}

QString MergeEditText::Build(const ThreeWayMerge& merge, const ConflictResolutions& resolutions, const QString& oursLabel,
                             const QString& theirsLabel)
{
    EditTextWriter writer(MarkerEnding(*merge.Ours()));
    const std::vector<MergeChunk>& chunks = merge.Chunks();
    for (size_t i = 0; i < chunks.size(); ++i) {
        const int index = static_cast<int>(i);
        const auto found = resolutions.find(index);
        const ConflictResolution resolution = found == resolutions.end() ? ConflictResolution::Unresolved : found->second;
        // Both tests are needed: a change that is no conflict also reads as unresolved when it has
        // no entry, and it must go to ChunkResult instead of getting markers.
        if (chunks[i].Kind == MergeChunkKind::Conflict && resolution == ConflictResolution::Unresolved) {
            writer.AddMarker(QStringLiteral("<<<<<<< ") + oursLabel);
            writer.AddLines(*merge.Ours(), chunks[i].Ours);
            writer.AddMarker(QStringLiteral("======="));
            writer.AddLines(*merge.Theirs(), chunks[i].Theirs);
            writer.AddMarker(QStringLiteral(">>>>>>> ") + theirsLabel);
            continue;
        }
        for (const MergeSegment& segment : merge.ChunkResult(index, resolution))
            writer.AddLines(*segment.Document, segment.Lines);
    }
    return writer.Take();
}

} // namespace velmor
