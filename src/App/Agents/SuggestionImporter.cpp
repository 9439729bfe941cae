/*
 * Turns the raw findings of a suggestions document into suggestions for a review, in two stages
 * that share no state. Validate runs each entry through Convert, which matches its path to a
 * compared file, checks its lines and yields either a suggestion or one sentence of refusal;
 * Validate then refuses repeated ids. Merge folds a source's batch into a copy of the review
 * state. The stages meet in the id: Fingerprint derives the same one for the same finding each
 * time, so Merge can recognise what the user has already settled.
 */
#include "App/Agents/SuggestionImporter.h"

#include "Foundation/EnumNames.h"
#include "Foundation/FileNameCodec.h"

#include <QCryptographicHash>
#include <QHash>

namespace velmor {

namespace {

bool IsBlank(const std::optional<QString>& text)
{
    return !text || text->trimmed().isEmpty();
}

// Runs of white space (line breaks too) become one space; leading and trailing ones go.
QString NormalisedBody(const QString& body)
{
    QString result;
    result.reserve(body.size());
    bool pendingSpace = false;
    for (const QChar character : body) {
        if (character.isSpace()) {
            // White space before the first character sets nothing, and a space still pending at
            // the end is never written, so "  a  b " becomes "a b".
            pendingSpace = !result.isEmpty();
            continue;
        }
        if (pendingSpace)
            result.append(QLatin1Char(' '));
        pendingSpace = false;
        result.append(character);
    }
    return result;
}

std::optional<SuggestionCategory> CategoryOf(const QString& word)
{
    for (const auto& [name, category] : SuggestionImporter::Categories())
        if (name.compare(word, Qt::CaseInsensitive) == 0)
            return category;
    return std::nullopt;
}

QString CategoryWords()
{
    QStringList words;
    for (const auto& entry : SuggestionImporter::Categories())
        words.append(entry.first);
    return words.join(QStringLiteral(", "));
}

// The number of lines a side of the compared file has; a side the change lacks has none.
int LinesOn(const FileComparison& file, ThreadSide side)
{
    if (side == ThreadSide::Left)
        return file.Change.Old ? static_cast<int>(file.Diff->Left()->Lines().size()) : 0;
    return file.Change.New ? static_cast<int>(file.Diff->Right()->Lines().size()) : 0;
}

} // namespace

// CategoryOf searches this table and CategoryWords lists it in the refusal, so a row added here is
// both accepted and named there.
const std::vector<std::pair<QString, SuggestionCategory>>& SuggestionImporter::Categories()
{
    static const std::vector<std::pair<QString, SuggestionCategory>> table = {
        {QStringLiteral("bug-risk"), SuggestionCategory::BugRisk},
        {QStringLiteral("suggestion"), SuggestionCategory::Suggestion},
        {QStringLiteral("test-gap"), SuggestionCategory::TestGap},
        {QStringLiteral("nit"), SuggestionCategory::Nit},
        {QStringLiteral("other"), SuggestionCategory::Other},
    };
    return table;
}

const FileComparison* SuggestionImporter::MatchFile(const QString& path, std::span<const FileComparison> files)
{
    // Two passes, so that a file's own path wins over another's former one. If a.cpp was renamed
    // to b.cpp and a new a.cpp was added, "a.cpp" finds the new file even when the rename comes
    // first in the list.
    for (const FileComparison& file : files)
        if (file.Change.Path() == path)
            return &file;
    for (const FileComparison& file : files)
        if (file.Change.Old && file.Change.Old->Path == path)
            return &file;
    return nullptr;
}

std::variant<ReviewSuggestion, QString> SuggestionImporter::Convert(const SuggestionEntry& entry, const QString& sourceId,
                                                                    std::span<const FileComparison> files)
{
    if (IsBlank(entry.Body))
        return QStringLiteral("body is required.");
    if (!entry.Path || entry.Path->isEmpty())
        return QStringLiteral("path is required.");
    const FileComparison* file = MatchFile(*entry.Path, files);
    if (file == nullptr)
        return QStringLiteral("'%1' is not a file of this comparison.").arg(*entry.Path);

    ThreadSide side = ThreadSide::Right;
    if (entry.Side) {
        const QString word = entry.Side->toLower();
        if (word == QLatin1String("left"))
            side = ThreadSide::Left;
        else if (word != QLatin1String("right"))
            return QStringLiteral("side must be right or left, not '%1'.").arg(*entry.Side);
    }
    SuggestionCategory category = SuggestionCategory::Other;
    if (entry.Category) {
        const std::optional<SuggestionCategory> known = CategoryOf(*entry.Category);
        if (!known)
            return QStringLiteral("category must be one of %1, not '%2'.").arg(CategoryWords(), *entry.Category);
        category = *known;
    }

    if (!entry.StartLine || *entry.StartLine < 0)
        return QStringLiteral("startLine is required: a 1-based line, or 0 for the whole file.");
    const int start = *entry.StartLine;
    // The anchor takes the matched file's path, not the entry's, so a finding that named a renamed
    // file by its old path gets the same anchor and fingerprint as one that used the current path.
    const QString& path = file->Change.Path();
    ThreadAnchor anchor;
    if (start == 0) {
        if (entry.EndLine && *entry.EndLine != 0)
            return QStringLiteral("endLine must be left out or 0 when startLine is 0.");
        // A whole-file note needs no lines, so it sits on the newer side whatever it names.
        anchor = {path, ThreadSide::Right, -1, -1};
    } else {
        const int end = entry.EndLine.value_or(start);
        if (end < start)
            return QStringLiteral("endLine %1 is before startLine %2.").arg(end).arg(start);
        if (!file->Diff)
            return QStringLiteral("'%1' has no lines to anchor to (%2); use startLine 0.").arg(path, EnumName(file->Kind));
        const int lines = LinesOn(*file, side);
        // As start is not after end, this one check bounds both: a side of 10 lines takes endLine
        // 10 and refuses 11.
        if (end > lines)
            return QStringLiteral("Line %1 is past the end of '%2', which has %3 lines on the %4.")
                .arg(QString::number(end), path, QString::number(lines),
                     side == ThreadSide::Left ? QStringLiteral("left") : QStringLiteral("right"));
        // Anchors count lines from 0 with an inclusive end: startLine 3 and endLine 5 become 2 and
        // 4, which leaves -1 free for the whole file.
        anchor = {path, side, start - 1, end - 1};
    }

    ReviewSuggestion suggestion;
    // The agent's own id is kept untrimmed; a blank one gives way to the fingerprint, which needs
    // the finished anchor.
    suggestion.Id = IsBlank(entry.Id) ? Fingerprint(sourceId, anchor, *entry.Body) : *entry.Id;
    suggestion.Anchor = anchor;
    suggestion.Category = category;
    suggestion.Body = *entry.Body;
    if (!IsBlank(entry.Rationale))
        suggestion.Rationale = *entry.Rationale;
    suggestion.SuggestedCode = entry.SuggestedCode;
    if (suggestion.SuggestedCode && !suggestion.HasChange())
        return QStringLiteral("suggestedCode needs right-side lines to replace.");
    return suggestion;
}

SuggestionValidation SuggestionImporter::Validate(std::span<const SuggestionEntry> entries, const QString& sourceId,
                                                  std::span<const FileComparison> files)
{
    SuggestionValidation result;
    QHash<QString, int> acceptedIds;
    for (int index = 0; index < static_cast<int>(entries.size()); ++index) {
        std::variant<ReviewSuggestion, QString> converted = Convert(entries[index], sourceId, files);
        if (auto* suggestion = std::get_if<ReviewSuggestion>(&converted)) {
            // Only accepted ids are recorded, so a refused entry does not block a later one with
            // the same id. With id "x" at indexes 0 and 2, both otherwise valid, 0 is kept and 2
            // is refused with "It repeats suggestion 0."
            const auto earlier = acceptedIds.constFind(suggestion->Id);
            if (earlier == acceptedIds.cend()) {
                acceptedIds.insert(suggestion->Id, index);
                result.Accepted.push_back({std::move(*suggestion), index});
                continue;
            }
            converted = QStringLiteral("It repeats suggestion %1.").arg(*earlier);
        }
        result.Rejected.push_back({index, std::get<QString>(std::move(converted))});
    }
    return result;
}

QString SuggestionImporter::Fingerprint(const QString& sourceId, const ThreadAnchor& anchor, const QString& body)
{
    // Category, rationale and suggested code are left out, so changing them keeps the id, while a
    // moved line or a reworded body makes a new one; rewrapping the body does not. Changing these
    // fields or their order would stop new ids from matching those already stored.
    const QString text = QStringList{sourceId, anchor.Path, EnumName(anchor.Side), QString::number(anchor.StartLine),
                                     QString::number(anchor.EndLine), NormalisedBody(body)}
                             .join(QLatin1Char('\n'));
    // A path's undecodable bytes are hashed as themselves, so two such names differ.
    return QString::fromLatin1(QCryptographicHash::hash(FileNameCodec::ToBytes(text), QCryptographicHash::Sha256).toHex());
}

SuggestionMerge SuggestionImporter::Merge(const ReviewState& state, const QString& sourceId,
                                          std::span<const StoredSuggestion> incoming)
{
    std::vector<StoredSuggestion> kept;
    // The source's suggestions that the user acted on: id → the status of the last copy.
    QHash<QString, SuggestionStatus> settled;
    for (const StoredSuggestion& stored : state.Suggestions) {
        const bool ownSource = stored.SourceId == sourceId;
        // A new batch replaces the source's open suggestions: those not sent again vanish, and an
        // empty batch clears them all. Other sources' suggestions stay whatever their status.
        if (ownSource && stored.Status == SuggestionStatus::Open)
            continue;
        if (ownSource)
            settled.insert(stored.Suggestion.Id, stored.Status);
        kept.push_back(stored);
    }

    SuggestionMerge result;
    for (int index = 0; index < static_cast<int>(incoming.size()); ++index) {
        const StoredSuggestion& suggestion = incoming[index];
        const auto status = settled.constFind(suggestion.Suggestion.Id);
        if (status == settled.cend()) {
            kept.push_back(suggestion);
            continue;
        }
        // The index is the position in the incoming batch, which can differ from the one in the
        // document once Validate has refused an entry; its accepted items carry the latter.
        result.Ignored.push_back({index, *status == SuggestionStatus::Dismissed ? QStringLiteral("The user already dismissed it.")
                                                                                 : QStringLiteral("The user already posted it.")});
    }
    result.State = state;
    result.State.Suggestions = std::move(kept);
    return result;
}

} // namespace velmor
