// A journal is read in bounded pieces: a huge file under a journal's name costs no more memory
// than a small one. Shown in a child process under a small address-space limit, where reading
// the file whole could not even be tried.
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/JournalFiles.h"
#include "platform/posix/PosixPlatform.h"
#include "rules/Journal.h"
#include "support/TempDir.h"

#if defined(__SANITIZE_ADDRESS__)
#define MINAMORI_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MINAMORI_UNDER_ASAN 1
#endif
#endif

namespace minamori {
namespace {

constexpr off_t kGigabyte = off_t{1} << 30;

// The address space the process maps now, in bytes.
std::size_t mappedBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Runs read in a child whose address space may grow by at most 64 MiB; its exit status (a
// failed allocation aborts it).
int underSmallAddressSpace(const std::function<bool()>& read) {
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit limit{mappedBytes() + (std::size_t{64} << 20),
                           mappedBytes() + (std::size_t{64} << 20)};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) {
            ::_exit(3);
        }
        try {
            ::_exit(read() ? 0 : 1);
        } catch (...) {
            ::_exit(2);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(JournalMemory, AGigabyteSparseJournalIsReadUnderASmallAddressSpaceLimit) {
#ifdef MINAMORI_UNDER_ASAN
    GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit";
#endif
    JournalHead head;
    head.id = "0123456789abcdef";
    head.folder = u"/home/a";
    head.hopName = u".minamori-hop-0123456789abcdef";
    head.pairs = {{u"a.txt", u"b.txt"}};
    std::string claimed = journalHeadText(head);
    claimed.replace(claimed.find("pairs\t1"), 7, "pairs\t4000000000");
    const struct {
        const char* label;
        std::string start;  // the bytes before the hole
        JournalFile::State state;
    } kCases[] = {
        {"nothing but a hole", "", JournalFile::State::Ignored},
        {"a head, then a hole", journalHeadText(head) + "renamed\t0\r\n", JournalFile::State::Read},
        {"a head claiming four billion pairs, then a hole", claimed, JournalFile::State::Ignored},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.label);
        testing::TempDir dir;
        dir.createFile("minamori-journal.txt", row.start);
        ASSERT_EQ(::truncate(dir.pathOf("minamori-journal.txt").c_str(), kGigabyte), 0);
        PosixPlatform platform(dir.platformOptions());
        const int status = underSmallAddressSpace([&] {
            const JournalFile file =
                readJournalFile(platform, journalPath(dir.path16(), JournalKind::Commit));
            return file.state == row.state &&
                   (row.state != JournalFile::State::Read ||
                    (file.journal->results[0].outcome == PairOutcome::Renamed &&
                     !file.journal->finished));
        });
        EXPECT_EQ(status, 0);
        // The limit is real: the file read whole does not fit under it.
        EXPECT_NE(underSmallAddressSpace([&] {
                      platform.readFile(dir.path16Of("minamori-journal.txt"));
                      return true;
                  }),
                  0);
    }
}

}  // namespace
}  // namespace minamori
