#include "platform/posix/InstanceSocket.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace minamori {
namespace {

constexpr int kQueueLength = 8;

// False when path does not fit into a socket address.
bool addressOf(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool isSocket(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

bool fromThisUser(int connection) {
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           peer.uid == ::getuid();
}

}  // namespace

InstanceSocket::~InstanceSocket() {
    close();
}

InstanceSocket::InstanceSocket(InstanceSocket&& other) noexcept
    : listener_(std::move(other.listener_)), path_(std::exchange(other.path_, {})) {}

InstanceSocket& InstanceSocket::operator=(InstanceSocket&& other) noexcept {
    if (this != &other) {
        close();
        listener_ = std::move(other.listener_);
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

InstanceSocket InstanceSocket::listenAt(const std::string& path) {
    InstanceSocket result;
    sockaddr_un address{};
    if (!addressOf(path, address)) {
        return result;
    }
    FileDescriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!listener.isOpen()) {
        return result;
    }
    if (isSocket(path)) {
        ::unlink(path.c_str());  // left behind by an instance that did not end cleanly
    }
    if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return result;
    }
    result.path_ = path;  // bound: the file is ours to remove
    if (::listen(listener.get(), kQueueLength) != 0) {
        return result;
    }
    result.listener_ = std::move(listener);
    return result;
}

bool InstanceSocket::takeRequests() {
    bool requested = false;
    for (;;) {
        const FileDescriptor connection(
            ::accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!connection.isOpen()) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            return requested;  // EAGAIN: no more waiting; anything else: none to take
        }
        requested = requested || fromThisUser(connection.get());
    }
}

void InstanceSocket::close() {
    listener_.close();
    if (!path_.empty()) {
        ::unlink(path_.c_str());
        path_.clear();
    }
}

void callInstanceSocket(const std::string& path) {
    sockaddr_un address{};
    if (!addressOf(path, address)) {
        return;
    }
    const FileDescriptor caller(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!caller.isOpen()) {
        return;
    }
    // On a local socket the connection is made or refused at once; a full queue (EAGAIN)
    // drops the request. Either way there is nothing more to do.
    static_cast<void>(
        ::connect(caller.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address));
}

}  // namespace minamori
