#include "window/CaptionLabel.h"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <vector>

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace minamori {
namespace {

enum class Breaks {
    BetweenPhrases,     // between words: Japanese phrase by phrase, other text at blanks
    BetweenCharacters,  // where the Unicode line breaking lets any line break
};

// The positions after which a line may end, ascending, the end of the text last; ICU's line
// breaking for Japanese, by phrases or by characters.
std::vector<qsizetype> breakPositions(const QString& text, Breaks breaks) {
    static const auto makeIterator = [](const char* locale) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> iterator(
            icu::BreakIterator::createLineInstance(icu::Locale(locale), status));
        return U_SUCCESS(status) ? std::move(iterator) : nullptr;
    };
    static const std::unique_ptr<icu::BreakIterator> byPhrase = makeIterator("ja@lw=phrase");
    static const std::unique_ptr<icu::BreakIterator> byCharacter = makeIterator("ja");
    icu::BreakIterator* iterator =
        breaks == Breaks::BetweenPhrases ? byPhrase.get() : byCharacter.get();
    std::vector<qsizetype> positions;
    if (iterator != nullptr) {
        // The iterator reads the text in place and keeps a reference to the string it was
        // given, until it is given another.
        static const icu::UnicodeString kNoText;
        const icu::UnicodeString view(false, reinterpret_cast<const UChar*>(text.utf16()),
                                      static_cast<int32_t>(text.size()));
        iterator->setText(view);
        for (int32_t at = iterator->next(); at != icu::BreakIterator::DONE; at = iterator->next()) {
            positions.push_back(at);
        }
        iterator->setText(kNoText);
    }
    if (positions.empty() || positions.back() != text.size()) {
        positions.push_back(text.size());
    }
    return positions;
}

// The part of the text from `from` up to `to` as a line shows it: without its line end and the
// blanks at its end.
QString lineText(const QString& text, qsizetype from, qsizetype to) {
    qsizetype end = to;
    while (end > from && text.at(end - 1).isSpace()) {
        --end;
    }
    return text.mid(from, end - from);
}

bool endsWithLineEnd(const QString& text, qsizetype to) {
    return to > 0 && (text.at(to - 1) == u'\n' || text.at(to - 1) == QChar::LineSeparator);
}

// Appends the lines of text[from, to): each as long as fits, ending where `breaks` lets a line
// end; a phrase wider than the width on its own breaks between its characters.
void fillLines(const QString& text, qsizetype from, qsizetype to, Breaks breaks,
               const QFontMetrics& metrics, int width, QStringList& lines) {
    const QString part = text.mid(from, to - from);
    const std::vector<qsizetype> positions = breakPositions(part, breaks);
    const auto fits = [&](qsizetype start, qsizetype end) {
        return metrics.horizontalAdvance(lineText(part, start, end)) <= width;
    };
    qsizetype start = 0;
    qsizetype lastFit = -1;  // the furthest position the line can end at so far
    for (std::size_t i = 0; i < positions.size();) {
        const qsizetype at = positions[i];
        if (fits(start, at)) {
            lastFit = at;
            ++i;
            if (endsWithLineEnd(part, at) || at == part.size()) {
                lines.append(lineText(part, start, at));
                start = at;
                lastFit = -1;
            }
            continue;
        }
        if (lastFit > start) {
            lines.append(lineText(part, start, lastFit));
            start = lastFit;
            lastFit = -1;
            continue;  // the same position again, on the next line
        }
        // One piece wider than the line.
        if (breaks == Breaks::BetweenPhrases) {
            fillLines(part, start, at, Breaks::BetweenCharacters, metrics, width, lines);
        } else {
            lines.append(lineText(part, start, at));
        }
        start = at;
        ++i;
    }
}

}  // namespace

QStringList captionLines(const QString& caption, const QFontMetrics& metrics, int width) {
    QStringList lines;
    if (caption.isEmpty()) {
        return lines;
    }
    fillLines(caption, 0, caption.size(), Breaks::BetweenPhrases, metrics, width, lines);
    return lines;
}

CaptionLabel::CaptionLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

QStringList CaptionLabel::shownLines() const {
    return captionLines(text(), fontMetrics(), contentsRect().width());
}

int CaptionLabel::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    const QStringList lines =
        captionLines(text(), fontMetrics(), width - margins.left() - margins.right());
    return fontMetrics()
               .boundingRect(QRect(0, 0, width, 0), Qt::AlignLeft, lines.join(u'\n'))
               .height() +
           margins.top() + margins.bottom();
}

void CaptionLabel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(),
                          isEnabled(), shownLines().join(u'\n'), foregroundRole());
}

}  // namespace minamori
