#include "engine/JournalFiles.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <nettle/sha2.h>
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

// A hashed name begins with this; an escaped path always begins with "%2F", so no hashed name
// can ever spell the escaped path of another working directory.
constexpr std::u16string_view kHashedMark = u"#";
constexpr std::u16string_view kEscapedRoot = u"%2F";

std::u16string_view withoutTrailingSlash(std::u16string_view workDir) {
    return workDir.size() > 1 && workDir.back() == u'/' ? workDir.substr(0, workDir.size() - 1)
                                                        : workDir;
}

std::u16string escapedPath(std::u16string_view workDir) {
    std::u16string escaped;
    for (const char16_t c : workDir) {
        if (c == u'%') {
            escaped += u"%25";
        } else if (c == u'/') {
            escaped += u"%2F";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// The working directory's last part, cut short to at most room bytes.
std::u16string lastPartWithin(std::u16string_view workDir, std::size_t room) {
    std::u16string tail(workDir.substr(workDir.rfind(u'/') + 1));
    while (!tail.empty() && bytesOnDisk(tail) > room) {
        tail.pop_back();
    }
    // A surrogate pair is never split, nor a lone half left at the cut.
    if (!tail.empty() && tail.back() >= 0xD800 && tail.back() <= 0xDBFF) {
        tail.pop_back();
    }
    return tail;
}

std::u16string hexDigitsOf(const std::uint8_t* bytes, std::size_t count) {
    constexpr std::u16string_view kDigits = u"0123456789abcdef";
    std::u16string text;
    for (std::size_t k = 0; k < count; ++k) {
        text += kDigits[bytes[k] >> 4U];
        text += kDigits[bytes[k] & 0xFU];
    }
    return text;
}

// The working directory's last part, cut short to room, and the SHA-256 of its whole path: no
// two paths can be found that share one.
std::u16string hashedName(std::u16string_view workDir, std::size_t room) {
    const std::string path = encodeFileName(workDir);
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, path.size(), reinterpret_cast<const std::uint8_t*>(path.data()));
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
    sha256_digest(&context, digest.size(), digest.data());
    const std::u16string digits = hexDigitsOf(digest.data(), digest.size());
    return lastPartWithin(workDir, room - 1 - digits.size()) + u'-' + digits;
}

// The name earlier versions gave: the last part and a 64-bit FNV-1a hash of the path, which
// two paths can be made to share; only read, never written.
std::u16string earlierHashedName(std::u16string_view workDir, std::size_t room) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char byte : encodeFileName(workDir)) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ULL;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return lastPartWithin(workDir, room - 17) + u'-' + std::u16string(digits, digits + 16);
}

constexpr std::size_t kLongestPart = 200;  // of 255, leaving room for "-minamori-...txt"

// The working directory's part of a name in the state folder: its whole path, escaped, when
// that leaves room for the journal's name; else "#", its last part, cut short, and the SHA-256
// of its path.
std::u16string stateNameOf(std::u16string_view workDir) {
    workDir = withoutTrailingSlash(workDir);
    std::u16string escaped = escapedPath(workDir);
    if (bytesOnDisk(escaped) <= kLongestPart) {
        return escaped;
    }
    return std::u16string(kHashedMark) + hashedName(workDir, kLongestPart - kHashedMark.size());
}

// The hashed name that earlier versions gave a long working directory, without the mark; only
// while it cannot be the escaped path of another one (it does not begin with "%2F").
std::optional<std::u16string> earlierStateNameOf(std::u16string_view workDir) {
    workDir = withoutTrailingSlash(workDir);
    if (bytesOnDisk(escapedPath(workDir)) <= kLongestPart) {
        return std::nullopt;  // the escaped name, as it always was
    }
    std::u16string name = earlierHashedName(workDir, kLongestPart);
    if (name.starts_with(kEscapedRoot)) {
        return std::nullopt;
    }
    return name;
}

std::u16string stateJournalName(std::u16string_view stateName, JournalKind kind) {
    return std::u16string(stateName) + u"-" + std::u16string(fileNameOf(kind));
}

// The journals of that kind that may be of workDir, the preferred first when their times
// cannot be told apart: in the state folder, under its name and the earlier one, then in the
// working directory.
std::vector<std::u16string> journalPlaces(Platform& platform, const std::u16string& workDir,
                                          JournalKind kind) {
    std::vector<std::u16string> places;
    const std::u16string folder = platform.stateFolder();
    if (!folder.empty()) {
        places.push_back(joinPath(folder, stateJournalName(stateNameOf(workDir), kind)));
        if (const std::optional<std::u16string> earlier = earlierStateNameOf(workDir)) {
            places.push_back(joinPath(folder, stateJournalName(*earlier, kind)));
        }
    }
    places.push_back(journalPath(workDir, kind));
    return places;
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
    return joinPath(folder, stateJournalName(stateNameOf(workDir), kind));
}

JournalFile readCurrentJournal(Platform& platform, const std::u16string& workDir, JournalKind kind,
                               JournalReader::Keep keep) {
    // The one written last: the state folder may be another one now than when a journal was
    // left there, and the working directory may have taken a newer one since.
    struct Found {
        std::u16string path;
        std::optional<std::int64_t> written;
    };
    std::vector<Found> found;
    for (std::u16string& path : journalPlaces(platform, workDir, kind)) {
        if (platform.standingOf(path) != FileStanding::Missing) {
            const std::optional<std::int64_t> written = platform.lastWriteOf(path);
            found.push_back({std::move(path), written});
        }
    }
    if (std::ranges::all_of(found, [](const Found& place) { return place.written.has_value(); })) {
        std::ranges::stable_sort(found, std::greater<>(),
                                 [](const Found& place) { return *place.written; });
    }
    for (const Found& candidate : found) {
        JournalFile file = readJournalFile(platform, candidate.path, keep);
        if (file.state != JournalFile::State::Missing) {
            return file;
        }
    }
    return JournalFile{JournalFile::State::Missing, journalPath(workDir, kind), std::nullopt};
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
        bool stateCleared = true;
        const std::vector<std::u16string> places = journalPlaces(platform, workDir, head.kind);
        for (std::size_t k = 0; k + 1 < places.size(); ++k) {
            if (platform.standingOf(places[k]) == FileStanding::Missing) {
                continue;
            }
            try {
                platform.removeOwnFile(places[k]);
            } catch (const PlatformError&) {
                stateCleared = false;  // it would hide the new one: the new one goes there too
            }
        }
        if (stateCleared) {
            try {
                return JournalWriter(platform, inWorkDir, head);
            } catch (const PlatformError& error) {
                workDirFailure = error;
            }
        }
    }
    if (inState.empty()) {
        throw *workDirFailure;
    }
    // The state folder was the last place left: what it refused is what stands in the way.
    platform.makeStateFolder();
    return JournalWriter(platform, inState, head);
}

void removeStaleJournalWrites(Platform& platform, const std::u16string& workDir) {
    const std::u16string folder = platform.stateFolder();
    if (folder.empty()) {
        return;
    }
    std::vector<std::u16string> names;
    for (const JournalKind kind : {JournalKind::Commit, JournalKind::Undo}) {
        const std::vector<std::u16string> places = journalPlaces(platform, workDir, kind);
        for (std::size_t k = 0; k + 1 < places.size(); ++k) {
            names.push_back(places[k].substr(places[k].rfind(u'/') + 1));
        }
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
