/*
 * Chooses between two places for a journal, the working directory and the state folder, both for
 * reading and for writing. Reading tries the state folder first and turns to the working directory
 * only when nothing lies there. startJournal keeps that order right by removing the state folder's
 * journal before it writes in the working directory. Both sides take their paths from the same two
 * functions, and a journal that was read counts only once its head has passed isOwnJournalHead.
 */
#include "engine/JournalFiles.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileNameCodec.h"
#include "platform/Path.h"
#include "platform/PlatformError.h"

namespace minamori {
namespace {

// Lower case only: "A" to "F" fail, as does a length other than count.
bool isHexDigits(std::u16string_view text, std::size_t count) {
    if (text.size() != count) {
        return false;
    }
    for (const char16_t c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) {
            return false;
        }
    }
    return true;
}

std::u16string_view fileNameOf(JournalKind kind) {
    return kind == JournalKind::Commit ? kJournalFileName : kUndoJournalFileName;
}

// The bytes a name takes on disk, the form its limit of 255 is counted in.
std::size_t bytesOnDisk(std::u16string_view name) {
    return encodeFileName(name).size();
}

// The working directory's part of a name in the state folder: its whole path, escaped, when
// that leaves room for the journal's name; else its last part, cut short, and a hash of its
// path, so that two working directories never share a journal.
std::u16string stateNameOf(std::u16string_view workDir) {
    constexpr std::size_t kLongestPart = 200;  // of 255, leaving room for "-minamori-...txt"
    // Without its trailing slash "/a/b/" gets the same name as "/a/b"; a lone "/" is kept and
    // becomes "%2F".
    workDir = workDir.size() > 1 && workDir.back() == u'/' ? workDir.substr(0, workDir.size() - 1)
                                                           : workDir;
    std::u16string escaped;
    for (const char16_t c : workDir) {
        // "%" is escaped too, or two paths could meet in one name: "/a%2Fb" gives "%2Fa%252Fb",
        // while "/a/b" gives "%2Fa%2Fb".
        if (c == u'%') {
            escaped += u"%25";
        } else if (c == u'/') {
            escaped += u"%2F";
        } else {
            escaped += c;
        }
    }
    if (bytesOnDisk(escaped) <= kLongestPart) {
        return escaped;
    }
    std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a over the path's bytes
    for (const char byte : encodeFileName(workDir)) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ULL;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    std::u16string tail(workDir.substr(workDir.rfind(u'/') + 1));
    // 17 is the dash and the 16 digits added below: the tail keeps at most 183 bytes, and the
    // whole part at most 200.
    while (!tail.empty() && bytesOnDisk(tail) > kLongestPart - 17) {
        tail.pop_back();
    }
    // A surrogate pair is never split, nor a lone half left at the cut.
    if (!tail.empty() && tail.back() >= 0xD800 && tail.back() <= 0xDBFF) {
        tail.pop_back();
    }
    tail += u'-';
    tail.append(digits, digits + 16);
    return tail;
}

}  // namespace

std::u16string journalPath(const std::u16string& workDir, JournalKind kind) {
    std::u16string path = workDir;
    if (!path.empty() && path.back() != u'/') {
        path += u'/';
    }
    path += fileNameOf(kind);
    return path;
}

std::u16string stateJournalPath(Platform& platform, const std::u16string& workDir,
                                JournalKind kind) {
    const std::u16string folder = platform.stateFolder();
    if (folder.empty()) {
        return {};
    }
    return joinPath(folder, stateNameOf(workDir) + u"-" + std::u16string(fileNameOf(kind)));
}

JournalFile readCurrentJournal(Platform& platform, const std::u16string& workDir, JournalKind kind,
                               JournalReader::Keep keep) {
    const std::u16string inState = stateJournalPath(platform, workDir, kind);
    if (!inState.empty()) {
        JournalFile file = readJournalFile(platform, inState, keep);
        // An Ignored file ends the search as well: going on could bring up an older journal from
        // the working directory.
        if (file.state != JournalFile::State::Missing) {
            return file;
        }
    }
    return readJournalFile(platform, journalPath(workDir, kind), keep);
}

JournalWriter startJournal(Platform& platform, const std::u16string& workDir,
                           const JournalHead& head) {
    const std::u16string inWorkDir = journalPath(workDir, head.kind);
    const std::u16string inState = stateJournalPath(platform, workDir, head.kind);
    std::optional<PlatformError> workDirFailure;
    if (platform.standingOf(inWorkDir) == FileStanding::NotOwn) {
        // Never written through: a link, or another user's file, under the journal's name.
        workDirFailure.emplace(ErrorCode::PermissionDenied, inWorkDir,
                               "not a plain file of the user's own");
    } else {
        // The removal comes before the write, so that when it fails nothing new lies in the
        // working directory yet and the state folder can still take the journal.
        bool stateCleared = true;
        if (!inState.empty() && platform.standingOf(inState) != FileStanding::Missing) {
            try {
                platform.removeOwnFile(inState);
            } catch (const PlatformError&) {
                stateCleared = false;  // it would hide the new one: the new one goes there too
            }
        }
        if (stateCleared) {
            try {
                return JournalWriter(platform, inWorkDir, head);
            } catch (const PlatformError& error) {
                // The writer can also fail after its head is on disk, when the file does not open
                // again; a journal then started in the state folder is still the one read first.
                workDirFailure = error;
            }
        }
    }
    // Without a state path there was nothing to remove, so stateCleared held and workDirFailure is
    // set whenever this point is reached.
    if (inState.empty()) {
        throw *workDirFailure;
    }
    try {
        platform.makeStateFolder();
        return JournalWriter(platform, inState, head);
    } catch (const PlatformError& error) {
        // Empty only when the old state journal could not be removed and the working directory was
        // never tried; the state folder's own error is then thrown.
        if (workDirFailure) {
            throw *workDirFailure;
        }
        throw;
    }
}

void removeStaleJournalWrites(Platform& platform, const std::u16string& workDir) {
    const std::u16string folder = platform.stateFolder();
    if (folder.empty()) {
        return;
    }
    std::vector<std::u16string> names;
    for (const JournalKind kind : {JournalKind::Commit, JournalKind::Undo}) {
        const std::u16string path = stateJournalPath(platform, workDir, kind);
        // The working directory's slashes are escaped or cut away in the name, so the last "/" is
        // the one before the file name.
        names.push_back(path.substr(path.rfind(u'/') + 1));
    }
    platform.removeStaleWriteFiles(folder, names);
}

bool isOwnJournalHead(const JournalHead& head) {
    constexpr std::u16string_view kHopPrefix = u".minamori-hop-";
    const std::u16string_view hop = head.hopName;
    // The prefix is tested before substr, which would throw on a hop shorter than it.
    return head.folder.starts_with(u'/') && hop.starts_with(kHopPrefix) &&
           isHexDigits(hop.substr(kHopPrefix.size()), 16);
}

JournalFile readJournalFile(Platform& platform, const std::u16string& path,
                            JournalReader::Keep keep) {
    // Ignored from the start, so that each early return below means it unless the file was not
    // found.
    JournalFile file{JournalFile::State::Ignored, path, std::nullopt};
    JournalReader reader(keep);
    try {
        platform.readOwnFileInPieces(path,
                                     [&](std::string_view piece) { return reader.take(piece); });
    } catch (const PlatformError& error) {
        if (error.code() == ErrorCode::FileNotFound) {
            file.state = JournalFile::State::Missing;
        }
        return file;
    }
    std::optional<Journal> journal = reader.finish();
    if (!journal || !isOwnJournalHead(journal->head)) {
        return file;
    }
    file.state = JournalFile::State::Read;
    file.journal = std::move(journal);
    return file;
}

}  // namespace minamori
