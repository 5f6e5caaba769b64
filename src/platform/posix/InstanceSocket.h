#pragma once

#include <string>

#include "platform/posix/FileDescriptor.h"

namespace minamori {

// The local socket by which a later instance of the program asks the running one to bring its
// window forward. The running instance (the holder of the instance lock) listens; a later one
// connects and goes. The connection itself is the request: nothing is read or written.
class InstanceSocket {
public:
    InstanceSocket() = default;  // not listening
    ~InstanceSocket();
    InstanceSocket(InstanceSocket&& other) noexcept;
    InstanceSocket& operator=(InstanceSocket&& other) noexcept;
    InstanceSocket(const InstanceSocket&) = delete;
    InstanceSocket& operator=(const InstanceSocket&) = delete;

    // Listens at path. Only the lock's holder calls this, so a socket found there was left by
    // an instance that ended without removing it, and is replaced; anything else there, or a
    // path too long for a socket, leaves it not listening. Never fails otherwise.
    static InstanceSocket listenAt(const std::string& path);

    bool isListening() const { return listener_.isOpen(); }

    // Becomes readable when a request waits; -1 when not listening.
    int descriptor() const { return listener_.get(); }

    // Accepts every waiting request; true when one came from a process of this user (others
    // are dropped unseen).
    bool takeRequests();

private:
    void close();

    FileDescriptor listener_;
    std::string path_;
};

// Sends the request to the instance listening at path. Never waits and never fails: when none
// listens there, or its queue is full, nothing happens.
void callInstanceSocket(const std::string& path);

}  // namespace minamori
