#pragma once

#include <optional>
#include <string>

#include "platform/Platform.h"
#include "rules/Journal.h"

namespace minamori {

// Where the journals of a working directory live, and how they are read. The one place that
// knows the journals' paths: a journal kept somewhere else is found by changing this alone.
std::u16string journalPath(const std::u16string& workDir, JournalKind kind);

// A journal file as it was found.
struct JournalFile {
    enum class State {
        Missing,  // no file under the journal's name
        Read,     // a journal of the program's own: journal holds it
        // Not acted on, and left as it is: not a plain file of the user's own that no one else
        // may write, or no journal of this program (another format, a relative folder, a hop
        // name of another form, a head that never ended).
        Ignored,
    };
    State state = State::Missing;
    std::u16string path;
    std::optional<Journal> journal;
};

// Reads the journal at path in bounded pieces (JournalReader), only when it is the user's own
// (Platform::readOwnFileInPieces). A read that fails for another reason (the disk) counts as
// Ignored too.
JournalFile readJournalFile(Platform& platform, const std::u16string& path,
                            JournalReader::Keep keep = JournalReader::Keep::Everything);

// Whether the head's folder and hop name are of the form the program writes: an absolute
// folder, and a hop ".minamori-hop-" with 16 hex digits.
bool isOwnJournalHead(const JournalHead& head);

}  // namespace minamori
