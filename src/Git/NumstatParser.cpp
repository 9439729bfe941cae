#include "Git/NumstatParser.h"

#include "Git/GitOutput.h"
#include "Git/GitRepository.h"

namespace velmor {

std::map<QString, LineStats> NumstatParser::Parse(const QByteArray& output)
{
    const QStringList pieces = GitOutput::SplitAtNul(output, Qt::KeepEmptyParts);
    std::map<QString, LineStats> result;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        // Only the first two tabs separate fields, so a path that holds a tab keeps its counts.
        const QStringView piece = pieces[i];
        const qsizetype firstTab = piece.indexOf(QLatin1Char('\t'));
        const qsizetype secondTab = firstTab < 0 ? -1 : piece.indexOf(QLatin1Char('\t'), firstTab + 1);
        if (secondTab < 0)
            continue;
        QString path = piece.mid(secondTab + 1).toString();
        if (path.isEmpty()) {
            // A rename or copy: the old path follows, then the new one.
            if (i + 2 >= pieces.size())
                break;
            path = pieces[i + 2];
            i += 2;
        }
        result[path] = LineStats{GitRepository::ParseCount(piece.left(firstTab).toString()),
                                 GitRepository::ParseCount(piece.mid(firstTab + 1, secondTab - firstTab - 1).toString())};
    }
    return result;
}

} // namespace velmor
