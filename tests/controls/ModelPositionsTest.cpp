#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "controls/ModelPositions.h"

namespace minamori {
namespace {

// The model's text of a box's text: its lines ended by CR LF.
std::u16string modelOf(const std::u16string& widget) {
    std::u16string model;
    for (const char16_t c : widget) {
        if (c == u'\n') {
            model += u'\r';
        }
        model += c;
    }
    return model;
}

// Checks the positions of widget against counting from the start (one more model character
// for each line end before a position): every stride-th position, and every one within a few
// of the start, of the end and of near.
void expectPositions(const ModelPositions& positions, const std::u16string& widget,
                     const std::u16string& model, std::size_t stride, std::size_t near = 0) {
    ASSERT_EQ(positions.widgetLength(), widget.size());
    const auto closeTo = [](std::size_t a, std::size_t b) { return (a < b ? b - a : a - b) < 4; };
    std::size_t expected = 0;
    for (std::size_t position = 0; position <= widget.size(); ++position) {
        if (position % stride == 0 || closeTo(position, 0) || closeTo(position, widget.size()) ||
            closeTo(position, near)) {
            ASSERT_EQ(positions.modelIndex(model, position), expected)
                << "position " << position << " of " << widget.size();
        }
        if (position < widget.size()) {
            expected += widget[position] == u'\n' ? 2 : 1;
        }
    }
}

std::u16string lines(std::size_t count, std::size_t length) {
    std::u16string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += std::u16string(length, u'あ');
        text += u'\n';
    }
    return text;
}

TEST(ModelPositionsTest, FindsEveryPositionOfAFreshText) {
    const struct {
        const char* name;
        std::u16string widget;
    } kCases[] = {
        {"empty", u""},
        {"oneLine", u"abc"},
        {"lineEndsOnly", u"\n\n\n"},
        {"emptyLinesBetween", u"a\n\nb\n"},
        // Longer than a block: positions far from both ends are counted a block at a time.
        {"manyShortLines", lines(3000, 2)},
        {"fewLongLines", lines(5, 5000)},
        // The CR of a line end is the last character of the first block, its LF the first of
        // the next.
        {"lineEndAcrossBlocks", std::u16string(4095, u'x') + u"\n" + std::u16string(9000, u'y')},
        {"lineEndsAcrossEveryBlock", lines(8, 4095)},
    };
    for (const auto& testCase : kCases) {
        SCOPED_TRACE(testCase.name);
        const std::u16string model = modelOf(testCase.widget);
        ModelPositions positions;
        positions.reset(testCase.widget.size(), model.size());
        expectPositions(positions, testCase.widget, model, 1);
    }
}

// Edits next to the last one and far from it, in a text of several blocks: after each, the
// positions are where counting from the start puts them.
TEST(ModelPositionsTest, FollowsReplacementsAnywhereInTheText) {
    std::mt19937 random(18);
    const std::u16string alphabet = u"ab\nあ\n";
    std::u16string widget = lines(1500, 7);
    std::u16string model = modelOf(widget);
    ModelPositions positions;
    positions.reset(widget.size(), model.size());

    std::size_t last = 0;
    for (int edit = 0; edit < 40; ++edit) {
        std::uniform_int_distribution<std::size_t> anywhere(0, widget.size());
        std::size_t from = anywhere(random);
        std::size_t to = anywhere(random);
        if (from > to) {
            std::swap(from, to);
        }
        if (edit % 3 != 0) {
            // A small change next to the last one, as typing makes.
            from = std::min(last + from % 3, widget.size());
            to = std::min(from + to % 3, widget.size());
        }
        std::u16string added;
        const std::size_t addedLength = std::uniform_int_distribution<std::size_t>(0, 3000)(random);
        for (std::size_t i = 0; i < (edit % 4 == 0 ? addedLength : addedLength % 5); ++i) {
            added += alphabet[std::uniform_int_distribution<std::size_t>(0, 4)(random)];
        }
        const std::u16string modelAdded = modelOf(added);
        const std::size_t modelFrom = positions.modelIndex(model, from);
        const std::size_t modelTo = positions.modelIndex(model, to);
        ASSERT_EQ(modelFrom, modelOf(widget.substr(0, from)).size());
        ASSERT_EQ(modelTo, modelOf(widget.substr(0, to)).size());
        widget.replace(from, to - from, added);
        model.replace(modelFrom, modelTo - modelFrom, modelAdded);
        positions.replaced(from, to, added.size(), modelFrom, modelTo, modelAdded.size());
        ASSERT_EQ(model, modelOf(widget));
        last = from + added.size();
        SCOPED_TRACE(edit);
        expectPositions(positions, widget, model, 61, from + added.size());
    }
}

// A model that does not hold the box's text gives a wrong index, but one inside the model.
TEST(ModelPositionsTest, StaysInsideAModelShorterThanItsText) {
    const struct {
        const char* name;
        std::size_t widgetLength;
        std::u16string model;
    } kCases[] = {
        {"emptyModel", 10, u""},
        {"shortModel", 20000, u"ab\r\ncd"},
        {"loneCrAtTheEnd", 9000, std::u16string(5000, u'x') + u"\r"},
        {"loneLfAtTheStart", 9000, u"\n" + std::u16string(5000, u'x')},
    };
    for (const auto& testCase : kCases) {
        SCOPED_TRACE(testCase.name);
        ModelPositions positions;
        positions.reset(testCase.widgetLength, testCase.model.size());
        for (std::size_t position = 0; position <= testCase.widgetLength; position += 7) {
            ASSERT_LE(positions.modelIndex(testCase.model, position), testCase.model.size());
        }
    }
}

}  // namespace
}  // namespace minamori
