/*
 * Finds a journal that was never finished, works out where its files are now, and carries the
 * batch forward, back or no further. The places vector is the shared state: it is filled from the
 * folder's listing, runs parallel to head.pairs, and is updated only when a rename succeeds. The
 * final count and the journal entries are taken from it, so they tell where the files ended up and
 * not what was tried.
 */
#include "handlers/journal/Recovery.h"

#include <unordered_set>

#include "handlers/journal/JournalWriter.h"
#include "platform/PlatformError.h"

namespace minamori {
namespace {

std::optional<UnfinishedJournal> unfinishedAt(Platform& platform, const std::u16string& path) {
    std::optional<Journal> journal = readJournal(platform, path);
    if (!journal || journal->finished) {
        return std::nullopt;
    }
    UnfinishedJournal unfinished{path, std::move(*journal), {}, true};
    try {
        const std::vector<std::u16string> names =
            platform.listAllNames(unfinished.journal.head.folder);
        // When the listing fails, places stays empty. recoverUnfinished would then rename nothing
        // and still finish the journal, so a caller has to look at folderReadable before it goes
        // on.
        unfinished.places = placesOnDisk(unfinished.journal.head, {names.begin(), names.end()});
    } catch (const PlatformError& error) {
        unfinished.folderReadable = false;
        unfinished.folderError = error.code();
    }
    return unfinished;
}

// One rename of the recovery; true when it was done.
bool tryRename(Platform& platform, const JournalHead& head, const std::u16string& from,
               const std::u16string& to, std::vector<RecoveryFailure>& failed) {
    try {
        platform.renameWithoutReplacingVia(head.folder, from, to, head.hopName);
        return true;
    } catch (const PlatformError& error) {
        failed.push_back({from, to, error.number()});
        return false;
    }
}

// The hop comes first: a file under the hidden name is never left there.
void bringBackFromHop(Platform& platform, const JournalHead& head, std::vector<PairPlace>& places,
                      RecoveryChoice choice, std::vector<RecoveryFailure>& failed) {
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (places[i] != PairPlace::Hop) {
            continue;
        }
        const RenamePair& pair = head.pairs[i];
        const bool newFirst = choice == RecoveryChoice::Finish;
        const std::u16string& first = newFirst ? pair.to : pair.from;
        const std::u16string& second = newFirst ? pair.from : pair.to;
        // A refusal of the preferred name is dropped here because the other name may still do.
        // Under Finish or Rollback the main loop then tries such a file once more and records the
        // refusal itself. When both names are refused, the failure goes to failed and the place
        // stays Hop, which the main loop passes over.
        std::vector<RecoveryFailure> ignored;
        if (tryRename(platform, head, head.hopName, first, ignored)) {
            places[i] = newFirst ? PairPlace::New : PairPlace::Old;
        } else if (tryRename(platform, head, head.hopName, second, failed)) {
            places[i] = newFirst ? PairPlace::Old : PairPlace::New;
        }
    }
}

}  // namespace

std::optional<UnfinishedJournal> findUnfinishedJournal(Platform& platform,
                                                       const std::u16string& baseDir) {
    // The first unfinished journal ends the search; a second one is found only by a later call,
    // once the first is finished.
    for (const std::u16string_view name : kJournalFileNames) {
        if (auto unfinished = unfinishedAt(platform, baseDir + std::u16string(name))) {
            return unfinished;
        }
    }
    return std::nullopt;
}

RecoveryResult recoverUnfinished(Platform& platform, UnfinishedJournal& unfinished,
                                 RecoveryChoice choice, WorkProgress& progress) {
    const JournalHead& head = unfinished.journal.head;
    std::vector<PairPlace>& places = unfinished.places;
    RecoveryResult result;
    result.choice = choice;
    JournalWriter journal(platform, unfinished.path);
    journal.recovery(choice);
    bringBackFromHop(platform, head, places, choice, result.failed);

    const std::size_t total = places.size();
    progress.begin(WorkKind::Recovery, total);
    for (std::size_t step = 0; step < total && choice != RecoveryChoice::Leave; ++step) {
        const bool forward = choice == RecoveryChoice::Finish;
        // Rollback walks backwards because a later pair may have taken a name that an earlier one
        // freed. After b to c and then a to b, b must go back to a before c can return to b. With
        // three pairs the order is 2, 1, 0.
        const std::size_t i = forward ? step : total - 1 - step;
        const RenamePair& pair = head.pairs[i];
        if (forward && places[i] == PairPlace::Old &&
            tryRename(platform, head, pair.from, pair.to, result.failed)) {
            places[i] = PairPlace::New;
        } else if (!forward && places[i] == PairPlace::New &&
                   tryRename(platform, head, pair.to, pair.from, result.failed)) {
            places[i] = PairPlace::Old;
        }
        // Steps that had nothing to rename are counted as well, so the progress reaches total. As
        // in the first run, a stop at the last step is no cancel.
        if (progress.advance(step + 1) && step + 1 < total) {
            result.cancelled = true;
            break;
        }
    }
    progress.end();

    // Runs over every pair, also those a cancel left out. Say Finish starts from New, Old, Old,
    // Missing and is stopped after step 2: the places are then New, New, Old, Missing, which gives
    // underNew 2, underOld 1 and missing 1.
    for (std::size_t i = 0; i < total; ++i) {
        switch (places[i]) {
            case PairPlace::New:
                ++result.underNew;
                journal.record(i, {PairOutcome::Renamed, 0, {}});
                break;
            case PairPlace::Old:
            case PairPlace::Unchanged:
                ++result.underOld;
                journal.record(i, {PairOutcome::Skipped, 0, "kept its old name"});
                break;
            case PairPlace::Hop:  // both names taken since: still hidden, and in failed
                ++result.missing;
                journal.record(i, {PairOutcome::Skipped, 58, "left under the hop name"});
                break;
            case PairPlace::Missing:
                ++result.missing;
                journal.record(i, {PairOutcome::Skipped, 53, "under neither name"});
                break;
        }
    }
    journal.finish();
    return result;
}

}  // namespace minamori
