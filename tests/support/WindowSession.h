#pragma once

#include <memory>
#include <string>

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

#include "form/Form1.h"
#include "handlers/lifecycle/Lifecycle.h"
#include "support/FaultPlatform.h"
#include "support/FormTestBed.h"
#include "window/MainWindow.h"
#include "window/MessageBoxes.h"

namespace minamori::testing {

// One run of the program over a form test bed, as main starts it: a fresh form of the bed
// telling the window's message boxes, the start-up sequence, then the window, shown. The test
// fills the bed's folders first; the system's root "/" is a volume of the bed's mount table too,
// so that the folder list leads up to it as on any system. The bed outlives the session, and
// its form is not used once the session is gone.
class WindowSession {
public:
    explicit WindowSession(FormTestBed& bed, const StartupRequest& request = {});
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    // The widget of a control, by its name; fails the test when there is none.
    template <typename Widget>
    Widget* widget(const char* name) const {
        auto* found = window->findChild<Widget*>(QString::fromLatin1(name));
        if (found == nullptr) {
            qFatal("no widget %s of the expected kind", name);
        }
        return found;
    }

    // Clicks and double-clicks as the user makes them.
    void click(const char* name) const;
    // Opens the row of Dir1 showing that name, by a double-click.
    void openFolderRow(const QString& shownName) const;

    FormTestBed& bed;
    FaultPlatform& platform;  // the bed's
    MessageBoxes messages;
    Form1& form;
    std::unique_ptr<MainWindow> window;
};

// Types text as an input method commits it (QTest::keyClicks takes ASCII only).
void typeText(QWidget* widget, const QString& text);

// The texts of a view's rows.
QStringList rowTexts(const QAbstractItemView* view);

// The open message boxes owned by the window, by their texts.
QStringList messageBoxTexts(const QWidget* window);

}  // namespace minamori::testing

// A test program: the offscreen platform (no display needed), the program's fonts, one test
// class.
#define MINAMORI_WINDOW_TEST_MAIN(TestClass)     \
    int main(int argc, char* argv[]) {           \
        qputenv("QT_QPA_PLATFORM", "offscreen"); \
        QApplication application(argc, argv);    \
        minamori::testing::useProgramFonts();    \
        TestClass test;                          \
        return QTest::qExec(&test, argc, argv);  \
    }

namespace minamori::testing {
void useProgramFonts();
}
