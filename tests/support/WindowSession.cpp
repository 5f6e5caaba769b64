#include "support/WindowSession.h"

#include <stdexcept>

#include <QAbstractItemView>
#include <QInputMethodEvent>
#include <QMessageBox>

#include "handlers/lifecycle/Lifecycle.h"
#include "window/FolderListView.h"
#include "window/WindowFonts.h"

namespace minamori::testing {

WindowSession::WindowSession(FormTestBed& bed, const StartupRequest& request)
    : bed(bed), platform(bed.platform), form(bed.newForm(&messages)) {
    bed.addMount("/dev/root", "/");
    if (runStartup(form, request) != StartupOutcome::ShowWindow) {
        qFatal("the start-up sequence did not finish");
    }
    window = std::make_unique<MainWindow>(form, messages);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) {
        qFatal("the window was not shown");
    }
    // Active, as a window the user just opened is: its shortcuts (Ctrl+Z, F5) answer only then,
    // and the platform activates it some time after showing it (long after, under valgrind).
    QApplication::setActiveWindow(window.get());
    if (!QTest::qWaitForWindowActive(window.get())) {
        qFatal("the window did not become active");
    }
    window->offerRecoveryAtStart();
}

// The window was built on the form and the message boxes, so it is destroyed while both still
// exist.
WindowSession::~WindowSession() {
    window.reset();
}

void WindowSession::click(const char* name) const {
    QTest::mouseClick(widget<QWidget>(name), Qt::LeftButton);
}

void WindowSession::openFolderRow(const QString& shownName) const {
    auto* dir1 = widget<FolderListView>("Dir1");
    const QStringList rows = rowTexts(dir1);
    const auto row = rows.indexOf(shownName);
    if (row < 0) {
        qFatal("Dir1 shows no row %s", qPrintable(shownName));
    }
    // visualRect gives viewport coordinates, hence the clicks go to the viewport and not to the
    // view itself.
    const QRect place = dir1->visualRect(dir1->model()->index(static_cast<int>(row), 0));
    QTest::mouseClick(dir1->viewport(), Qt::LeftButton, {}, place.center());
    QTest::mouseDClick(dir1->viewport(), Qt::LeftButton, {}, place.center());
}

void typeText(QWidget* widget, const QString& text) {
    widget->setFocus();
    // The whole text arrives as a single commit, without key events, so Japanese needs no keyboard
    // mapping.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

QStringList rowTexts(const QAbstractItemView* view) {
    QStringList texts;
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        texts.append(model->index(row, 0).data().toString());
    }
    return texts;
}

QStringList messageBoxTexts(const QWidget* window) {
    QStringList texts;
    for (const auto* box : window->findChildren<QMessageBox*>()) {
        texts.append(box->text());
    }
    return texts;
}

void useProgramFonts() {
    fonts::registerSubstitutes();
    QApplication::setFont(fonts::standardFont());
}

}  // namespace minamori::testing
