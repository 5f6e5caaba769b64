#include "controls/ModelPositions.h"

#include <algorithm>

namespace minamori {
namespace {

// Model characters counted at once; a block never ends between the CR and the LF of a line end,
// so that its characters of the box's text are its length less its LFs.
constexpr std::size_t kBlock = 4096;

std::size_t distance(std::size_t a, std::size_t b) {
    return a < b ? b - a : a - b;
}

}  // namespace

void ModelPositions::reset(std::size_t widgetLength, std::size_t modelLength) {
    known_.fill(Pair{});
    known_[kEnd] = {widgetLength, modelLength};
    known_[kChangeStart] = known_[kEnd];
    known_[kChangeEnd] = known_[kEnd];
}

std::size_t ModelPositions::modelIndex(const std::u16string& model,
                                       std::size_t widgetPosition) const {
    const Pair* nearest = &known_[0];
    for (const Pair& pair : known_) {
        if (distance(pair.widget, widgetPosition) < distance(nearest->widget, widgetPosition)) {
            nearest = &pair;
        }
    }
    const char16_t* text = model.data();
    const std::size_t size = model.size();
    std::size_t widget = nearest->widget;
    std::size_t index = std::min(nearest->model, size);
    // Each block holds at least as many model characters as characters of the box's text, so
    // a block is skipped only while more than a block's worth lies ahead (or behind): it never
    // goes past the position. The bounds are checked all the same: a model that does not hold
    // the box's text gives a wrong index, never a read outside it.
    while (widgetPosition > widget + kBlock && index + kBlock < size) {
        std::size_t end = index + kBlock;
        if (text[end - 1] == u'\r') {
            ++end;
        }
        const auto lineFeeds =
            static_cast<std::size_t>(std::count(text + index, text + end, u'\n'));
        widget += end - index - lineFeeds;
        index = end;
    }
    while (widget > widgetPosition + kBlock && index > kBlock) {
        std::size_t start = index - kBlock;
        if (text[start] == u'\n') {
            --start;
        }
        const auto lineFeeds =
            static_cast<std::size_t>(std::count(text + start, text + index, u'\n'));
        widget -= index - start - lineFeeds;
        index = start;
    }
    for (; widget < widgetPosition && index < size; ++widget) {
        index += text[index] == u'\r' ? 2 : 1;
    }
    for (; widget > widgetPosition && index > 0; --widget) {
        index -= index >= 2 && text[index - 1] == u'\n' ? 2 : 1;
    }
    return std::min(index, size);
}

void ModelPositions::replaced(std::size_t widgetFrom, std::size_t widgetTo, std::size_t widgetAdded,
                              std::size_t modelFrom, std::size_t modelTo, std::size_t modelAdded) {
    const Pair end = known_[kEnd];
    known_[kEnd] = {end.widget - (widgetTo - widgetFrom) + widgetAdded,
                    end.model - (modelTo - modelFrom) + modelAdded};
    known_[kChangeStart] = {widgetFrom, modelFrom};
    known_[kChangeEnd] = {widgetFrom + widgetAdded, modelFrom + modelAdded};
}

}  // namespace minamori
