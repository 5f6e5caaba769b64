#include "engine/JournalFiles.h"

#include "platform/PlatformError.h"

namespace minamori {
namespace {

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

}  // namespace

std::u16string journalPath(const std::u16string& workDir, JournalKind kind) {
    std::u16string path = workDir;
    if (!path.empty() && path.back() != u'/') {
        path += u'/';
    }
    path += kind == JournalKind::Commit ? kJournalFileName : kUndoJournalFileName;
    return path;
}

bool isOwnJournalHead(const JournalHead& head) {
    constexpr std::u16string_view kHopPrefix = u".minamori-hop-";
    const std::u16string_view hop = head.hopName;
    return head.folder.starts_with(u'/') && hop.starts_with(kHopPrefix) &&
           isHexDigits(hop.substr(kHopPrefix.size()), 16);
}

JournalFile readJournalFile(Platform& platform, const std::u16string& path,
                            JournalReader::Keep keep) {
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
