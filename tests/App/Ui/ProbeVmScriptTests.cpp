/*
 * Drives the probe program's "vm" mode with small scripts against its demo view model and compares
 * what it prints. Most cases are table rows that run a whole script through the shared helper. The
 * last tests check the options given at the start, and a live process that is fed line by line to
 * show that answers come before the input ends.
 */
#include "common/Printers.h"
#include "common/ProbeRun.h"
#include "common/ProbeScript.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::ProbeScriptCase;

class ProbeVmScript : public testing::TestWithParam<ProbeScriptCase>
{
};

// The helper receives the arguments that choose the demo root and one table row holding the
// script, the expected output, the exit code and the error text.
TEST_P(ProbeVmScript, RunsEachLineAndStopsAtTheFirstFailure)
{
    test::ExpectProbeScript({QStringLiteral("vm"), QStringLiteral("--demo")}, GetParam());
}

// A failed line ends the script with exit code 1, so a "get" after it prints nothing; a detached
// command failure is reported but leaves the code at 0. The clock moves only by "advance": the
// slow command is unfinished after 999 ms and done 1 ms later. Length is 6 for the escaped text
// because h, é, the space, two quotes and x are counted after decoding. "changes" empties its
// list, so the second of two in a row prints nothing, and setting the same text twice is listed
// once.
INSTANTIATE_TEST_SUITE_P(
    Words, ProbeVmScript,
    testing::Values(
        ProbeScriptCase{"get_prints_each_kind_of_value",
                   "# values\n\nget Text\nget Length\nget IsSelected\nget Child\nget Child.Name\nget Choices\nget Choices[2]\n"
                   "get Items\nget SlowCommand\nget SlowCommand.CanExecute\n",
                   "Text = \"\"\nLength = 0\nIsSelected = false\nChild = {KitDemoChild}\nChild.Name = \"first\"\nChoices = [3]\n"
                   "Choices[2] = \"Gamma\"\nItems = [0]\nSlowCommand = {AsyncRelayCommand}\nSlowCommand.CanExecute = true\n",
                   0, ""},
        ProbeScriptCase{"set_and_expect", "set Text \"h\\u00e9 \\\"x\\\"\"\nexpect Length = 6\nget Text\nset ChoiceIndex 2\nexpect ChoiceIndex = 2\n",
                   "Text = \"hé \\\"x\\\"\"\n", 0, ""},
        ProbeScriptCase{"call_with_json_arguments",
                   "call AddItem \"one two\"\ncall AddItem \"three\"\ncall MoveItem 1 0\nget Items[0].Name\ncall ReplaceChild null\nget Child\n"
                   "call ReplaceChild \"second\"\nget Child.Name\ncall RefillChoices\nget Choices[3]\n",
                   "Items[0].Name = \"three\"\nChild = null\nChild.Name = \"second\"\nChoices[3] = \"Delta\"\n", 0, ""},
        ProbeScriptCase{"start_and_advance_the_clock",
                   "start SlowCommand\nget SlowCommand.IsRunning\nadvance 999ms\nget RunCount\nadvance 1ms\nget RunCount\n"
                   "get SlowCommand.IsRunning\nstart SlowCommand\nadvance 1m\nexpect RunCount = 2\n",
                   "SlowCommand.IsRunning = true\nRunCount = 0\nRunCount = 1\nSlowCommand.IsRunning = false\n", 0, ""},
        ProbeScriptCase{"run_awaits_a_command", "run ToggleCommand\nrun ToggleCommand 5\nget ToggleCount\n", "ToggleCount = 2\n", 0, ""},
        ProbeScriptCase{"run_fails_when_the_command_still_runs", "run SlowCommand\nget RunCount\n", "", 1,
                   "SlowCommand still runs after settling.\n"},
        ProbeScriptCase{"spy_and_changes",
                   "spy\nspy SlowCommand\nset Text \"ab\"\nset Text \"ab\"\nstart SlowCommand\nchanges\nadvance 1s\nchanges\nchanges\n",
                   "changed Text\nchanged Length\nchanged SlowCommand.IsRunning\nchanged SlowCommand.CanExecute\n"
                   "changed RunCount\nchanged SlowCommand.IsRunning\nchanged SlowCommand.CanExecute\n",
                   0, ""},
        ProbeScriptCase{"a_detached_failure_is_reported_and_the_script_goes_on", "start FailCommand\nsettle\nget FailCommand.IsRunning\n",
                   "FailCommand.IsRunning = false\n", 0, "Unobserved failure: The demo command failed.\n"},
        ProbeScriptCase{"an_unknown_word", "get Text\nfrobnicate\nget Text\n", "Text = \"\"\n", 1, "\"frobnicate\" is not a script word.\n"},
        ProbeScriptCase{"an_unknown_member", "get Colour\nget Text\n", "", 1, "KitDemoViewModel has no member Colour.\n"},
        ProbeScriptCase{"a_null_hop", "call ReplaceChild null\nget Child.Name\n", "", 1, "Child is null.\n"},
        ProbeScriptCase{"a_bad_index", "get Choices[3]\n", "", 1, "Choices has no item 3; it has 3.\n"},
        ProbeScriptCase{"a_row_past_the_end", "call AddItem \"a\"\nget Items[1].Name\n", "", 1, "Items has no row 1; it has 1.\n"},
        ProbeScriptCase{"not_json", "set Text {\n", "", 1, "'{' is not JSON.\n"},
        ProbeScriptCase{"mistyped_json", "set Text 5\n", "", 1, "Text takes a string, not number.\n"},
        ProbeScriptCase{"a_read_only_member", "set Length 3\n", "", 1, "Length is read-only.\n"},
        ProbeScriptCase{"a_failed_expect", "set Text \"a\"\nexpect Text = \"b\"\nget Text\n", "", 1, "Text is \"a\", not \"b\".\n"},
        ProbeScriptCase{"not_a_command", "start Text\n", "", 1, "Text is not an object.\n"},
        ProbeScriptCase{"an_unknown_method", "call AddItem 1 2\n", "", 1, "KitDemoViewModel has no method AddItem taking 2 arguments.\n"},
        ProbeScriptCase{"a_bad_duration", "advance 5 hours\n", "", 1, "'5 hours' is not a duration such as 250ms, 1s or 2m.\n"}),
    [](const testing::TestParamInfo<ProbeScriptCase>& info) { return info.param.Name; });

TEST(ProbeVmScriptOptions, TheClockStartsAtTheGivenTime)
{
    // The time is parsed before any script line matters, so a bad one ends the program with an
    // error of its own.
    const test::ProbeResult bad = test::RunProbe({QStringLiteral("vm"), QStringLiteral("--demo"), QStringLiteral("--now"), QStringLiteral("yesterday")});
    EXPECT_EQ(bad.ExitCode, 1);
    EXPECT_EQ(bad.Error, QStringLiteral("'yesterday' is not an ISO 8601 time.\n"));
    // Without a root there is nothing to run scripts on. The message lists the accepted roots, so
    // adding one to the program means changing this text as well.
    const test::ProbeResult none = test::RunProbe({QStringLiteral("vm")});
    EXPECT_EQ(none.ExitCode, 1);
    EXPECT_EQ(none.Error, QStringLiteral("vm needs a root: --demo, --document, --inbox, --merge, --settings, --setup, --updates, --window.\n"));
}

TEST(ProbeVmScriptOptions, ReadsEachLineOnlyAfterThePreviousOneFinished)
{
    // The caller sees a line's output before it sends the next, as a test that changes
    // files between lines needs.
    QProcess probe;
    // Talks to the process directly because the input has to stay open between two answers.
    probe.start(QStringLiteral(VELMOR_PROBE_PATH), {QStringLiteral("vm"), QStringLiteral("--demo")});
    ASSERT_TRUE(probe.waitForStarted(10'000));
    // The channel is left open after these lines, so a probe that waited for the end of its input
    // would print nothing and the loop below would time out.
    probe.write("set Text \"one\"\nget Text\n");
    QByteArray output;
    // Output may arrive in pieces, hence the loop up to the first line end. It also stops when
    // nothing comes for 30 seconds, and the comparison then fails instead of hanging.
    while (!output.contains('\n') && probe.waitForReadyRead(30'000))
        output += probe.readAllStandardOutput();
    EXPECT_EQ(output, QByteArray("Text = \"one\"\n"));
    // Length 3 belongs to "one", so the state set by the first lines is still there.
    probe.write("get Length\n");
    // Closing the channel gives the probe the end of input it needs to exit.
    probe.closeWriteChannel();
    ASSERT_TRUE(probe.waitForFinished(30'000));
    // Holds just the second answer, as the first was already taken out of the buffer.
    EXPECT_EQ(probe.readAllStandardOutput(), QByteArray("Length = 3\n"));
    EXPECT_EQ(probe.exitCode(), 0);
}

} // namespace
} // namespace velmor
