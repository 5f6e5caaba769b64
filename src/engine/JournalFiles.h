#pragma once

#include <optional>
#include <string>

#include "engine/JournalWriter.h"
#include "platform/Platform.h"
#include "rules/Journal.h"

namespace minamori {

// Where the journals of a working directory live, and how they are read. The one place that
// knows the journals' paths.
//
// A journal lies in the working directory when that can take it, else in the platform's state
// folder private to the user (Platform::stateFolder), under a name made from the working
// directory's path. When both places hold one (the state folder may have been another one when
// the working directory took its journal), the one written last is the one read.

// The journal's path in the working directory.
std::u16string journalPath(const std::u16string& workDir, JournalKind kind);

// Its path in the state folder: "<working directory, "%" and "/" escaped as %25 and %2F>-" and
// the journal's file name; a working directory too long for that is named "#<its last part, cut
// short>-<SHA-256 of its path, 64 hex digits>", a form no escaped path takes. "" when the
// platform has no state folder. (Earlier versions named it "<its last part>-<64-bit FNV-1a hash
// of its path>"; such a journal is still read and replaced when its name cannot be the escaped
// path of another working directory.)
std::u16string stateJournalPath(Platform& platform, const std::u16string& workDir,
                                JournalKind kind);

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

// The journal of that kind that the undo and the recovery go by: of those in the state folder
// and the working directory, the one written last (Read or Ignored); the one in the state
// folder when the times cannot be told.
JournalFile readCurrentJournal(Platform& platform, const std::u16string& workDir, JournalKind kind,
                               JournalReader::Keep keep = JournalReader::Keep::Everything);

// Writes the head of a new journal of head's kind where it can go: in the working directory,
// unless a file not of the user's own lies under its name there or the write fails, and then in
// the state folder (made when missing). The journal of that kind in the state folder is removed
// first when the working directory takes the new one. Throws PlatformError when neither place
// can take it: about the state folder or its journal (the last place tried), or about the
// working directory's journal when there is no state folder.
JournalWriter startJournal(Platform& platform, const std::u16string& workDir,
                           const JournalHead& head);

// Removes what killed writes of the journals of workDir left in the state folder (as the
// start-up does for the working directory's own files, Platform::removeStaleWriteFiles).
void removeStaleJournalWrites(Platform& platform, const std::u16string& workDir);

// Whether the head's folder and hop name are of the form the program writes: an absolute
// folder, and a hop ".minamori-hop-" with 16 hex digits.
bool isOwnJournalHead(const JournalHead& head);

}  // namespace minamori
