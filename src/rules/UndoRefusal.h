#pragma once

#include <string>

namespace minamori {

// Why the undo of the last commit cannot act on a folder, as the journals tell it.
struct UndoRefusal {
    enum class Reason {
        NoCommit,        // no journal of a commit of the user's own
        Unfinished,      // the last commit did not finish: the next start asks what to do
        OtherFolder,     // the last commit renamed in another folder
        NothingRenamed,  // the last commit renamed no file
        AlreadyUndone,   // an undo gave every file it renamed its old name back
    };
    Reason reason = Reason::NoCommit;
    std::u16string folder;  // the last commit's folder; empty for NoCommit

    friend bool operator==(const UndoRefusal&, const UndoRefusal&) = default;
};

}  // namespace minamori
