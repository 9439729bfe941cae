// Random records of every document type, with texts drawn from the whole of Unicode,
// written and read back: the text is pure ASCII and the records come back equal.
#include "App/Agents/AgentJsonContext.h"
#include "App/Agents/AgentJsonException.h"

#include "common/Printers.h"

#include <gtest/gtest.h>

#include <random>

namespace velmor {
namespace {

// Source of random records for the round-trip test. All draws come from one generator, so a record
// depends on everything drawn before it, and adding, removing or reordering a draw changes the
// records that follow.
class RandomRecords
{
public:
    explicit RandomRecords(unsigned seed)
        : m_random(seed)
    {
    }

    // Covers the full int range, so negative values and both limits can occur even where a line
    // number would normally be positive.
    int Number() { return std::uniform_int_distribution<int>(INT_MIN, INT_MAX)(m_random); }
    // Gives 0 to below - 1, both included. The argument must be at least 1, since the distribution
    // needs an ordered range.
    int Small(int below) { return std::uniform_int_distribution<int>(0, below - 1)(m_random); }
    bool Coin() { return Small(2) == 1; }

    // Printable ASCII, the escaped marks and controls, and characters of every plane, as
    // whole surrogate pairs (a lone surrogate is not text and is written as U+FFFD).
    QString Text()
    {
        QString text;
        // Up to 11 characters, and none is possible too. Characters outside the basic plane take
        // two units, so a text can hold up to 22 UTF-16 units.
        const int length = Small(12);
        for (int i = 0; i < length; ++i) {
            switch (Small(4)) {
            // The highest draw is 0x5E, which gives 0x7E, so this case stops just before DEL.
            case 0: text += QChar(char16_t(0x20 + Small(0x5F))); break;
            // Covers 0x00 to 0x1F, including the null character, which must not end the text
            // early.
            case 1: text += QChar(char16_t(Small(0x20))); break;
            case 2: {
                char16_t unit = 0;
                // Draws from 0x7F to 0xFFFF and repeats while the unit is a surrogate, because
                // half a pair would come back as U+FFFD and break the equality.
                do
                    unit = static_cast<char16_t>(0x7F + Small(0x10000 - 0x7F));
                while (QChar::isSurrogate(unit));
                text += QChar(unit);
                break;
            }
            default: {
                // The range is 0x10000 to 0x10FFFF, the last code point of Unicode, and each code
                // is stored as its high unit followed by its low unit.
                const char32_t code = static_cast<char32_t>(0x10000 + Small(0x100000));
                text += QChar(QChar::highSurrogate(code));
                text += QChar(QChar::lowSurrogate(code));
            }
            }
        }
        return text;
    }

    // Calls make only when the coin says so; an absent value takes just the one draw.
    template <typename T, typename Make>
    std::optional<T> Maybe(Make make)
    {
        return Coin() ? std::optional<T>(make()) : std::nullopt;
    }
    // The text may itself be empty, so both an absent and a present but empty member are produced,
    // and the round trip must tell them apart.
    std::optional<QString> MaybeText() { return Maybe<QString>([&] { return Text(); }); }
    std::optional<int> MaybeNumber() { return Maybe<int>([&] { return Number(); }); }

    // Returns 0 to 3 items. The element type is taken from make, which lets calls nest for lists
    // within records.
    template <typename Make>
    auto List(Make make)
    {
        std::vector<decltype(make())> items;
        for (int n = Small(4); n > 0; --n)
            items.push_back(make());
        return items;
    }

    ReviewContextDocument ReviewContext()
    {
        // Braced initialisers are evaluated from left to right, so the order of draws is fixed.
        // With function-call parentheses it would not be, and the records could vary between
        // compilers.
        return ReviewContextDocument{
            Text(),
            Maybe<ContextPullRequest>([&] {
                return ContextPullRequest{Text(), Text(), Number(), Text(), Text(), Text(), Text(), Text(), Text()};
            }),
            Maybe<ContextComparison>([&] { return ContextComparison{Number(), MaybeNumber(), Text(), Text(), Coin()}; }),
            Maybe<ContextLocal>([&] { return ContextLocal{Text(), MaybeText(), MaybeText(), Text(), Text()}; }),
            List([&] {
                return ContextFile{Text(), MaybeText(), Text(), MaybeText(), List([&] {
                                       return ContextHunk{Number(), Number(), Number(), Number(), List([&] {
                                                              return ContextLine{Text(), MaybeNumber(), MaybeNumber(), Text()};
                                                          })};
                                   })};
            }),
            List([&] {
                return ContextThread{MaybeText(), MaybeText(), MaybeNumber(), MaybeNumber(), Text(),
                                     List([&] { return ContextComment{Text(), Text()}; })};
            }),
            List([&] { return ContextSuggestion{Text(), Text(), Text(), Number(), Number(), Text(), Text()}; }),
            Text(),
        };
    }

    SuggestionsDocument Suggestions()
    {
        return SuggestionsDocument{
            MaybeText(),
            Maybe<SuggestionsSource>([&] { return SuggestionsSource{MaybeText(), MaybeText()}; }),
            MaybeNumber(),
            MaybeNumber(),
            MaybeText(),
            Maybe<std::vector<SuggestionEntry>>([&] {
                return List([&] {
                    return SuggestionEntry{MaybeText(), MaybeText(), MaybeText(), MaybeNumber(), MaybeNumber(),
                                           MaybeText(), MaybeText(), MaybeText(), MaybeText()};
                });
            }),
            MaybeText(),
        };
    }

    std::vector<SuggestionProblem> Problems()
    {
        return List([&] { return SuggestionProblem{Number(), Text()}; });
    }

    SuggestResult Result() { return SuggestResult{Number(), Problems(), Problems(), Text(), MaybeText()}; }

    InstanceEntry Instance() { return InstanceEntry{Text(), MaybeText()}; }

    SuggestionDelivery Delivery()
    {
        return SuggestionDelivery{Text(), Text(), Text(), List([&] { return Stored(); })};
    }

    SuggestionDeliveryReply Reply() { return SuggestionDeliveryReply{Coin(), Problems()}; }

private:
    // Builds one stored suggestion for Delivery. The bounds given to Small for the enumerations
    // are their numbers of members, counted from 0, so an enumerator added at the end is not drawn
    // until its bound is raised. The time offset runs from -840 to 840 minutes, which is 14 hours
    // either way.
    StoredSuggestion Stored()
    {
        StoredSuggestion stored;
        stored.Suggestion = ReviewSuggestion{Text(), ThreadAnchor{Text(), static_cast<ThreadSide>(Small(2)), Number(), Number()},
                                             static_cast<SuggestionCategory>(Small(5)), Text(), Text(), MaybeText()};
        stored.SourceId = Text();
        stored.SourceName = Text();
        stored.Iteration = Number();
        stored.BaseIteration = MaybeNumber();
        // Any instant from 1970 to 2100 in 100 ns ticks, at any offset of whole minutes.
        stored.ReceivedAt = TimePoint::FromUtcTicks(std::uniform_int_distribution<std::int64_t>(0, 41'000'000'000'000'000)(m_random),
                                                    Small(2 * 14 * 60 + 1) - 14 * 60);
        stored.Status = static_cast<SuggestionStatus>(Small(4));
        stored.Reaction = Maybe<SuggestionReaction>([&] { return static_cast<SuggestionReaction>(Small(2)); });
        stored.Local = Maybe<LocalAnchor>([&] { return LocalAnchor{MaybeText(), MaybeText()}; });
        return stored;
    }

    // The engine's sequence is fixed by the standard, but the distributions' results are not, so
    // one seed can give other records with another standard library.
    std::mt19937 m_random;
};

template <AgentJsonDocument T>
void ExpectRoundTrip(const T& value)
{
    const QByteArray json = AgentJsonContext::Shared().SerializeToUtf8(value);
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and never
    // pass the comparison.
    const auto outside = std::find_if(json.begin(), json.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    ASSERT_EQ(outside, json.end()) << "a byte above 0x7F at " << (outside - json.begin());
    try {
        const std::optional<T> read = AgentJsonContext::Shared().ParseUtf8<T>(json);
        // Has to be fatal, because the next line dereferences the optional.
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, value) << json.toStdString();
    } catch (const AgentJsonException& failure) {
        FAIL() << failure.Message().toStdString() << "\n" << json.toStdString();
    }
}

TEST(AgentJsonRoundTripTest, RandomRecordsOfEveryTypeComeBackEqual)
{
    // The fixed seed makes a failing round come up again on the next run.
    RandomRecords random(20261217);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        ExpectRoundTrip(random.ReviewContext());
        ExpectRoundTrip(random.Suggestions());
        ExpectRoundTrip(random.Result());
        ExpectRoundTrip(random.Instance());
        ExpectRoundTrip(random.Delivery());
        ExpectRoundTrip(random.Reply());
        // A fatal assertion leaves only ExpectRoundTrip, not this test, so the remaining rounds
        // are stopped here. The rest of the current round has still run by then.
        if (HasFatalFailure())
            return;
    }
}

} // namespace
} // namespace velmor
