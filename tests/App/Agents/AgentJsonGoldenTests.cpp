/*
 * Pins the exact JSON text of the agent documents against stored fixtures. The tests fill records
 * by hand and pass them to ExpectGolden, which writes them through the shared context, compares
 * the result with a fixture and then reads that same fixture back. Checking both directions
 * against one file catches a renamed key, a changed order or a new escape even when writer and
 * reader still agree with each other. The records are local to their tests, so a changed format
 * has to be matched by a changed fixture.
 */
#include "App/Agents/AgentJsonContext.h"
#include "App/Agents/ReviewContextTexts.h"

#include "common/Fixtures.h"
#include "common/Printers.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

const AgentJsonContext& GoldenContext()
{
    return AgentJsonContext::Shared();
}

// Compares what the writer makes of `value` (with the line break that the commands add)
// with the fixture, and reads the fixture back into the same value.
template <typename T>
void ExpectGolden(const T& value, const QString& fixture)
{
    // The fixture's name goes into the failure output, because one test can call this helper
    // several times.
    SCOPED_TRACE(fixture.toStdString());
    const QByteArray expected = test::ReadFixture(QStringLiteral("Agents/") + fixture);
    // The writer ends without a line break while the fixture ends with one, so one is added before
    // comparing. Both sides are decoded to QString and compared as text.
    EXPECT_EQ(QString::fromUtf8(GoldenContext().SerializeToUtf8(value) + '\n'), QString::fromUtf8(expected));
    // The QString path must give the same text as the UTF-8 path, so both are held to the one
    // fixture.
    EXPECT_EQ(GoldenContext().Serialize(value) + QLatin1Char('\n'), QString::fromUtf8(expected));
    // The fixture is parsed with its final line feed, so the reader has to accept white space
    // after the document. An empty optional would compare unequal to the value, so a fixture
    // holding just null fails here.
    EXPECT_EQ(GoldenContext().template ParseUtf8<T>(expected), value);
}

TEST(AgentJsonGoldenTest, PullRequestReviewContext)
{
    // A context line carries both line numbers, a removed line lacks the second and an added line
    // lacks the first. The code texts contain <, &, > and +, which a JSON writer may or may not
    // escape, so the fixture settles which form is used.
    const ContextLine context{QStringLiteral(" "), 1, 1, QStringLiteral("int main()")};
    const ContextLine removed{QStringLiteral("-"), 2, std::nullopt, QStringLiteral("  return a < b && c;")};
    const ContextLine added{QStringLiteral("+"), std::nullopt, 2, QStringLiteral("  return a > b || c + 1;")};
    // The initialisers are positional, and neighbouring members often share a type, so swapping
    // two of them in a record would still compile. Distinct values make such a swap visible in the
    // fixture. The first hunk's 1, 2, 1, 2 matches its lines: context and removed on one side,
    // context and added on the other.
    const ReviewContextDocument document{
        ReviewContextTexts::SchemaId(),
        ContextPullRequest{QStringLiteral("github"), QStringLiteral("orbesk/velmor"), 42, QStringLiteral("Don't \"fix\" it"), QString(),
                           QStringLiteral("https://github.com/orbesk/velmor/pull/42"), QStringLiteral("Zo\u00EB"),
                           QStringLiteral("feature/x"), QStringLiteral("main")},
        ContextComparison{3, std::nullopt, QStringLiteral("0123abc"), QString(), false},
        std::nullopt,
        {
            ContextFile{QStringLiteral("src/new.cpp"), QStringLiteral("src/old.cpp"), QStringLiteral("renamed"), std::nullopt,
                        {ContextHunk{1, 2, 1, 2, {context, removed, added}}, ContextHunk{1, 0, 1, 1, {}}}},
            ContextFile{QStringLiteral("logo.png"), std::nullopt, QStringLiteral("added"), QStringLiteral("image"), {}},
        },
        {
            ContextThread{std::nullopt, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("active"),
                          {ContextComment{QStringLiteral("Ann"), QStringLiteral("LGTM")}}},
            ContextThread{QStringLiteral("src/new.cpp"), QStringLiteral("right"), 0, 0, QStringLiteral("wontfix"), {}},
        },
        {ContextSuggestion{QStringLiteral("Claude"), QStringLiteral("src/new.cpp"), QStringLiteral("left"), 2, 2,
                           QStringLiteral("Keep `&&`."), QStringLiteral("disliked")}},
        ReviewContextTexts::PullRequestInstructions(),
    };
    ExpectGolden(document, QStringLiteral("review-context-pull-request.json"));
}

TEST(AgentJsonGoldenTest, LocalReviewContextHasOnlyItsOwnMembersAndEmptyLists)
{
    const ReviewContextDocument document{
        ReviewContextTexts::SchemaId(), std::nullopt, std::nullopt,
        ContextLocal{QStringLiteral("/home/ann/velmor"), std::nullopt, QStringLiteral("9f0e"), QStringLiteral("staged"),
                     QStringLiteral("e3b0c44298fc1c14")},
        {}, {}, {}, ReviewContextTexts::LocalInstructions(),
    };
    ExpectGolden(document, QStringLiteral("review-context-local.json"));
    // QString::size() counts UTF-16 units. Rewording an instruction text to another length fails
    // here as well as in the fixture comparison, so these numbers change together with the
    // fixtures.
    EXPECT_EQ(ReviewContextTexts::PullRequestInstructions().size(), 544);
    EXPECT_EQ(ReviewContextTexts::LocalInstructions().size(), 687);
}

TEST(AgentJsonGoldenTest, SuggestionsDocumentLeavesOutWhatIsAbsent)
{
    // Zero and the empty text are present values here, unlike the members that stay unset.
    // StartLine 0 and the empty Body must therefore survive the trip, while the default entry
    // beside this one has nothing set at all.
    SuggestionEntry entry;
    entry.Path = QStringLiteral("a.txt");
    entry.Side = QStringLiteral("Right");
    entry.StartLine = 0;
    entry.Body = QString();
    entry.SuggestedCode = QStringLiteral("x\n");
    ExpectGolden(SuggestionsDocument{QStringLiteral("velmor.suggestions/1"), SuggestionsSource{QStringLiteral("claude-code"), std::nullopt},
                                     2, 1, std::nullopt, std::vector<SuggestionEntry>{entry, SuggestionEntry{}}, std::nullopt},
                 QStringLiteral("suggestions.json"));
    // Here the list itself is absent, which is a different value from an empty list and must read
    // back as absent.
    ExpectGolden(SuggestionsDocument{std::nullopt, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("Nothing found."),
                                     std::nullopt, QStringLiteral("e3b0c44298fc1c14")},
                 QStringLiteral("suggestions-local-without-list.json"));
}

TEST(AgentJsonGoldenTest, SuggestResultAlwaysWritesItsCountAndListsButNoUrlForLocalChanges)
{
    // The count of 0 and the empty first list must still be written, and just the missing address
    // is left out.
    ExpectGolden(SuggestResult{0, {}, {SuggestionProblem{1, QStringLiteral("The user already dismissed it.")}}, QStringLiteral("saved"), std::nullopt},
                 QStringLiteral("suggest-result-local.json"));
    ExpectGolden(SuggestResult{2, {SuggestionProblem{0, QStringLiteral("body is required.")}}, {}, QStringLiteral("window"),
                               QStringLiteral("https://dev.azure.com/o/p/_git/r/pullrequest/7")},
                 QStringLiteral("suggest-result-pull-request.json"));
}

TEST(AgentJsonGoldenTest, InstanceEntryWithoutAReviewKeyHasNoPullRequestKey)
{
    ExpectGolden(InstanceEntry{QStringLiteral("velmor-4242-0123456789ab"), std::nullopt}, QStringLiteral("instance-without-review.json"));
    ExpectGolden(InstanceEntry{QStringLiteral("velmor-4242-0123456789ab"), QStringLiteral("github|https://github.com/o/r|7")},
                 QStringLiteral("instance.json"));
}

// An open bug-risk suggestion on the right side travels as status 0, category 1, side 1;
// empty texts of the shared records are left out, an empty suggested code is not.
TEST(AgentJsonGoldenTest, DeliveryCarriesStoredSuggestionsWithEnumerationsAsNumbers)
{
    StoredSuggestion open;
    open.Suggestion = ReviewSuggestion{QStringLiteral("s-1"), ThreadAnchor{QStringLiteral("src/a.cpp"), ThreadSide::Right, 9, 11},
                                       SuggestionCategory::BugRisk, QStringLiteral("Check 1+1."), QStringLiteral("It overflows."),
                                       QStringLiteral("return a <= b;")};
    open.SourceId = QStringLiteral("claude-code");
    open.SourceName = QStringLiteral("Claude");
    open.Iteration = 4;
    // A tick is 100 ns, so 1,200,000 ticks add 0.12 seconds and the fixture fixes how a fraction
    // of a second is written.
    open.ReceivedAt = TimePoint::FromUnixSeconds(1'767'225'600) + TimePoint::Ticks(1'200'000);

    StoredSuggestion note;
    note.Suggestion = ReviewSuggestion{QString(), ThreadAnchor{QString(), ThreadSide::Left, -1, -1}, SuggestionCategory::Nit,
                                       QStringLiteral("Whole file."), QString(), QString()};
    // An iteration of 0 and a base iteration of 0 are both set, whereas the suggestion above
    // leaves its base iteration absent. A writer that treated 0 as absent would lose the
    // difference.
    note.Iteration = 0;
    note.BaseIteration = 0;
    // The offset is -330 minutes, five and a half hours behind UTC, which covers a negative offset
    // that is not a whole number of hours.
    note.ReceivedAt = TimePoint::FromUnixSeconds(1'767'225'600, -330);
    note.Status = SuggestionStatus::Dismissed;
    note.Reaction = SuggestionReaction::Disliked;
    note.Local = LocalAnchor{std::nullopt, QStringLiteral("d41d8cd98f00b204")};

    ExpectGolden(SuggestionDelivery{QStringLiteral("github|https://github.com/o/r|7"), QStringLiteral("claude-code"), QStringLiteral("Claude"),
                                    {open, note}},
                 QStringLiteral("delivery.json"));
}

TEST(AgentJsonGoldenTest, Replies)
{
    ExpectGolden(SuggestionDeliveryReply{true, {SuggestionProblem{3, QStringLiteral("The user already posted it.")}}},
                 QStringLiteral("reply.json"));
    ExpectGolden(SuggestionDeliveryReply::NotShown(), QStringLiteral("reply-not-shown.json"));
    // Equality with the spelled-out value ties NotShown() to "not accepted, nothing ignored",
    // which the fixture comparison alone would not say in code.
    EXPECT_EQ(SuggestionDeliveryReply::NotShown(), (SuggestionDeliveryReply{false, {}}));
}

} // namespace
} // namespace velmor
