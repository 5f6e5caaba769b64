#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace minamori {

// Where the positions of a multi-line box's text (lines ended by "\n", as the window's widget
// has it) lie in its model's text, which holds the same lines ended by CR LF and no other CR or
// LF.
//
// A position is found from the nearest of a few pairs of positions known to match (the two
// ends of the text and the two ends of the last change) by counting the line ends between, a
// block at a time at the speed of a memory scan: an edit near the last one costs next to
// nothing, and any other at most one scan of the text between.
class ModelPositions {
public:
    // The box's text has widgetLength characters, the model's modelLength.
    void reset(std::size_t widgetLength, std::size_t modelLength);

    std::size_t widgetLength() const { return known_[kEnd].widget; }

    // The index in model (the model's text as reset or replaced last) of widgetPosition
    // (at most widgetLength()).
    std::size_t modelIndex(const std::u16string& model, std::size_t widgetPosition) const;

    // The box's text from widgetFrom to widgetTo was replaced by widgetAdded characters, and
    // the model's text from modelFrom to modelTo by modelAdded.
    void replaced(std::size_t widgetFrom, std::size_t widgetTo, std::size_t widgetAdded,
                  std::size_t modelFrom, std::size_t modelTo, std::size_t modelAdded);

private:
    struct Pair {
        std::size_t widget = 0;
        std::size_t model = 0;
    };
    static constexpr std::size_t kStart = 0;
    static constexpr std::size_t kEnd = 1;
    static constexpr std::size_t kChangeStart = 2;
    static constexpr std::size_t kChangeEnd = 3;

    std::array<Pair, 4> known_{};
};

}  // namespace minamori
