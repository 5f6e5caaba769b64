/*
 * Works on "/"-separated paths purely as text: the disk is never consulted, so links are not
 * resolved and a path need not exist. Several functions first strip trailing slashes, which turns
 * the root into an empty string; adding "/" back or comparing prefixes then works for the root
 * without a special case.
 */
#include "platform/Path.h"

#include <vector>

#include "platform/FileNameCodec.h"

namespace minamori {

namespace {

// The path without its trailing "/"s; the root becomes "".
std::u16string_view withoutTrailingSlashes(std::u16string_view path) {
    while (!path.empty() && path.back() == u'/') {
        path.remove_suffix(1);
    }
    return path;
}

}  // namespace

bool isAbsolutePath(std::u16string_view path) {
    return !path.empty() && path.front() == u'/';
}

// A relative path is returned unchanged. "/a//b/../c/" becomes "/a/c".
std::u16string normalizeFolderPath(std::u16string_view path) {
    if (!isAbsolutePath(path)) {
        return std::u16string(path);
    }
    std::vector<std::u16string_view> components;
    std::size_t start = 0;
    // start may equal the size after a trailing "/": substr then gives an empty component, which
    // is skipped, and the next start ends the loop.
    while (start <= path.size()) {
        std::size_t end = path.find(u'/', start);
        if (end == std::u16string_view::npos) {
            end = path.size();
        }
        const std::u16string_view component = path.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == u".") {
            continue;
        }
        if (component == u"..") {
            // A ".." at the root has nothing to remove and is dropped, so "/../a" is "/a".
            if (!components.empty()) {
                components.pop_back();
            }
            continue;
        }
        components.push_back(component);
    }
    if (components.empty()) {
        return u"/";
    }
    std::u16string result;
    for (const auto component : components) {
        result += u'/';
        result += component;
    }
    return result;
}

std::u16string joinPath(std::u16string_view folder, std::u16string_view name) {
    std::u16string result(withoutTrailingSlashes(folder));
    result += u'/';
    result += name;
    return result;
}

std::u16string withTrailingSlash(std::u16string_view path) {
    std::u16string result(withoutTrailingSlashes(path));
    result += u'/';
    return result;
}

// A folder counts as within itself. Neither path is normalized here, so a ".." in one is compared
// as an ordinary name.
bool isPathWithin(std::u16string_view folder, std::u16string_view ancestor) {
    if (!isAbsolutePath(folder) || !isAbsolutePath(ancestor)) {
        return false;
    }
    folder = withoutTrailingSlashes(folder);
    ancestor = withoutTrailingSlashes(ancestor);
    if (!folder.starts_with(ancestor)) {
        return false;
    }
    // The prefix must end at a component boundary: "/ab" is not within "/a". For the root,
    // ancestor is empty and the "/" at index 0 matches.
    return folder.size() == ancestor.size() || folder[ancestor.size()] == u'/';
}

std::u16string parentFolderOf(std::u16string_view folder) {
    if (!isAbsolutePath(folder)) {
        return {};
    }
    folder = withoutTrailingSlashes(folder);
    // The root has no parent and gives an empty string, as a relative path does.
    if (folder.empty()) {
        return {};
    }
    const std::size_t slash = folder.rfind(u'/');
    // A slash at index 0 is the root itself and has to be kept: "/a" gives "/", while "/a/b" gives
    // "/a".
    return slash == 0 ? std::u16string(u"/") : std::u16string(folder.substr(0, slash));
}

bool exceedsPathLimits(std::u16string_view path) {
    constexpr std::size_t kLongestPath = 4095;  // PATH_MAX less its NUL
    constexpr std::size_t kLongestName = 255;   // NAME_MAX
    // A UTF-16 unit takes at least one byte on disk: a longer text needs no encoding to tell.
    if (path.size() > kLongestPath) {
        return true;
    }
    // The limits count bytes, not units: 100 kana make 300 bytes of UTF-8, too long for one name.
    const std::string bytes = encodeFileName(path);
    if (bytes.size() > kLongestPath) {
        return true;
    }
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t slash = bytes.find('/', start);
        const std::size_t end = slash == std::string::npos ? bytes.size() : slash;
        if (end - start > kLongestName) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace minamori
