/*
 * Checks how setters built on SetField report a change, and that a lifetime token expires with its
 * object. Record listens to both signals of a Sample during one change and logs each name together
 * with the title readable at that moment. The log therefore shows the order of the signals and
 * also on which side of them the value was stored. Each table row compares that log and the
 * setter's return value with what it expects.
 */
#include "App/Ui/ObservableObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmor {
namespace {

// The defaulted comparison covers both members, and it decides what counts as a change: Span{}
// equals the initial selection, while Span{0, 3} differs in Count alone and is reported.
struct Span
{
    int Start = 0;
    int Count = 0;
    bool operator==(const Span&) const = default;
};

// A view model with a text, a record and members computed from them.
class Sample final : public ObservableObject
{
    Q_OBJECT
    Q_PROPERTY(QString Title READ Title NOTIFY PropertyChanged)
    Q_PROPERTY(int TitleLength READ TitleLength NOTIFY PropertyChanged)

public:
    const QString& Title() const { return m_title; }
    // The names in braces are announced after Title, in the order written. HasTitle has no member
    // in this class; it still appears in the log, since the signal carries just a name.
    bool SetTitle(const QString& title) { return SetField(m_title, title, "Title", {"TitleLength", "HasTitle"}); }
    int TitleLength() const { return static_cast<int>(m_title.size()); }
    const Span& Selection() const { return m_selection; }
    bool SetSelection(Span selection) { return SetField(m_selection, selection, "Selection"); }

private:
    // The table relies on this starting text: setting "draft" again must do nothing, and the
    // "changing" entries show it as the old title.
    QString m_title = QStringLiteral("draft");
    Span m_selection;
};

// Every notification in order, with the value of the member as a handler would read it.
std::vector<QString> Record(Sample& sample, const std::function<bool()>& change, bool* stored)
{
    // The handlers run inside change(), as sender and test share a thread, so the log is complete
    // once it returns.
    std::vector<QString> events;
    auto changing = QObject::connect(&sample, &ObservableObject::PropertyChanging, [&](const QString& name) {
        // Reading the title here, and not after the change, is what shows that the old value is
        // still in place during "changing".
        events.push_back(QStringLiteral("changing %1 (title %2)").arg(name, sample.Title()));
    });
    auto changed = QObject::connect(&sample, &ObservableObject::PropertyChanged, [&](const QString& name) {
        events.push_back(QStringLiteral("changed %1 (title %2)").arg(name, sample.Title()));
    });
    *stored = change();
    // Both handlers refer to the local log, so they must be gone before this function returns; a
    // later change to the sample would otherwise write to a dead reference.
    QObject::disconnect(changing);
    QObject::disconnect(changed);
    return events;
}

struct SetFieldCase
{
    // Also becomes the test's name through the generator below, so it may hold only letters,
    // digits and underscores and must be unique in the table.
    const char* Name;
    std::function<bool(Sample&)> Change;
    bool Stored;
    std::vector<QString> Events;
};

class SetFieldTest : public testing::TestWithParam<SetFieldCase>
{
};

TEST_P(SetFieldTest, NotifiesOnlyChangesThenTheDependantsInOrder)
{
    const SetFieldCase& row = GetParam();
    Sample sample;
    bool stored = false;
    const std::vector<QString> events = Record(sample, [&] { return row.Change(sample); }, &stored);
    EXPECT_EQ(stored, row.Stored);
    EXPECT_EQ(events, row.Events);
}

// "Draft" against "draft" shows that case counts. A new title gives four entries: one "changing",
// then "changed" for Title, TitleLength and HasTitle. A new selection gives two, as it has no
// dependants.
INSTANTIATE_TEST_SUITE_P(
    ObservableObject, SetFieldTest,
    testing::Values(
        SetFieldCase{"an_equal_text_changes_nothing", [](Sample& s) { return s.SetTitle(QStringLiteral("draft")); }, false, {}},
        SetFieldCase{"a_new_text_is_stored_between_changing_and_changed",
                     [](Sample& s) { return s.SetTitle(QStringLiteral("final")); },
                     true,
                     {QStringLiteral("changing Title (title draft)"), QStringLiteral("changed Title (title final)"),
                      QStringLiteral("changed TitleLength (title final)"), QStringLiteral("changed HasTitle (title final)")}},
        SetFieldCase{"texts_compare_ordinally",
                     [](Sample& s) { return s.SetTitle(QStringLiteral("Draft")); },
                     true,
                     {QStringLiteral("changing Title (title draft)"), QStringLiteral("changed Title (title Draft)"),
                      QStringLiteral("changed TitleLength (title Draft)"), QStringLiteral("changed HasTitle (title Draft)")}},
        SetFieldCase{"an_equal_record_changes_nothing", [](Sample& s) { return s.SetSelection(Span{}); }, false, {}},
        SetFieldCase{"a_record_with_another_member_is_a_change",
                     [](Sample& s) { return s.SetSelection(Span{0, 3}); },
                     true,
                     {QStringLiteral("changing Selection (title draft)"), QStringLiteral("changed Selection (title draft)")}}),
    [](const testing::TestParamInfo<SetFieldCase>& info) { return info.param.Name; });

TEST(ObservableObject, LifetimeEndsWithTheObject)
{
    // Lives outside the block so that it can be asked after the sample is gone; a token tied to no
    // object reads as false too.
    LifetimeToken token;
    EXPECT_FALSE(token);
    {
        Sample sample;
        token = sample.Lifetime();
        EXPECT_TRUE(token);
    }
    EXPECT_FALSE(token);
}

} // namespace
} // namespace velmor

#include "ObservableObjectTests.moc"
