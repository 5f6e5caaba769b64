#include "texts/Joined.h"

namespace minamori {

std::u16string joined(std::initializer_list<std::u16string_view> parts) {
    std::size_t size = 0;
    for (const std::u16string_view part : parts) {
        size += part.size();
    }
    std::u16string text;
    text.reserve(size);
    for (const std::u16string_view part : parts) {
        text.append(part);
    }
    return text;
}

}  // namespace minamori
