#include "cli/NameOutput.h"

#include <algorithm>
#include <cstddef>

#include "platform/FileNameCodec.h"
#include "texts/ListedName.h"

namespace minamori::cli {

std::string shownName(std::u16string_view name) {
    std::string shown;
    appendShownName(shown, name);
    return shown;
}

void appendShownName(std::string& out, std::u16string_view name) {
    if (std::ranges::all_of(name, [](char16_t c) { return listedCharacter(c) == c; })) {
        appendEncodedFileName(name, out);
        return;
    }
    appendEncodedFileName(listedName(name), out);
}

std::string tsvField(std::u16string_view name) {
    std::string field;
    appendTsvField(field, name);
    return field;
}

void appendTsvField(std::string& field, std::u16string_view name) {
    const std::size_t start = field.size();
    appendEncodedFileName(name, field);
    if (std::none_of(field.begin() + static_cast<std::ptrdiff_t>(start), field.end(),
                     [](char byte) {
                         return byte == '\t' || byte == '\n' || byte == '\r' || byte == '\\';
                     })) {
        return;
    }
    const std::string bytes = field.substr(start);
    field.resize(start);
    for (const char byte : bytes) {
        switch (byte) {
            case '\t':
                field += "\\t";
                break;
            case '\n':
                field += "\\n";
                break;
            case '\r':
                field += "\\r";
                break;
            case '\\':
                field += "\\\\";
                break;
            default:
                field += byte;
        }
    }
}

std::string messageBytes(std::u16string_view text) {
    // The names in a message keep their bytes, as they do in the other lines.
    return encodeFileName(text);
}

}  // namespace minamori::cli
