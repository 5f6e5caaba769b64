/*
 * Gathers journal records in memory and passes them to an open file in blocks. Records collect in
 * pending_, which handOver empties once it holds 64 KiB, or when finish is called. file_ also
 * serves as the state: after a failed append or after finish it is null, and further records are
 * dropped without an error.
 */
#include "engine/JournalWriter.h"

#include <utility>

#include "platform/HiddenName.h"
#include "platform/PlatformError.h"

namespace minamori {
namespace {

constexpr std::size_t kBlockBytes = std::size_t{64} * 1024;

}  // namespace

JournalWriter::JournalWriter(Platform& platform, std::u16string path, const JournalHead& head)
    : path_(std::move(path)) {
    // The whole head is on disk before the file is opened for appending, so records can only
    // follow a complete head.
    platform.writeFileAtomically(path_, journalHeadText(head));
    file_ = platform.openForAppending(path_);
}

JournalWriter::JournalWriter(Platform& platform, std::u16string path) : path_(std::move(path)) {
    file_ = platform.openForAppending(path_);
}

void JournalWriter::record(std::size_t pairIndex, const PairResult& result) {
    if (!file_) {
        return;
    }
    appendOutcomeRecord(pending_, pairIndex, result);
    if (pending_.size() >= kBlockBytes) {
        handOver();
    }
}

void JournalWriter::cancelled(std::size_t firstNotReached) {
    add(cancelledRecord(firstNotReached));
}

void JournalWriter::recovery(RecoveryChoice choice) {
    add(recoveryRecord(choice));
}

void JournalWriter::finish() {
    add(finishedRecord());
    handOver();
    // handOver resets file_ when its append fails, so it is tested again before the sync.
    if (!file_) {
        return;
    }
    try {
        file_->sync();
    } catch (const PlatformError&) {
        // Handed over already, "finished" included: it outlives the process, if not a power
        // cut, and the next start finds the journal finished.
    }
    file_.reset();
}

void JournalWriter::add(const std::string& records) {
    if (!file_) {
        return;
    }
    pending_ += records;
    if (pending_.size() >= kBlockBytes) {
        handOver();
    }
}

void JournalWriter::handOver() {
    if (!file_ || pending_.empty()) {
        return;
    }
    try {
        file_->append(pending_);
    } catch (const PlatformError& error) {
        appendFailure_ = error.code();
        file_.reset();  // the journal stays unfinished; see the class comment
    }
    // Cleared after a failure too: with file_ gone, these records could not be written later.
    pending_.clear();
}

JournalHead newJournalHead(JournalKind kind, std::u16string folder, FolderIdentity identity,
                           std::vector<RenamePair> pairs) {
    JournalHead head;
    head.kind = kind;
    const std::string hop = hiddenName("hop");
    // The id is the hop name's last 16 characters, the part isOwnJournalHead checks for hex
    // digits: "0123456789abcdef" from ".minamori-hop-0123456789abcdef".
    head.id = hop.substr(hop.size() - 16);
    head.hopName = std::u16string(hop.begin(), hop.end());
    head.folder = std::move(folder);
    head.folderIdentity = identity;
    head.pairs = std::move(pairs);
    return head;
}

}  // namespace minamori
