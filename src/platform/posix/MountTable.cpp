/*
 * Turns the text of a mount table into a sorted list of the mounts that can hold user files. Each
 * line is split into fields, decoded and entered so that a later mount displaces an earlier one at
 * the same point; only then are pseudo file systems dropped. The volume list is built from that
 * result and keeps just the mount points.
 */
#include "platform/posix/MountTable.h"

#include <algorithm>
#include <array>

#include "platform/FileNameCodec.h"
#include "platform/Path.h"

namespace minamori {

namespace {

bool isOctalDigit(char c) {
    return c >= '0' && c <= '7';
}

// The table writes blank, tab, newline and backslash in a field as "\" and three octal digits.
std::string decodeOctalEscapes(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // An escape cut short by the end of the field, or with a digit above 7, is copied as it
        // stands. "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank.
        if (field[i] == '\\' && i + 3 < field.size() && isOctalDigit(field[i + 1]) &&
            isOctalDigit(field[i + 2]) && isOctalDigit(field[i + 3])) {
            const int value =
                (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
            out += static_cast<char>(value);
            i += 3;
            continue;
        }
        out += field[i];
    }
    return out;
}

// The fields are views into line, so they are valid only as long as the caller's text.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (start < line.size()) {
        if (line[start] == ' ' || line[start] == '\t') {
            ++start;
            continue;
        }
        const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
        fields.push_back(line.substr(start, end - start));
        start = end;
    }
    return fields;
}

constexpr std::array kPseudoTypes = {
    "autofs", "binfmt_misc", "bpf",        "cgroup",     "cgroup2",   "configfs", "debugfs",
    "devpts", "devtmpfs",    "efivarfs",   "fusectl",    "hugetlbfs", "mqueue",   "nsfs",
    "proc",   "pstore",      "rpc_pipefs", "securityfs", "selinuxfs", "sysfs",    "tracefs",
};

}  // namespace

bool isPseudoFileSystem(const MountEntry& entry) {
    if (std::find(kPseudoTypes.begin(), kPseudoTypes.end(), entry.type) != kPseudoTypes.end()) {
        return true;
    }
    if (entry.type != "tmpfs") {
        return false;
    }
    // A tmpfs mounted elsewhere, such as on /tmp, counts as real.
    constexpr std::array kSystemFolders = {u"/dev", u"/proc", u"/sys", u"/run"};
    return std::any_of(kSystemFolders.begin(), kSystemFolders.end(), [&](const char16_t* folder) {
        return isPathWithin(entry.mountPoint, folder);
    });
}

std::vector<MountEntry> realMounts(std::string_view mountsText) {
    std::vector<MountEntry> mounts;
    while (!mountsText.empty()) {
        const std::size_t end = std::min(mountsText.find('\n'), mountsText.size());
        const auto fields = splitFields(mountsText.substr(0, end));
        // The last line may lack a newline; end + 1 would then pass the end of the text, which
        // remove_prefix does not allow.
        mountsText.remove_prefix(std::min(end + 1, mountsText.size()));
        if (fields.size() < 3) {
            continue;
        }
        // Decoding comes after the split, or a blank inside a mount point would break it into two
        // fields.
        MountEntry entry{decodeOctalEscapes(fields[0]),
                         normalizeFolderPath(decodeFileName(decodeOctalEscapes(fields[1]))),
                         decodeOctalEscapes(fields[2])};
        if (!isAbsolutePath(entry.mountPoint)) {
            continue;
        }
        // A later mount over the same point hides the earlier one, even when the later one
        // is a pseudo file system.
        std::erase_if(mounts,
                      [&](const MountEntry& m) { return m.mountPoint == entry.mountPoint; });
        mounts.push_back(std::move(entry));
    }
    // Filtering has to wait for the whole table: with ext4 and then proc on /data, the proc line
    // first removes the ext4 entry and is dropped here, so /data is not listed.
    std::erase_if(mounts, isPseudoFileSystem);
    std::sort(mounts.begin(), mounts.end(),
              [](const MountEntry& a, const MountEntry& b) { return a.mountPoint < b.mountPoint; });
    return mounts;
}

std::vector<Volume> parseMountTable(std::string_view mountsText) {
    std::vector<Volume> volumes;
    for (auto& mount : realMounts(mountsText)) {
        volumes.push_back(Volume{std::move(mount.mountPoint), {}});
    }
    return volumes;
}

}  // namespace minamori
