#include "platform/posix/InstanceSocket.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace minamori {
namespace {

constexpr int kQueueLength = 8;

// A message longer than this names no folder (a path is at most PATH_MAX bytes).
constexpr std::size_t kMaxMessage = std::size_t{64} * 1024;

// How long a request's message may take to arrive once its connection is accepted: the caller
// writes it at once after connecting and closes.
constexpr std::chrono::seconds kMessageDeadline{2};

// Connections whose message has not ended yet, kept at most: the oldest goes first.
constexpr std::size_t kMostPending = 16;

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

// The owner may enter, no one else may: nobody but the user reaches a socket inside it.
bool isPrivateFolder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return false;
    }
    const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    struct stat status {};
    return ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::getuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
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
    : listener_(std::move(other.listener_)),
      watched_(std::move(other.watched_)),
      pending_(std::move(other.pending_)),
      path_(std::exchange(other.path_, {})) {}

InstanceSocket& InstanceSocket::operator=(InstanceSocket&& other) noexcept {
    if (this != &other) {
        close();
        listener_ = std::move(other.listener_);
        watched_ = std::move(other.watched_);
        pending_ = std::move(other.pending_);
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

InstanceSocket InstanceSocket::listenAt(const std::string& path) {
    InstanceSocket result;
    sockaddr_un address{};
    if (!addressOf(path, address) || !isPrivateFolder(path)) {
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
    // The folder keeps everyone else out already; the socket itself is the user's alone too.
    if (::chmod(path.c_str(), 0600) != 0 || ::listen(listener.get(), kQueueLength) != 0) {
        return result;
    }
    FileDescriptor watched(::epoll_create1(EPOLL_CLOEXEC));
    epoll_event event{.events = EPOLLIN, .data = {.fd = listener.get()}};
    if (!watched.isOpen() ||
        ::epoll_ctl(watched.get(), EPOLL_CTL_ADD, listener.get(), &event) != 0) {
        return result;
    }
    result.listener_ = std::move(listener);
    result.watched_ = std::move(watched);
    return result;
}

bool InstanceSocket::readArrived(Pending& pending, Requests& requests) {
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t got = ::read(pending.connection.get(), buffer.data(), buffer.size());
        if (got > 0) {
            pending.message.append(buffer.data(), static_cast<std::size_t>(got));
            if (pending.message.size() > kMaxMessage) {
                return true;  // no path is this long
            }
            continue;
        }
        if (got == 0) {
            requests.asked = true;
            if (!pending.message.empty() && pending.message.find('\0') == std::string::npos) {
                requests.folderToOpen = pending.message;
            }
            return true;
        }
        if (errno == EINTR) {
            continue;
        }
        return errno != EAGAIN && errno != EWOULDBLOCK;  // nothing more for now, or broken off
    }
}

InstanceSocket::Requests InstanceSocket::takeRequests() {
    Requests requests;
    if (!isListening()) {
        return requests;
    }
    const auto now = std::chrono::steady_clock::now();
    // Those taken earlier first, so that the last of several requests wins.
    for (auto pending = pending_.begin(); pending != pending_.end();) {
        if (readArrived(*pending, requests) || now >= pending->deadline) {
            pending = pending_.erase(pending);  // closed; leaves the epoll set with it
        } else {
            ++pending;
        }
    }
    for (;;) {
        FileDescriptor connection(
            ::accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!connection.isOpen()) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            return requests;  // EAGAIN: no more waiting; anything else: none to take
        }
        if (!fromThisUser(connection.get())) {
            continue;  // closed unread
        }
        Pending pending{
            .connection = std::move(connection), .message = {}, .deadline = now + kMessageDeadline};
        if (readArrived(pending, requests)) {
            continue;
        }
        epoll_event event{.events = EPOLLIN, .data = {.fd = pending.connection.get()}};
        if (::epoll_ctl(watched_.get(), EPOLL_CTL_ADD, pending.connection.get(), &event) != 0) {
            continue;  // cannot be watched: dropped
        }
        if (pending_.size() == kMostPending) {
            pending_.pop_front();
        }
        pending_.push_back(std::move(pending));
    }
}

void InstanceSocket::close() {
    pending_.clear();
    watched_.close();
    listener_.close();
    if (!path_.empty()) {
        ::unlink(path_.c_str());
        path_.clear();
    }
}

void callInstanceSocket(const std::string& path, const std::string& folderToOpen) {
    sockaddr_un address{};
    if (!addressOf(path, address)) {
        return;
    }
    const FileDescriptor caller(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!caller.isOpen()) {
        return;
    }
    // On a local socket the connection is made or refused at once; a full queue (EAGAIN)
    // drops the request. A message of a path fits into the socket's buffer, so the write does
    // not wait either; a part that does not go is lost, and the folder with it.
    if (::connect(caller.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return;
    }
    std::size_t written = 0;
    while (written < folderToOpen.size()) {
        const ssize_t sent = ::send(caller.get(), folderToOpen.data() + written,
                                    folderToOpen.size() - written, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return;
        }
        written += static_cast<std::size_t>(sent);
    }
}

}  // namespace minamori
