#pragma once

#include <string>
#include <string_view>

// How names and paths are written by minamori-cli.
namespace minamori::cli {

// A name or path in a line of text meant for people: its bytes on disk (a name that is not
// UTF-8 comes out as it is), with every control character and line separator in its visible
// stand-in (texts/ListedName.h), so that each file stays on one line.
std::string shownName(std::u16string_view name);
// The same, appended to out: without a copy of its own when nothing needs a stand-in, as
// almost every name (a list of 100,000 renames writes 200,000 of them).
void appendShownName(std::string& out, std::u16string_view name);

// A field of the tsv output: the name's bytes on disk exactly, where a tab, a line feed, a
// carriage return and a backslash are written "\t", "\n", "\r" and "\\", so that any name
// comes back from a line split at tabs.
std::string tsvField(std::u16string_view name);
// The same, appended to out.
void appendTsvField(std::string& out, std::u16string_view name);

// A message for the user, in UTF-8; the names in it (put in by listedName) keep their bytes.
std::string messageBytes(std::u16string_view text);

}  // namespace minamori::cli
