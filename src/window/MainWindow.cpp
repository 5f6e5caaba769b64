#include "window/MainWindow.h"

#include <optional>
#include <string>
#include <string_view>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMetaObject>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QSocketNotifier>
#include <QUrl>

#include "platform/FileNameCodec.h"
#include "texts/Captions.h"
#include "texts/Catalogue.h"
#include "window/CaptionLabel.h"
#include "window/ControlBindings.h"
#include "window/ControlLayout.h"
#include "window/CutNameToolTips.h"
#include "window/DriveComboBox.h"
#include "window/FolderListView.h"
#include "window/ListBoxWidget.h"
#include "window/PackedLinesEdit.h"
#include "window/PairedLists.h"
#include "window/RowHeightDelegate.h"
#include "window/SoftBreakEdit.h"
#include "window/TextBoxBinding.h"
#include "window/WidgetText.h"
#include "window/WindowAccessibility.h"
#include "window/WindowFonts.h"
#include "window/WrappingButton.h"
#include "wiring/Handlers.h"

// The icon is compiled into this static library. Nothing else refers to its resource data, so
// the linker would leave it out of the program unless this call names it. Outside the
// namespace, as the macro requires.
static void registerWindowResources() {
    Q_INIT_RESOURCE(minamori);
}

namespace minamori {
namespace {

// Qt knows no colour for an inactive window's title bar, so the lines take a fixed colour
// close to the classic one.
const QColor kLineColour(191, 205, 219);

template <typename Widget>
Widget* placed(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(layout::placeOf(name));
    return widget;
}

QLabel* makeLabel(QWidget* window, const char* name) {
    auto* label = placed(new CaptionLabel(window), name);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

// The longest block of a multi-line box. Text2 cuts a longer line into blocks of this length:
// laying out a wrapped line without blanks takes time that grows with the square of its length,
// about 3 ms for one of 2,000 characters, and a keystroke lays out its block again. Text1 packs
// no more names into a block than fit.
constexpr int kMaxBlockLength = 2000;

// The provisional names, one line each, packed 32 to a block: Text1 shows 100,000 of them
// with 3,125 blocks instead of 100,000.
constexpr int kNamesPerBlock = 32;

// Text1 only shows the provisional names: the commit renames by NewNames, so what the user
// typed there would never be used. Its text can still be selected (by mouse and keys), copied
// and scrolled, and Tab still stops there.
PackedLinesEdit* makeText1(QWidget* window) {
    auto* box = placed(new PackedLinesEdit(kNamesPerBlock, kMaxBlockLength, window), "Text1");
    box->setTabChangesFocus(true);
    box->setReadOnly(true);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return box;
}

SoftBreakEdit* makeText2(QWidget* window) {
    auto* box = placed(new SoftBreakEdit(kMaxBlockLength, window), "Text2");
    box->setTabChangesFocus(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    return box;
}

}  // namespace

MainWindow::MainWindow(Form1& form, MessageBoxes& messages, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      form_(form),
      messages_(messages),
      sync_(messages),
      questions_(this),
      progress_(this) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf16(captions::kWindow));
    static const bool resourcesRegistered = (registerWindowResources(), true);
    static_cast<void>(resourcesRegistered);
    setWindowIcon(QIcon(QStringLiteral(":/minamori/minamori.png")));
    setFixedSize(layout::clientAreaSize());
    setAcceptDrops(true);
    setFont(fonts::standardFont());

    buildControls();
    setTabOrder();
    form_.progress = &progress_;
    answerLaterStarts();
    // F5 anywhere in the window, whichever control has the focus.
    auto* reread = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(reread, &QShortcut::activated, this,
            [this] { sync_.runUserAction([this] { wiring::readFolderAgain(form_); }); });
    sync_.pushAll();
    sync_.setBeforeUserAction([this] { resumeAfterSessionCommit(); });
    sync_.setAfterUserAction([this] {
        if (commitAfterWork_) {
            commitAfterWork_ = false;
            QMetaObject::invokeMethod(this, &MainWindow::commitSessionData, Qt::QueuedConnection);
        }
        if (closeAfterWork_) {
            closeAfterWork_ = false;
            // Posted: it also reaches a window whose event loop has not started yet (the
            // recovery at start-up).
            QMetaObject::invokeMethod(this, &MainWindow::closeByProgram, Qt::QueuedConnection);
        }
    });

    form_.questions = &questions_;
    // The exit button has saved the list, or asked, already.
    form_.closeRequested.connect([window = QPointer<MainWindow>(this)] {
        if (window) {
            window->closeByProgram();
        }
    });
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(
            application, &QGuiApplication::commitDataRequest, this, [this] { commitSessionData(); },
            Qt::DirectConnection);
        connect(application, &QCoreApplication::aboutToQuit, this, [this] { runShutdownOnce(); });
    }
}

MainWindow::~MainWindow() {
    messages_.setOwner(nullptr);
    form_.resetProgress();
    form_.questions = nullptr;
}

void MainWindow::closeByProgram() {
    programClose_ = true;
    close();
    programClose_ = false;
}

void MainWindow::buildControls() {
    // Labels first: drawn on the window's surface, beneath every control (Label1 lies inside
    // File1's area and is never seen).
    const struct {
        const char* name;
        Label& model;
    } labels[] = {
        {"Label1", form_.Label1},   {"Label2", form_.Label2},   {"Label3", form_.Label3},
        {"Label4", form_.Label4},   {"Label5", form_.Label5},   {"Label6", form_.Label6},
        {"Label7", form_.Label7},   {"Label8", form_.Label8},   {"Label9", form_.Label9},
        {"Label10", form_.Label10}, {"Label11", form_.Label11}, {"Label12", form_.Label12},
    };
    for (const auto& label : labels) {
        bindLabel(sync_, label.model, makeLabel(this, label.name));
    }
    // Label1 lies under File1 and is never seen: hidden, so that nothing reports it as shown.
    findChild<QLabel*>(QStringLiteral("Label1"))->hide();
    findChild<QLabel*>(QStringLiteral("Label2"))->setFont(fonts::labelFont(8.25, QFont::Normal));
    findChild<QLabel*>(QStringLiteral("Label3"))->setFont(fonts::labelFont(9, QFont::Bold));
    findChild<QLabel*>(QStringLiteral("Label11"))->setFont(fonts::labelFont(9, QFont::Bold));
    auto* label9 = findChild<QLabel*>(QStringLiteral("Label9"));
    label9->setFont(fonts::labelFont(26.25, QFont::Bold));
    label9->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Label1 shows the working directory and is never seen (it lies under File1): it is left as
    // it is. Every other caption is fitted into its box, now and whenever it changes.
    for (const auto& label : labels) {
        if (std::string_view(label.name) == "Label1") {
            continue;
        }
        auto* widget = findChild<QLabel*>(QString::fromLatin1(label.name));
        const auto fit = [widget, designed = widget->font()] {
            fonts::fitCaption(widget, designed);
        };
        fit();
        label.model.changed.connect(sync_.addView(fit));
    }

    const struct {
        const char* name;
        Button& model;
    } buttons[] = {
        {"Command1", form_.Command1}, {"Command2", form_.Command2}, {"Command3", form_.Command3},
        {"Command4", form_.Command4}, {"Command5", form_.Command5}, {"Command6", form_.Command6},
    };
    for (const auto& button : buttons) {
        bindButton(sync_, button.model, placed(new WrappingButton(this), button.name));
    }

    bindDriveList(sync_, form_.Drive1, placed(new DriveComboBox(this), "Drive1"));
    auto* dir1 = placed(new FolderListView(this), "Dir1");
    // Names cut in the middle keep their start, their extension and the numbers before it.
    dir1->setTextElideMode(Qt::ElideMiddle);
    bindFolderList(sync_, form_.Dir1, dir1);
    showCutNamesAsToolTips(dir1);
    auto* file1 = placed(new QListView(this), "File1");
    file1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    file1->setTextElideMode(Qt::ElideMiddle);
    bindFileList(sync_, form_.File1, file1);
    buildUndo(file1);
    showCutNamesAsToolTips(file1);

    // List1 before Text2: it lies under it and shows only while Text2 is hidden.
    auto* list1 = placed(new ListBoxWidget(this), "List1");
    bindListBox(sync_, form_.List1, list1);
    showCutNamesAsToolTips(list1);
    auto* text1 = makeText1(this);
    bindMultiLineText(sync_, form_.Text1, text1);
    pairFile1WithText1(file1, text1);
    auto* text2 = makeText2(this);
    bindMultiLineText(sync_, form_.Text2, text2);
    text2->installEventFilter(this);
    bindSingleLineText(sync_, form_.Text3, placed(new QLineEdit(this), "Text3"));
    bindSingleLineText(sync_, form_.Text4, placed(new QLineEdit(this), "Text4"));

    // Only the box shows; Label12 beside it is its visible label, and a click on it is one on
    // the box.
    auto* check1 = placed(new QCheckBox(this), "Check1");
    check1->setAccessibleName(QString::fromUtf16(captions::kLabel12));
    bindCheckBox(sync_, form_.Check1, check1);
    findChild<QLabel*>(QStringLiteral("Label12"))->installEventFilter(this);
    nameControls();
}

// Every control is named for assistive technology: by the caption of its label, which follows
// the label as history mode changes it, or by its role where it has none; each label is linked
// to the control it names where Qt links labels (its buddy).
void MainWindow::nameControls() {
    const struct {
        const char* control;
        const char* label;
        Label& model;
        bool buddy;
    } labelled[] = {
        {"Text1", "Label4", form_.Label4, true},    {"File1", "Label5", form_.Label5, true},
        {"Text3", "Label6", form_.Label6, true},    {"Text2", "Label7", form_.Label7, true},
        {"Text4", "Label8", form_.Label8, true},    {"Check1", "Label12", form_.Label12, true},
        {"Label9", "Label10", form_.Label10, true},
    };
    for (const auto& pair : labelled) {
        auto* control = findChild<QWidget*>(QString::fromLatin1(pair.control));
        auto* label = findChild<QLabel*>(QString::fromLatin1(pair.label));
        if (pair.buddy) {
            label->setBuddy(control);
        }
        const auto name = [control, &model = pair.model] {
            control->setAccessibleName(toQString(model.caption()));
        };
        name();
        pair.model.changed.connect(sync_.addView(name));
    }
    const struct {
        const char* control;
        const char16_t* name;
    } byRole[] = {
        {"Dir1", kDir1AccessibleName},         {"Drive1", kDrive1AccessibleName},
        {"List1", kList1AccessibleName},       {"Command5", kCommand5AccessibleName},
        {"Command6", kCommand6AccessibleName},
    };
    for (const auto& control : byRole) {
        findChild<QWidget*>(QString::fromLatin1(control.control))
            ->setAccessibleName(QString::fromUtf16(control.name));
    }
    installWindowAccessibility(this);
}

// Line i of Text1 holds the provisional name of file i: marked when the numbering gave it a
// counter, or when the file keeps its name.
void MainWindow::pairFile1WithText1(QListView* file1, PackedLinesEdit* text1) {
    // Each row of File1 as high as a line of Text1, so that file i and its new name stand level.
    file1->setItemDelegate(new RowHeightDelegate([text1] { return text1->linePitch(); }, file1));
    auto* paired = new PairedLists(file1, text1, [this](int line) {
        const auto file = static_cast<std::size_t>(line);
        if (line < 0 || line >= form_.File1.listCount() || form_.Text1.text().empty() ||
            file >= form_.NewNames.size()) {
            return PairedLists::LineMark::Plain;
        }
        if (file < form_.numberedNames.size() && form_.numberedNames[file]) {
            return PairedLists::LineMark::Numbered;
        }
        return form_.NewNames[file] == form_.File1.list(line) ? PairedLists::LineMark::KeepsItsName
                                                              : PairedLists::LineMark::Plain;
    });
    form_.Text1.changed.connect(sync_.addView([paired] { paired->refreshMarks(); }));
}

void MainWindow::answerLaterStarts() {
    const int requests = form_.platform.comeForwardRequestDescriptor();
    if (requests < 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(requests, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        const Platform::ComeForwardRequests requests = form_.platform.takeComeForwardRequests();
        if (!requests.asked) {
            return;
        }
        if (!requests.folderToOpen.empty()) {
            openFromOutside(requests.folderToOpen);
        }
        comeForward();
    });
}

void MainWindow::openFromOutside(const std::u16string& path) {
    // Not in the middle of the work of a user action (a question or the progress dialog is
    // open): the folder shown must not change under it.
    if (shutDown_ || progress_.isRunning() || QApplication::activeModalWidget() != nullptr) {
        return;
    }
    sync_.runUserAction([&] { wiring::openFromOutside(form_, path); });
}

namespace {

// The local path of the first URL that names one, or "".
QString droppedPath(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) {
        return {};
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            return url.toLocalFile();
        }
    }
    return {};
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedPath(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString path = droppedPath(event->mimeData());
    if (path.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    // The name's bytes as the file system holds them.
    openFromOutside(decodeFileName(QFile::encodeName(path).toStdString()));
}

void MainWindow::comeForward() {
    if (shutDown_ && !sessionCommitted_) {
        return;  // closing: nothing to bring forward
    }
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void MainWindow::buildUndo(QWidget* file1) {
    file1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(file1, &QWidget::customContextMenuRequested, this, [this, file1](const QPoint& place) {
        QMenu menu(file1);
        menu.setObjectName(QStringLiteral("File1Menu"));
        QAction* undo = menu.addAction(toQString(kUndoMenuCaption));
        undo->setObjectName(QStringLiteral("undoLastCommit"));
        const std::optional<UndoRefusal> refusal = wiring::whyNoUndo(form_);
        undo->setEnabled(!refusal);
        if (refusal) {
            // Grey without a word would leave the user guessing: say why.
            menu.setToolTipsVisible(true);
            undo->setToolTip(toQString(undoUnavailableText(*refusal)));
            undo->setStatusTip(undo->toolTip());
        }
        if (menu.exec(file1->mapToGlobal(place)) == undo) {
            undoLastCommitOfFolder();
        }
    });
    // The text boxes keep their own Ctrl+Z (their text undo): they take the key before any
    // shortcut of the window sees it.
    auto* shortcut = new QShortcut(QKeySequence::Undo, this);
    shortcut->setObjectName(QStringLiteral("undoShortcut"));
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] { undoLastCommitOfFolder(); });
}

void MainWindow::undoLastCommitOfFolder() {
    sync_.runUserAction([this] { wiring::undoLastCommit(form_, questions_); });
}

bool MainWindow::openRememberedFolderAtStart(PendingStartup& pending) {
    // What the start-up tells is held back until it has finished.
    messages_.setOwner(nullptr);
    waitUntilPainted();
    if (closedDuringStart_) {
        return true;  // closed while it was painted: the window goes, nothing is read
    }
    StartupOutcome outcome = StartupOutcome::CannotStart;
    sync_.runUserAction([&] { outcome = wiring::openRememberedFolder(form_, pending); });
    if (outcome != StartupOutcome::ShowWindow) {
        return false;
    }
    messages_.setOwner(this);
    return true;
}

void MainWindow::waitUntilPainted() {
    // A slow first read would otherwise hold a mapped window that was never painted. Bounded:
    // a window the desktop does not show (started minimised) gets no paint to wait for.
    constexpr int kLongestWaitMs = 2000;
    QElapsedTimer waited;
    waited.start();
    while (isVisible() && !painted_ && !closedDuringStart_ && waited.elapsed() < kLongestWaitMs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
}

void MainWindow::abandonStart() {
    shutDown_ = true;  // nothing was started that a shutdown would have to save
    hide();
}

void MainWindow::offerRecoveryAtStart() {
    sync_.runUserAction([this] { wiring::offerRecovery(form_, questions_); });
}

void MainWindow::setTabOrder() {
    QWidget* previous = nullptr;
    for (const auto& place : layout::kControlPlaces) {
        auto* widget = findChild<QWidget*>(
            QString::fromLatin1(place.name.data(), static_cast<qsizetype>(place.name.size())),
            Qt::FindDirectChildrenOnly);
        if (widget == nullptr || widget->focusPolicy() == Qt::NoFocus) {
            continue;
        }
        if (previous != nullptr) {
            QWidget::setTabOrder(previous, widget);
        }
        previous = widget;
    }
    letList1TakeFocus(findChild<QWidget*>(QStringLiteral("Text2"))->isHidden());
    findChild<QWidget*>(QStringLiteral("Command1"))->setFocus();
}

void MainWindow::paintEvent(QPaintEvent* /*event*/) {
    painted_ = true;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(kLineColour, layout::kLinePixelWidth);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    for (const auto& line : layout::kLines) {
        painter.drawLine(layout::twipsToPixels(line.x1), layout::twipsToPixels(line.y1),
                         layout::twipsToPixels(line.x2), layout::twipsToPixels(line.y2));
    }
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shutDown_) {
        messages_.setOwner(this);  // messages told during start-up open now
    }
}

// List1 lies under Text2: while Text2 covers it, it is hidden, which looks the same, and takes
// no focus (Tab passes it by), as Text2 is passed by while hidden; nothing reports it as shown.
// A List1 that held the focus gives it to Text2.
void MainWindow::letList1TakeFocus(bool uncovered) {
    auto* list1 = findChild<QWidget*>(QStringLiteral("List1"));
    list1->setFocusPolicy(uncovered ? Qt::StrongFocus : Qt::NoFocus);
    if (!uncovered && list1->hasFocus()) {
        findChild<QWidget*>(QStringLiteral("Text2"))->setFocus(Qt::OtherFocusReason);
    }
    list1->setVisible(uncovered);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) &&
        watched->objectName() == u"Text2") {
        letList1TakeFocus(event->type() == QEvent::HideToParent);
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::MouseButtonRelease || watched->objectName() != u"Label12") {
        return QWidget::eventFilter(watched, event);
    }
    const auto* release = static_cast<QMouseEvent*>(event);
    const auto* label = static_cast<QWidget*>(watched);
    if (release->button() == Qt::LeftButton &&
        label->rect().contains(release->position().toPoint())) {
        findChild<QCheckBox*>(QStringLiteral("Check1"))->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::keepRememberedFolderIfStarting() {
    // Before the start has shown the remembered folder, File1 still shows the working
    // directory (or the folder a stopped read fell back to): nothing of it is remembered.
    if (!form_.startupFinished) {
        closedDuringStart_ = true;
    }
}

void MainWindow::closeForTermination() {
    keepRememberedFolderIfStarting();
    questions_.answerAsEscapeFromNowOn();
    if (sync_.inUserAction()) {
        // Inside the action (a question's or the progress dialog's own event loop): the
        // shutdown must not run in the middle of it. The window closes when it has ended.
        closeAfterWork_ = true;
        progress_.requestStop();
        return;
    }
    closeByProgram();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A close while a commit, an undo or a recovery runs (a termination signal, a close by the
    // program; the modal dialog keeps the close box away) would run the shutdown sequence in
    // the middle of the work. The work stops after the rename in progress instead, its journal
    // recording the cancel, and the window closes once the user action has ended.
    keepRememberedFolderIfStarting();
    if (progress_.isRunning()) {
        progress_.requestStop();
        closeAfterWork_ = true;
        event->ignore();
        return;
    }
    // The user's own close (the close box, the system menu): an edited list that cannot be
    // saved keeps the window open unless the user chooses to end without it. A close by the
    // program (the exit button, which asked already, a termination signal) goes on.
    if (!programClose_ && !shutDown_ && form_.startupFinished) {
        bool goOn = true;
        sync_.runUserAction([&] { goOn = wiring::saveListBeforeClose(form_); });
        if (!goOn) {
            event->ignore();
            return;
        }
    }
    runShutdownOnce();
    event->accept();  // the shutdown sequence never cancels the close
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) {
        return;
    }
    // The window has a fixed size: a desktop that maximises it anyway is refused.
    const Qt::WindowStates enlarged = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (windowState() & enlarged) {
        setWindowState(windowState() & ~enlarged);
    }
}

void MainWindow::commitSessionData() {
    // The session asks for its data at a checkpoint too, and nothing says whether it is
    // ending: a commit, an undo or a recovery under way is not stopped, and the shutdown
    // sequence runs once it has ended, not in the middle of the work. A real end of the
    // session closes the window next, and that close stops the work.
    if (progress_.isRunning()) {
        commitAfterWork_ = true;
        return;
    }
    runShutdownOnce();
    sessionCommitted_ = true;
}

void MainWindow::resumeAfterSessionCommit() {
    if (!sessionCommitted_) {
        return;
    }
    // The session went on: the next close saves again whatever has changed since.
    sessionCommitted_ = false;
    shutDown_ = false;
    messages_.setOwner(this);
}

void MainWindow::runShutdownOnce() {
    if (shutDown_) {
        return;
    }
    shutDown_ = true;
    if (closedDuringStart_) {
        return;  // the settings file keeps the remembered folder; no list was loaded
    }
    // A message about a failed save must outlive the window: it is held back and shown once
    // the window is gone.
    messages_.setOwner(nullptr);
    sync_.runUserAction([this] { wiring::shutDown(form_); });
}

}  // namespace minamori
