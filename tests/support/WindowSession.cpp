#include "support/WindowSession.h"

#include <stdexcept>

#include <QAbstractItemView>
#include <QInputMethodEvent>
#include <QMessageBox>

#include "handlers/lifecycle/Lifecycle.h"
#include "platform/PathHeldFolder.h"
#include "platform/PlatformError.h"
#include "window/FolderListView.h"
#include "window/WindowFonts.h"
#include "wiring/Handlers.h"

namespace minamori::testing {
namespace {

std::u16string_view lastComponent(std::u16string_view path) {
    const std::size_t slash = path.rfind(u'/');
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

PosixPlatform::Options lockIn(const TempDir& folder) {
    PosixPlatform::Options options;
    options.lockPath = folder.pathOf("instance.lock");
    return options;
}

std::filesystem::path enter(const TempDir& folder) {
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    return previous;
}

}  // namespace

std::vector<std::u16string> WindowTestPlatform::listFiles(const std::u16string& folder) {
    if (folderThatCannotBeListed == folder) {
        throw std::runtime_error("listing refused by the test");
    }
    return ForwardingPlatform::listFiles(folder);
}

void WindowTestPlatform::writeFileAtomically(const std::u16string& path, std::string_view bytes) {
    const std::u16string_view name = lastComponent(path);
    if (fileThatCannotBeWritten == name) {
        throw PlatformError(ErrorCode::PermissionDenied, path, "refused by the test");
    }
    ++writes_[std::u16string(name)];
    ForwardingPlatform::writeFileAtomically(path, bytes);
}

void WindowTestPlatform::renameWithoutReplacing(const std::u16string& folder,
                                                const std::u16string& from,
                                                const std::u16string& to) {
    if (beforeRename) {
        beforeRename();
    }
    ForwardingPlatform::renameWithoutReplacing(folder, from, to);
}

std::unique_ptr<HeldFolder> WindowTestPlatform::holdFolder(const std::u16string& folder) {
    ForwardingPlatform::holdFolder(folder);  // fails as the real one does
    return std::make_unique<PathHeldFolder>(*this, folder);
}

int WindowTestPlatform::writesOf(std::u16string_view fileName) const {
    const auto found = writes_.find(fileName);
    return found == writes_.end() ? 0 : found->second;
}

WindowSession::WindowSession(const TempDir& workingDirectory)
    : previousDirectory(enter(workingDirectory)), posix(lockIn(lockFolder)) {
    connectHandlers(form);
    if (runStartup(form) != StartupOutcome::ShowWindow) {
        qFatal("the start-up sequence did not finish");
    }
    window = std::make_unique<MainWindow>(form, messages);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) {
        qFatal("the window was not shown");
    }
    window->offerRecoveryAtStart();
}

WindowSession::~WindowSession() {
    window.reset();
    std::filesystem::current_path(previousDirectory);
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
    const QRect place = dir1->visualRect(dir1->model()->index(static_cast<int>(row), 0));
    QTest::mouseClick(dir1->viewport(), Qt::LeftButton, {}, place.center());
    QTest::mouseDClick(dir1->viewport(), Qt::LeftButton, {}, place.center());
}

void typeText(QWidget* widget, const QString& text) {
    widget->setFocus();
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
