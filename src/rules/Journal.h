#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/HeldFolder.h"
#include "platform/PlatformError.h"

namespace minamori {

// The journal of a job: a batch of renames in one folder or in several (a commit, or the undo
// of one), kept in the working directory (or, when that cannot take it, in the state folder:
// engine/JournalFiles.h). The program writes its head (what it is about to rename)
// crash-safely before the first rename and appends the outcomes as they come, so that after a
// crash the next start finds what was meant, and after a finished commit the undo finds what
// was done.
//
// The file is UTF-8 text a person can read, one record per line (CR LF), fields apart by a tab:
//
// clang-format off
//   minamori-journal	3                 (2 for a job of one folder, which has no later folder)
//   kind	commit                      (or undo)
//   id	3f9a0c27d41e88b2                (this journal's own)
//   undoes	-                           (for an undo: the id of the commit it undoes)
//   folder	/home/a/photos               (the job's first folder)
//   identity	2049	1835011          (its device and inode numbers: the undo and the
//                                        recovery rename only in that very folder)
//   hop	.minamori-hop-3f9a0c27d41e88b2  (the hidden name a case-only rename passes through,
//                                        in any folder of the job)
//   pairs	3                           (of the whole job)
//   pair	IMG_0001.jpg	0001.jpg        (current name, new name, in the order of the renames
//   pair	IMG_0002.jpg	0002.jpg         of its folder)
//   folder	/home/a/photos/2024          (version 3: the next folder; the pairs after it are
//   identity	2049	1835012           its own)
//   pair	IMG_0003.jpg	0003.jpg
//   begin                               (the head ends here; it is written whole or not at all)
//   renamed	0                         (outcomes by pair index in the whole job, appended as
//                                        they come; the folders' outcomes mix)
//   failed	1	58	rename: File exists   (the code of the failure and the system's words)
//   skipped	1	53                      (an undo left the file alone: it changed since)
//   cancelled	1                       (the user stopped: pairs from 1 on without an outcome
//                                        were not reached)
//   recovery	finish                  (after a crash: finish, rollback or leave, then outcomes)
//   finished
// clang-format on
//
// Names and the folder are written with escapes, so that every name comes back exactly: "\\"
// for a backslash, "\xHH" for a character below U+0020 or U+007F (tab and line ends among them)
// and for a byte that is not UTF-8 (the core's U+DC80..U+DCFF), "\uHHHH" for any other lone
// surrogate. Everything else is the name's own UTF-8. A last line without its line end (a crash
// in the middle of an append) is ignored.
//
// A journal of version 1 (without the folder's identity) is not read: nothing in it says which
// folder its names belong to, so it is treated as a file that is no journal of this program.

inline constexpr std::u16string_view kJournalFileName = u"minamori-journal.txt";
inline constexpr std::u16string_view kUndoJournalFileName = u"minamori-undo-journal.txt";

// The program's journal files in its working directory, for the set of its own files there.
inline constexpr std::u16string_view kJournalFileNames[] = {kJournalFileName, kUndoJournalFileName};

enum class JournalKind { Commit, Undo };

struct RenamePair {
    std::u16string from;
    std::u16string to;

    friend bool operator==(const RenamePair&, const RenamePair&) = default;
};

// What became of one pair, as far as the journal knows.
enum class PairOutcome {
    Unknown,     // no outcome was recorded (not reached yet, or the record was lost in a crash)
    Renamed,     // the file bears its new name
    Failed,      // the rename failed; the file kept its name
    Skipped,     // left alone on purpose (an undo found the file changed since)
    NotReached,  // the work was cancelled before this pair
    // The source was no longer a plain file or a link to one: left alone. Recorded as a
    // failure with 75, and read back as Failed.
    SourceNotAFile,
};

struct PairResult {
    PairOutcome outcome = PairOutcome::Unknown;
    // The platform's code of a failure or a skip; a code the program does not know is kept
    // as its number.
    ErrorCode code = ErrorCode::PathFileAccessError;
    std::string reason;  // the system's words for a failure, UTF-8

    friend bool operator==(const PairResult&, const PairResult&) = default;
};

enum class RecoveryChoice { Finish, Rollback, Leave };

// A folder of a job: its path, its identity, and where its pairs begin among the job's.
struct JournalFolder {
    std::u16string path;
    FolderIdentity identity;
    std::size_t firstPair = 0;

    friend bool operator==(const JournalFolder&, const JournalFolder&) = default;
};

// The head of a journal: everything written before the first rename.
struct JournalHead {
    JournalKind kind = JournalKind::Commit;
    std::string id;         // 16 hex digits
    std::string undoes;     // for an undo, the id of the commit it undoes; "" otherwise
    std::u16string folder;  // the job's first folder
    FolderIdentity folderIdentity;
    // The job's later folders, in order, each with at least one pair, after the first
    // folder's pairs; none for a job of one folder.
    std::vector<JournalFolder> moreFolders;
    std::u16string hopName;
    std::vector<RenamePair> pairs;  // of every folder, folder after folder

    friend bool operator==(const JournalHead&, const JournalHead&) = default;
};

// Every folder of the job, the first one included (firstPair 0).
std::vector<JournalFolder> jobFolders(const JournalHead& head);
// The end of the pairs of folder k of jobFolders: its pairs are [firstPair, end).
std::size_t pairsEnd(const JournalHead& head, std::size_t folderIndex);

struct Journal {
    JournalHead head;
    std::vector<PairResult> results;  // one per pair; a later record of a pair wins
    bool cancelled = false;
    std::optional<RecoveryChoice> recovery;  // the last recovery recorded
    bool finished = false;

    // The pairs recorded as renamed.
    std::size_t renamedCount() const;

    friend bool operator==(const Journal&, const Journal&) = default;
};

// The whole text of the head, up to and including "begin".
std::string journalHeadText(const JournalHead& head);

// Records to append.
std::string outcomeRecord(std::size_t pairIndex, const PairResult& result);
void appendOutcomeRecord(std::string& out, std::size_t pairIndex, const PairResult& result);
std::string cancelledRecord(std::size_t firstNotReached);
std::string recoveryRecord(RecoveryChoice choice);
std::string finishedRecord();

// The journal in text, or nothing when the text is no journal or its head is incomplete
// (a head is written whole, so such a text was never a journal of this program).
std::optional<Journal> parseJournal(std::string_view text);

// parseJournal over a text that comes in pieces, holding no more of it than one line at a
// time: the head's lines, then each record, are taken apart as they come. A line longer than
// any the program writes ends the reading: before "begin" the text is no journal; after it,
// the records read so far are kept. The pairs are kept as they come, never reserved by the
// count the head claims, so a count far beyond the file costs nothing.
class JournalReader {
public:
    // What of the journal to keep: all of it, or all but the pairs' names (which leaves each
    // pair's names empty: enough to tell whether the journal finished, at a fraction of the
    // memory).
    enum class Keep { Everything, OutcomesOnly };

    explicit JournalReader(Keep keep = Keep::Everything);
    ~JournalReader();
    JournalReader(const JournalReader&) = delete;
    JournalReader& operator=(const JournalReader&) = delete;

    // Takes the next piece; false once nothing more is wanted (the text is no journal, or a
    // line was too long).
    bool take(std::string_view piece);
    // The journal read, or nothing (as parseJournal).
    std::optional<Journal> finish();

private:
    class Parser;
    bool takeLine(std::string_view line);

    std::unique_ptr<Parser> parser_;
    std::string partial_;  // the start of a line whose end has not come yet
    bool stopped_ = false;
};

// Whether to is from spelt with other letter case only (as a volume that takes both spellings
// for one name sees them: Latin, Greek, Cyrillic and full-width letters). Only such a rename
// passes through the journal's hop name.
bool isCaseOnlyChange(std::u16string_view from, std::u16string_view to);

// One name or path in the journal's escaped form, and back (nothing for a malformed escape).
std::string escapeJournalName(std::u16string_view name);
std::optional<std::u16string> unescapeJournalName(std::string_view text);

}  // namespace minamori
