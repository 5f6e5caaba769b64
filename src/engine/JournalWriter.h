#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/Platform.h"
#include "platform/PlatformError.h"
#include "rules/Journal.h"

namespace minamori {

// The journal of one batch of renames, as it is written. The head goes to disk crash-safely
// when the writer is made, before any rename; the records after it are gathered and handed
// to the system in blocks, so that 100,000 outcomes cost a few dozen writes; finish adds
// "finished" and makes the whole file durable.
//
// A record that cannot be appended (a full disk) ends the appending: the renames go on, the
// journal stays unfinished, so that the next start asks about it and decides from the disk,
// and appendFailure says why, for the report. A writer dropped without finish leaves the journal as
// a crash would, the records not yet handed over lost; what counts after a crash is the disk, not
// the records.
class JournalWriter {
public:
    // Throws PlatformError when the head cannot be written or the file not opened again.
    JournalWriter(Platform& platform, std::u16string path, const JournalHead& head);
    // Appends to a journal already on disk (a recovery's records).
    JournalWriter(Platform& platform, std::u16string path);

    void record(std::size_t pairIndex, const PairResult& result);
    void cancelled(std::size_t firstNotReached);
    void recovery(RecoveryChoice choice);
    void finish();

    const std::u16string& path() const { return path_; }
    // The code of the first append that failed; nothing while every record reached the file.
    std::optional<ErrorCode> appendFailure() const { return appendFailure_; }

private:
    void add(const std::string& records);
    void handOver();

    std::u16string path_;
    std::unique_ptr<AppendingFile> file_;
    std::string pending_;
    std::optional<ErrorCode> appendFailure_;
};

// A new head for a batch of renames in a folder: a fresh id, and a hop name derived from it.
JournalHead newJournalHead(JournalKind kind, std::u16string folder, FolderIdentity identity,
                           std::vector<RenamePair> pairs);

}  // namespace minamori
