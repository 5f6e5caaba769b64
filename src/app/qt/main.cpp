/*
 * Shows an empty window with a title and runs Qt's event loop.
 */
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QString::fromUtf16(u"ミナモリ。Ver1.1"));
    window.show();
    return QApplication::exec();
}
