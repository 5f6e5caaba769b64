// The disk as the recovery finds it after a commit or an undo ended in the middle: the renames
// of a journal made up to any point (one of them perhaps caught under the hop name), the
// journal's records lagging behind the disk or cut off in the middle of a line, files of the
// journal deleted and other files put under its names since, a rename failing during the
// recovery and the user stopping it. For every choice (finish, roll back, leave) no file may be
// lost or doubled, nothing may stay hidden under the hop name unless told, and the journal must
// be finished so that the question is not asked again. Where nothing else touched the folder,
// each file must end under its old or its new name, and the counts told must be the disk's. A
// file deleted or put under the journal's names since can make two states alike by their names
// (the recovery judges by names: nothing records which file is which), and then only the checks
// before hold.
#include <cstddef>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "engine/JournalFiles.h"
#include "engine/RenameEngine.h"
#include "platform/FileNameCodec.h"
#include "platform/PlatformError.h"
#include "rules/Journal.h"
#include "support/FaultPlatform.h"
#include "support/MemoryPlatform.h"
#include "support/ScriptedQuestions.h"

namespace {

using minamori::JournalKind;
using minamori::RenamePair;

const std::u16string kWorkDir = u"/home/user/";
const std::u16string kFolder = u"/data";
const std::u16string kHop = u".minamori-hop-0123456789abcdef";
// Few names, so that pairs take over each other's names; some differ in letter case only.
const std::u16string kNames[] = {u"a", u"A", u"b", u"B", u"c", u"e.txt", u"E.TXT", u"f"};
constexpr std::size_t kNameCount = sizeof kNames / sizeof kNames[0];

std::string contentOfPair(std::size_t i) {
    return "pair " + std::to_string(i);
}

struct Machine {
    std::map<std::u16string, std::string> files;  // the folder: name -> content
    std::vector<RenamePair> pairs;
    std::vector<bool> deleted;  // per pair: its file was deleted by something else
    bool touchedSince = false;  // files deleted or put under the journal's names since
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    Machine machine;

    // The files before the work, and its pairs in the order they run: each takes a file not
    // renamed yet to a name free at its turn, as a commit's order keeps it.
    std::vector<bool> occupied(kNameCount, false);
    std::vector<int> fileAt(kNameCount, -1);  // the pair whose file a name holds
    const std::size_t pairCount = input.ConsumeIntegralInRange<std::size_t>(1, 6);
    std::vector<std::size_t> fromIndex;
    std::vector<std::size_t> toIndex;
    for (std::size_t i = 0; i < pairCount; ++i) {
        std::size_t from = input.ConsumeIntegralInRange<std::size_t>(0, kNameCount - 1);
        std::size_t to = input.ConsumeIntegralInRange<std::size_t>(0, kNameCount - 1);
        // A fresh source (no file is renamed twice, none is an earlier pair's new name).
        bool usable = !occupied[from];
        for (std::size_t j = 0; j < fromIndex.size() && usable; ++j) {
            usable = fromIndex[j] != from && toIndex[j] != from;
        }
        if (!usable || from == to) {
            continue;
        }
        // The target must be free at its turn: no earlier pair's new name, and no file still in
        // place, unless an earlier pair moves that file away first.
        bool targetFree = true;
        for (std::size_t j = 0; j < fromIndex.size() && targetFree; ++j) {
            targetFree = toIndex[j] != to;
        }
        bool heldByEarlierSource = false;
        for (std::size_t j = 0; j < fromIndex.size(); ++j) {
            heldByEarlierSource = heldByEarlierSource || fromIndex[j] == to;
        }
        if (!targetFree || (occupied[to] && !heldByEarlierSource)) {
            continue;
        }
        fromIndex.push_back(from);
        toIndex.push_back(to);
        occupied[from] = true;
    }
    if (fromIndex.empty()) {
        return 0;
    }
    const std::size_t n = fromIndex.size();
    for (std::size_t i = 0; i < n; ++i) {
        machine.pairs.push_back({kNames[fromIndex[i]], kNames[toIndex[i]]});
        machine.files[kNames[fromIndex[i]]] = contentOfPair(i);
    }
    machine.deleted.assign(n, false);

    // The work ran up to reached; each rename was made unless its target was taken (a failure).
    const JournalKind kind = input.ConsumeBool() ? JournalKind::Commit : JournalKind::Undo;
    const std::size_t reached = input.ConsumeIntegralInRange<std::size_t>(0, n);
    std::vector<bool> renamed(n, false);
    for (std::size_t i = 0; i < reached; ++i) {
        const RenamePair& pair = machine.pairs[i];
        if (machine.files.contains(pair.to) || !machine.files.contains(pair.from)) {
            continue;
        }
        machine.files[pair.to] = machine.files[pair.from];
        machine.files.erase(pair.from);
        renamed[i] = true;
    }
    // The pair at reached caught between the two steps of a case-only rename.
    if (reached < n &&
        minamori::isCaseOnlyChange(machine.pairs[reached].from, machine.pairs[reached].to) &&
        input.ConsumeBool() && machine.files.contains(machine.pairs[reached].from)) {
        machine.files[kHop] = machine.files[machine.pairs[reached].from];
        machine.files.erase(machine.pairs[reached].from);
    }

    // The journal: its head, the outcomes of a prefix of what was done, perhaps a record cut off.
    minamori::testing::MemoryPlatform memory;
    memory.addVolume(u"/");
    memory.addFolder(u"/home/user");
    memory.addFolder(kFolder);
    minamori::JournalHead head;
    head.kind = kind;
    head.id = "0123456789abcdef";
    head.folder = kFolder;
    head.folderIdentity = memory.holdFolder(kFolder)->identity();
    head.hopName = kHop;
    head.pairs = machine.pairs;
    std::string text = minamori::journalHeadText(head);
    const std::size_t recorded = input.ConsumeIntegralInRange<std::size_t>(0, reached);
    for (std::size_t i = 0; i < recorded; ++i) {
        const minamori::PairResult result =
            renamed[i] ? minamori::PairResult{minamori::PairOutcome::Renamed, {}, {}}
                       : minamori::PairResult{minamori::PairOutcome::Failed,
                                              minamori::ErrorCode::FileAlreadyExists, "rename"};
        minamori::appendOutcomeRecord(text, i, result);
    }
    if (input.ConsumeBool()) {
        text += "rena";  // the process ended in the middle of an append
    }

    // What happened since: files of the journal deleted, other files put under free names.
    const std::uint8_t deletions = input.ConsumeIntegral<std::uint8_t>();
    for (std::size_t i = 0; i < n; ++i) {
        if ((deletions >> i & 1U) != 0 && (deletions & 0x80U) != 0) {
            for (auto it = machine.files.begin(); it != machine.files.end(); ++it) {
                if (it->second == contentOfPair(i)) {
                    machine.files.erase(it);
                    machine.deleted[i] = true;
                    machine.touchedSince = true;
                    break;
                }
            }
        }
    }
    const std::uint8_t others = input.ConsumeIntegral<std::uint8_t>();
    for (std::size_t k = 0; k < kNameCount && input.ConsumeBool(); ++k) {
        const std::u16string& name = kNames[(k + others) % kNameCount];
        if (!machine.files.contains(name)) {
            machine.files[name] = "other " + std::to_string(k);
            machine.touchedSince = true;
        }
    }
    for (const auto& [name, content] : machine.files) {
        memory.putFile(kFolder, name, content);
    }
    memory.putFile(u"/home/user",
                   std::u16string(kind == JournalKind::Commit ? minamori::kJournalFileName
                                                              : minamori::kUndoJournalFileName),
                   text);

    // The recovery: a choice, perhaps a rename that fails, perhaps the user stopping it.
    const auto choice = static_cast<minamori::RecoveryChoice>(input.ConsumeIntegralInRange(0, 2));
    minamori::testing::FaultPlatform platform(memory);
    if (const int failAt = input.ConsumeIntegralInRange(0, 6); failAt > 0) {
        const minamori::ErrorCode codes[] = {minamori::ErrorCode::PermissionDenied,
                                             minamori::ErrorCode::FileAlreadyExists,
                                             minamori::ErrorCode::FileNotFound};
        platform.failAtCall(minamori::testing::Operation::Rename, failAt,
                            codes[input.ConsumeIntegralInRange(0, 2)]);
    }
    minamori::testing::StoppingProgress progress(input.ConsumeIntegralInRange<std::size_t>(0, 4));

    minamori::JournalSearch search = minamori::findUnfinishedJournal(platform, kWorkDir);
    FUZZ_CHECK(search.ignored.empty());
    FUZZ_CHECK(search.unfinished.has_value());
    FUZZ_CHECK(search.unfinished->folderState ==
               minamori::UnfinishedJournal::FolderState::Readable);
    const minamori::RecoveryRun run =
        minamori::recoverUnfinished(platform, *search.unfinished, choice, progress);

    // Every file once, with its content.
    const auto& onDisk = memory.filesIn(kFolder);
    std::map<std::string, std::u16string> nameOf;
    for (const auto& [bytes, content] : onDisk) {
        FUZZ_CHECK(nameOf.emplace(content, minamori::decodeFileName(bytes)).second);
    }
    for (const auto& [name, content] : machine.files) {
        FUZZ_CHECK(nameOf.contains(content));  // nothing lost
    }
    FUZZ_CHECK(onDisk.size() == machine.files.size());
    // Nothing stays hidden under the hop name unless the recovery told that it could not
    // bring it out (both names taken).
    FUZZ_CHECK(!onDisk.contains(minamori::encodeFileName(kHop)) || !run.failed.empty());
    // Where nothing else touched the folder, each file of the journal is under its old or its
    // new name, and the counts told are the disk's.
    if (!machine.touchedSince) {
        std::size_t underNew = 0;
        std::size_t underOld = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (machine.deleted[i]) {
                FUZZ_CHECK(!nameOf.contains(contentOfPair(i)));
                continue;
            }
            const std::u16string& name = nameOf.at(contentOfPair(i));
            FUZZ_CHECK(name == machine.pairs[i].from || name == machine.pairs[i].to);
            underNew += name == machine.pairs[i].to ? 1 : 0;
            underOld += name == machine.pairs[i].from ? 1 : 0;
        }
        FUZZ_CHECK(run.underNew == underNew);
        FUZZ_CHECK(run.underOld == underOld);
        FUZZ_CHECK(run.underNew + run.underOld + run.missing == n);
    }
    if (choice == minamori::RecoveryChoice::Leave) {
        // Leave renames nothing but a file under the hop name.
        for (const auto& [name, content] : machine.files) {
            FUZZ_CHECK(name == kHop || nameOf.at(content) == name);
        }
    }
    // Asked once: the journal is finished now.
    const minamori::JournalSearch again = minamori::findUnfinishedJournal(memory, kWorkDir);
    FUZZ_CHECK(!again.unfinished.has_value() || run.journalIncomplete.has_value());
    return 0;
}
