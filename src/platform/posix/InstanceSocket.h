#pragma once

#include <chrono>
#include <deque>
#include <string>

#include "platform/posix/FileDescriptor.h"

namespace minamori {

// The local socket by which a later instance of the program asks the running one to bring its
// window forward. The running instance (the holder of the instance lock) listens; a later one
// connects, writes the folder it was given to open (its bytes, nothing for none), closes and
// goes. The connection itself is the request to come forward.
class InstanceSocket {
public:
    InstanceSocket() = default;  // not listening
    ~InstanceSocket();
    InstanceSocket(InstanceSocket&& other) noexcept;
    InstanceSocket& operator=(InstanceSocket&& other) noexcept;
    InstanceSocket(const InstanceSocket&) = delete;
    InstanceSocket& operator=(const InstanceSocket&) = delete;

    // Listens at path, with mode 0600. Only the lock's holder calls this, so a socket found
    // there was left by an instance that ended without removing it, and is replaced; anything
    // else there, a path too long for a socket, or a folder that is not private to the user
    // (others could reach the socket) leaves it not listening. Never fails otherwise.
    static InstanceSocket listenAt(const std::string& path);

    bool isListening() const { return listener_.isOpen(); }

    // Becomes readable when a request waits, or a part of one arrives on a connection taken
    // earlier; -1 when not listening.
    int descriptor() const { return watched_.get(); }

    struct Requests {
        bool asked = false;        // a request came from a process of this user
        std::string folderToOpen;  // the folder the last of them named; "" for none
    };

    // Accepts every waiting connection and reads what has arrived on each, never waiting: a
    // connection is a request once its message has ended (the caller closed it). One whose
    // message has not ended is kept for a later call, until its deadline passes or more than
    // a few others wait with it (the oldest goes first); a connection that never sends holds
    // nothing up. A connection from another user is closed before anything is read from it;
    // a message longer than any path names no folder.
    Requests takeRequests();

private:
    struct Pending {
        FileDescriptor connection;
        std::string message;
        std::chrono::steady_clock::time_point deadline;
    };

    void close();
    // Reads what has arrived; true when the connection is done with (its message ended, or it
    // broke off), the request added to requests when it came whole.
    static bool readArrived(Pending& pending, Requests& requests);

    FileDescriptor listener_;
    FileDescriptor watched_;  // epoll over the listener and the pending connections
    std::deque<Pending> pending_;
    std::string path_;
};

// Sends the request, naming folderToOpen ("" for none), to the instance listening at path.
// Never waits and never fails: when none listens there, or its queue is full, nothing happens.
void callInstanceSocket(const std::string& path, const std::string& folderToOpen);

}  // namespace minamori
