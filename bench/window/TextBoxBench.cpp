// A box shaped and bound as Text1 (32 lines to a block, no wrapping, bound to its TextBox as
// the window binds it), real widgets on the offscreen platform.
//
// BM_Text1Keystroke: one keystroke in the box holding the provisional names of a large folder:
// the key press, the model brought up to date, and the box drawn again. The keys alternate
// between typing "x" and Backspace at the same place, so that every other key brings the box
// back to the text the model gave; the place is the first line, the middle line or the last.
//
// BM_Text1Fill: the model given the provisional names (as a handler gives them) until the box
// is drawn again; two lists of names take turns, so that each fill changes the text. The box is
// paired with a file list of as many rows, as the window pairs Text1 with File1, and marks its
// lines in view (every seventh numbered, every eleventh keeping its name).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QStringListModel>
#include <QTextBlock>
#include <benchmark/benchmark.h>

#include "controls/TextBox.h"
#include "support/BenchNames.h"
#include "support/RecordingMessages.h"
#include "window/ModelSync.h"
#include "window/PackedLinesEdit.h"
#include "window/PairedLists.h"
#include "window/TextBoxBinding.h"
#include "window/WidgetText.h"
#include "window/WindowFonts.h"

namespace minamori::bench {
namespace {

enum Place { kFirstLine, kMiddleLine, kLastLine };

class BoundBox {
public:
    explicit BoundBox(std::size_t lines) : sync_(messages_), box_(32, 2000) {
        box_.setLineWrapMode(QPlainTextEdit::NoWrap);
        box_.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box_.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box_.resize(289, 209);  // Text1's size in the window
        box_.show();
        bindMultiLineText(sync_, model_, &box_);
        QStringList rows;
        rows.reserve(static_cast<qsizetype>(lines));
        for (std::size_t i = 0; i < lines; ++i) {
            rows.append(QStringLiteral("file"));
        }
        files_.setStringList(rows);
        fileList_.setModel(&files_);
        fileList_.setUniformItemSizes(true);
        fileList_.resize(289, 186);  // File1's size
        fileList_.show();
        paired_ = new PairedLists(&fileList_, &box_, [](int line) {
            return line % 7 == 0    ? PairedLists::LineMark::Numbered
                   : line % 11 == 0 ? PairedLists::LineMark::KeepsItsName
                                    : PairedLists::LineMark::Plain;
        });
        model_.changed.connect(sync_.addView([this] { paired_->refreshMarks(); }));
        fill(namesText(lines, u""));
    }

    // The names of realisticNames, a line each, behind prefix.
    static std::u16string namesText(std::size_t lines, std::u16string_view prefix) {
        std::u16string text;
        for (const std::u16string& name : realisticNames(lines)) {
            text += prefix;
            text += name;
            text += u"\r\n";
        }
        return text;
    }

    void fill(std::u16string text) {
        model_.setText(std::move(text));
        box_.viewport()->repaint();
        QCoreApplication::processEvents();
    }

    // The cursor at the end of the line.
    void placeCursor(Place place) {
        const int lines = box_.document()->lineCount() - 1;
        const int line = place == kFirstLine ? 0 : place == kMiddleLine ? lines / 2 : lines - 1;
        const QString text = box_.text();
        qsizetype position = 0;
        for (int seen = 0; seen < line; ++seen) {
            position = text.indexOf(u'\n', position) + 1;
        }
        QTextCursor cursor = box_.textCursor();
        cursor.setPosition(box_.lineEnd(static_cast<int>(position)));
        box_.setTextCursor(cursor);
        box_.setFocus();
        QCoreApplication::processEvents();
    }

    void press(bool type) {
        QKeyEvent event(QEvent::KeyPress, type ? Qt::Key_X : Qt::Key_Backspace, Qt::NoModifier,
                        type ? QStringLiteral("x") : QString());
        QApplication::sendEvent(&box_, &event);
        box_.viewport()->repaint();
    }

    // Whether the model holds the box's text, CR LF between lines.
    bool modelMatches() const { return model_.text() == multiLineFromWidget(box_.text()); }

private:
    testing::RecordingMessages messages_;
    ModelSync sync_;
    TextBox model_;
    PackedLinesEdit box_;
    QStringListModel files_;
    QListView fileList_;
    PairedLists* paired_ = nullptr;  // owned by the box
};

void BM_Text1Keystroke(benchmark::State& state) {
    BoundBox box(static_cast<std::size_t>(state.range(0)));
    box.placeCursor(static_cast<Place>(state.range(1)));
    bool type = true;
    for (auto _ : state) {
        box.press(type);
        type = !type;
    }
    if (!box.modelMatches()) {
        state.SkipWithError("the model does not hold the box's text");
    }
}
void BM_Text1Fill(benchmark::State& state) {
    const auto lines = static_cast<std::size_t>(state.range(0));
    BoundBox box(lines);
    const std::u16string texts[] = {BoundBox::namesText(lines, u"a"),
                                    BoundBox::namesText(lines, u"b")};
    std::size_t turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::u16string text = texts[turn++ % 2];
        state.ResumeTiming();
        box.fill(std::move(text));
    }
    if (!box.modelMatches()) {
        state.SkipWithError("the box does not show the model's text");
    }
}
BENCHMARK(BM_Text1Fill)
    ->ArgName("lines")
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// A fixed number of keys: Google Benchmark would otherwise build the box afresh for each
// round of its estimate, which takes seconds at a million lines.
BENCHMARK(BM_Text1Keystroke)
    ->ArgNames({"lines", "place"})
    ->ArgsProduct({{100'000, 1'000'000}, {kFirstLine, kMiddleLine, kLastLine}})
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace minamori::bench

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    minamori::fonts::registerSubstitutes();
    QApplication::setFont(minamori::fonts::standardFont());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
