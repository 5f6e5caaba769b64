/*
 * Turns UTF-16 names and messages into the bytes to write, all through encodeFileName(), with the
 * escaping that people or a tsv reader need.
 */
#include "cli/NameOutput.h"

#include "platform/FileNameCodec.h"
#include "texts/ListedName.h"

namespace minamori::cli {

std::string shownName(std::u16string_view name) {
    return encodeFileName(listedName(name));
}

std::string tsvField(std::u16string_view name) {
    const std::string bytes = encodeFileName(name);
    std::string field;
    field.reserve(bytes.size());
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
            // Escaped as well, so that a name holding a backslash and an n, written \\n, is not
            // taken for a line feed, written \n.
            case '\\':
                field += "\\\\";
                break;
            default:
                field += byte;
        }
    }
    return field;
}

std::string messageBytes(std::u16string_view text) {
    // The names in a message keep their bytes, as they do in the other lines.
    return encodeFileName(text);
}

}  // namespace minamori::cli
