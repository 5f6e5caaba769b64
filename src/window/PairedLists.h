#pragma once

#include <functional>

#include <QObject>
#include <QTimer>

class QHelpEvent;
class QListView;

namespace minamori {

class PackedLinesEdit;

// File1 and Text1 as one table: they show the same files line for line (line i of Text1 is the
// provisional name of item i of File1), so they move together. Scrolling either scrolls the other
// to the same first line; the file selected in File1 is marked on its line of Text1, and a click
// on a line of Text1 selects its file. Lines are marked as markOf tells, in colours that stand
// out against the box's base colour (MarkColours), without a change of text or geometry; a
// tooltip over a marked line says what its mark means. Only the lines in view are marked, so the
// cost does not grow with the number of files.
//
// Text1's scroll bar and text change inside Qt's own change of its document (a clear or a fill
// moves the scroll bar, and the document tells of the change before it is over): what they ask
// of Text1 waits until the event loop is back, when the change has ended. So does File1
// following Text1 when File1's own range changes in the middle of its layout.
class PairedLists : public QObject {
    Q_OBJECT

public:
    enum class LineMark { Plain, Numbered, KeepsItsName };
    using MarkOf = std::function<LineMark(int line)>;

    PairedLists(QListView* file1, PackedLinesEdit* text1, MarkOf markOf);

    // Marks the lines in view anew (after the provisional names changed). Not to be called from
    // inside a change of Text1's document.
    void refreshMarks();

    // The line of Text1 at a position of its document.
    static int lineAt(const PackedLinesEdit& text1, int position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followScroll(bool fromFile1);
    // Marks the lines once Qt's change under way is over; several asks make one refresh.
    void refreshMarksLater();
    void showWhatTheMarkMeans(const QHelpEvent& help);

    QListView* file1_;
    PackedLinesEdit* text1_;
    QObject* text1Viewport_ = nullptr;  // Text1's viewport, whose clicks select a file
    MarkOf markOf_;
    bool following_ = false;
    QTimer marksLater_;         // zero-time, single shot: refreshMarks once the change is over
    QTimer file1FollowsLater_;  // likewise: File1 to Text1's first line after its range changed
};

}  // namespace minamori
