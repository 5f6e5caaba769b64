#pragma once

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

    // Becomes readable when a request waits; -1 when not listening.
    int descriptor() const { return listener_.get(); }

    struct Requests {
        bool asked = false;        // a request came from a process of this user
        std::string folderToOpen;  // the folder the last of them named; "" for none
    };

    // Accepts every waiting request. A connection from another user is closed before anything
    // is read from it; a message longer than any path, or not sent whole within a moment,
    // names no folder.
    Requests takeRequests();

private:
    void close();

    FileDescriptor listener_;
    std::string path_;
};

// Sends the request, naming folderToOpen ("" for none), to the instance listening at path.
// Never waits and never fails: when none listens there, or its queue is full, nothing happens.
void callInstanceSocket(const std::string& path, const std::string& folderToOpen);

}  // namespace minamori
