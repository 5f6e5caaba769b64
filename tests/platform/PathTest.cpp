/*
 * Checks path handling that works on the text alone: normalizing, joining, containment, parent
 * lookup and length limits. The paths are plain literals or built strings, and no test creates a
 * file or folder. Absolute paths start with a slash, and relative ones are left unchanged, lie
 * within nothing and have no parent.
 */
#include <gtest/gtest.h>

#include "platform/Path.h"

namespace minamori {
namespace {

TEST(PathTest, NormalizesFolderPathsLexically) {
    const struct {
        const char* name;
        std::u16string_view path;
        std::u16string_view expected;
    } kCases[] = {
        {"root", u"/", u"/"},
        {"repeatedRoot", u"///", u"/"},
        {"trailingSlash", u"/home/a/", u"/home/a"},
        {"emptyComponents", u"/home//a", u"/home/a"},
        {"dotComponents", u"/./home/./a/.", u"/home/a"},
        {"dotDot", u"/home/a/../b", u"/home/b"},
        {"dotDotAboveRoot", u"/../../x", u"/x"},
        {"dotDotToRoot", u"/home/..", u"/"},
        {"dotsInNames", u"/a/..b/c.", u"/a/..b/c."},
        {"relativeUnchanged", u"a/../b/", u"a/../b/"},
        {"emptyUnchanged", u"", u""},
    };
    // A ".." removes the component before it and is dropped at the root, so "/../../x" gives "/x".
    // Only whole components count as dots, which keeps "..b" and "c." intact.
    for (const auto& c : kCases) {
        EXPECT_EQ(normalizeFolderPath(c.path), c.expected) << c.name;
    }
}

TEST(PathTest, JoinsAndEndsPathsWithoutDoublingSlashes) {
    EXPECT_EQ(joinPath(u"/", u"a.txt"), u"/a.txt");
    EXPECT_EQ(joinPath(u"/home/a", u"b.txt"), u"/home/a/b.txt");
    EXPECT_EQ(joinPath(u"/home/a/", u"b.txt"), u"/home/a/b.txt");
    EXPECT_EQ(withTrailingSlash(u"/"), u"/");
    EXPECT_EQ(withTrailingSlash(u"/home/a"), u"/home/a/");
    EXPECT_EQ(withTrailingSlash(u"/home/a/"), u"/home/a/");
}

// A plain prefix test would put "/media/usbx" inside "/media/usb"; the match has to end at a
// component boundary. A slash at the end of the ancestor makes no difference, and a folder lies
// within itself.
TEST(PathTest, WithinComparesWholeComponents) {
    const struct {
        const char* name;
        std::u16string_view folder;
        std::u16string_view ancestor;
        bool within;
    } kCases[] = {
        {"same", u"/media/usb", u"/media/usb", true},
        {"child", u"/media/usb/x", u"/media/usb", true},
        {"ancestorWithSlash", u"/media/usb/x", u"/media/usb/", true},
        {"longerSibling", u"/media/usbx", u"/media/usb", false},
        {"parent", u"/media", u"/media/usb", false},
        {"rootHoldsAll", u"/anything/at/all", u"/", true},
        {"rootHoldsRoot", u"/", u"/", true},
        {"relativeFolder", u"media/usb", u"/", false},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(isPathWithin(c.folder, c.ancestor), c.within) << c.name;
    }
}

// A trailing slash is ignored before the last component is cut off. The root yields an empty
// string, not itself, so a caller walking upwards can tell that it has reached the top.
TEST(PathTest, ParentFolderStopsAtTheRoot) {
    EXPECT_EQ(parentFolderOf(u"/a/b"), u"/a");
    EXPECT_EQ(parentFolderOf(u"/a"), u"/");
    EXPECT_EQ(parentFolderOf(u"/a/b/"), u"/a");
    EXPECT_EQ(parentFolderOf(u"/"), u"");
    EXPECT_EQ(parentFolderOf(u"a/b"), u"");
}

// The limits count bytes on disk: 85 three-byte characters make a name of 255 bytes.
TEST(PathTest, PathLimitsCountBytesOnDisk) {
    const std::u16string kana85(85, u'\u3042');
    const struct {
        const char* name;
        std::u16string path;
        bool exceeds;
    } kCases[] = {
        {"a name of 255 bytes", u"/a/" + std::u16string(255, u'n'), false},
        {"a name of 256 bytes", u"/a/" + std::u16string(256, u'n') + u"/b", true},
        {"a name of 255 bytes in kana", u"/" + kana85, false},
        {"a name of 258 bytes in kana", u"/" + kana85 + u"\u3042", true},
        {"4095 bytes", u"/" + std::u16string(4094, u'/'), false},
        {"4096 bytes", u"/" + std::u16string(4095, u'/'), true},
        {"4096 bytes in kana", u"/" + std::u16string(1365, u'\u3042'), true},
    };
    // The slash-only paths contain no names, so they test the total alone: 1 + 4094 bytes still
    // fits, and one more does not. In kana, 1 + 1365 * 3 also makes 4096 bytes, although the path
    // has only 1366 code units.
    for (const auto& c : kCases) {
        EXPECT_EQ(exceedsPathLimits(c.path), c.exceeds) << c.name;
    }
}

}  // namespace
}  // namespace minamori
