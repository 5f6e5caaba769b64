/*
 * Checks the two written forms of a file name: the tsv field, whose escapes must be reversible,
 * and the shown name, which only has to stay on one line. The inverse of the escapes is written
 * out here, so the round trip does not depend on the code under test.
 */
#include <string>

#include <gtest/gtest.h>

#include "cli/NameOutput.h"
#include "platform/FileNameCodec.h"

namespace minamori::cli {
namespace {

// Splitting a tsv line at its tabs and undoing the escapes gives back every name exactly.
std::string unescaped(const std::string& field) {
    std::string bytes;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            bytes += field[i];
            continue;
        }
        // Both characters of an escape are consumed together: in a\\tb the second backslash ends
        // the pair, and the t is an ordinary letter. at() throws if a field ends in a lone
        // backslash.
        const char next = field.at(++i);
        bytes += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return bytes;
}

TEST(NameOutputTest, TsvFieldsHoldNoTabOrLineEndAndComeBackByteForByte) {
    const struct {
        const char* name;
        std::string bytes;
        std::string field;
    } kCases[] = {
        {"plain", "【A】x.txt", "【A】x.txt"},       {"tab", "a\tb.txt", "a\\tb.txt"},
        {"line ends", "a\nb\r.txt", "a\\nb\\r.txt"}, {"backslash before t", "a\\tb", "a\\\\tb"},
        {"not UTF-8", "caf\xE9.txt", "caf\xE9.txt"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string field = tsvField(decodeFileName(c.bytes));
        EXPECT_EQ(field, c.field);
        EXPECT_EQ(field.find_first_of("\t\n\r"), std::string::npos);
        EXPECT_EQ(unescaped(field), c.bytes);
    }
}

TEST(NameOutputTest, ShownNamesStayOnOneLineAndKeepTheirBytes) {
    // The literal is split because a hex escape would take the following "b" or "c" as a further
    // digit.
    EXPECT_EQ(shownName(u"a\tb\nc.txt"),
              "a\xE2\x90\x89"
              "b\xE2\x90\x8A"
              "c.txt");  // ␉ ␊
    EXPECT_EQ(shownName(decodeFileName("caf\xE9.txt")), "caf\xE9.txt");
}

}  // namespace
}  // namespace minamori::cli
