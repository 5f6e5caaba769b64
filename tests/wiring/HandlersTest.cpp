/*
 * Drives one started form through a chain of simulated user actions and checks the effect of each
 * before the next begins. The steps sit in a table of action and check pairs that share the same
 * form and test bed. Their order matters: the rename works on the folder chosen in the first step,
 * and the list saved later still holds the search text typed for that rename.
 */
#include <functional>

#include <gtest/gtest.h>

#include "handlers/lifecycle/Lifecycle.h"
#include "support/FormTestBed.h"
#include "wiring/Handlers.h"

namespace minamori::testing {
namespace {

// Each notification of the window reaches its handler: one user action per step, each with an
// effect that only its handler has.
TEST(HandlersTest, EveryNotificationRunsItsHandler) {
    FormTestBed bed;
    bed.baseDir.createFolder("work");
    bed.baseDir.createFile("work/xa.txt");
    Form1& form = bed.newForm();
    // A fatal check, since no later step means anything on a form that did not start.
    ASSERT_EQ(runStartup(form), StartupOutcome::ShowWindow);
    const std::u16string work = bed.base() + u"/work";

    // The lambdas capture the locals by reference, so each check reads the state as it is after
    // its action, not as it was when the table was built.
    const struct {
        const char* name;
        std::function<void()> action;
        std::function<bool()> happened;
    } kSteps[] = {
        {"Dir1 changed: the file list follows, and its path change sets LastGoodPath",
         [&] { form.Dir1.setPath(work); },
         [&] { return form.File1.path() == work && form.LastGoodPath == work; }},
        {"Command6: the next list", [&] { form.Command6.click(); },
         [&] { return form.ListNumber == 2 && form.Label9.caption() == u"2"; }},
        {"Command5: the previous list", [&] { form.Command5.click(); },
         [&] { return form.ListNumber == 1; }},
        {"Command1: provisional names",
         [&] {
             // Removing "x" turns xa.txt into a.txt, the name expected here and again after the
             // commit.
             form.Text2.setText(u"x\r\n");
             form.Command1.click();
         },
         [&] { return form.NewNames[0] == u"a.txt" && form.PendingRename == 1; }},
        {"Command2: the commit", [&] { form.Command2.click(); },
         [&] { return form.File1.items() == std::vector<std::u16string>{u"a.txt"}; }},
        {"Command3: save the list",
         [&] {
             // ListNumber is back at 1 after Command5, hence sakujo01.txt below.
             form.Text4.setText(u"title");
             form.Command3.click();
         },
         [&] { return bed.baseDir.readFile("sakujo01.txt") == "title\r\n\r\nx\r\n\r\n"; }},
        {"Check1: history mode", [&] { form.Check1.setValue(1); },
         [&] { return form.AnywhereMode == 1 && form.ListNumber == 0; }},
        {"List1 clicked: pick a pair",
         [&] {
             // The click splits this at the colon, leaving "search" in Text4 and ListTitle.
             form.List1.addItem(u"search:replacement");
             form.List1.click(0);
         },
         [&] { return form.Text4.text() == u"search" && form.ListTitle == u"search"; }},
        {"List1 double-clicked: delete the pair", [&] { form.List1.doubleClick(); },
         [&] { return form.List1.listCount() == 0 && bed.baseDir.exists("sakujo00.txt"); }},
        {"Drive1 changed: the folder list follows",
         [&] { form.Drive1.setDrive(bed.volumeAt("vol")); },
         [&] { return form.Dir1.path() == bed.path("vol"); }},
        {"Command4: the window closes", [&] { form.Command4.click(); },
         [&] { return bed.closeRequests == 1; }},
    };
    for (const auto& step : kSteps) {
        step.action();
        // Not fatal, so one run reports every failing step by name.
        EXPECT_TRUE(step.happened()) << step.name;
    }
    // Looks at the disk itself, not just the form's file list.
    EXPECT_EQ(bed.baseDir.entries("work"), std::vector<std::string>{"a.txt"});
    EXPECT_TRUE(bed.messages.told.empty());
}

}  // namespace
}  // namespace minamori::testing
