#include "platform/posix/InstanceSocket.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <poll.h>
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
// writes it at once after connecting.
constexpr int kMessageWaitMs = 500;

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

// The whole message of a connection (up to its end), or nullopt when it is too long, breaks
// off or takes too long.
std::optional<std::string> readMessage(int connection) {
    std::string message;
    std::array<char, 4096> buffer{};
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kMessageWaitMs);
    for (;;) {
        const ssize_t got = ::read(connection, buffer.data(), buffer.size());
        if (got > 0) {
            message.append(buffer.data(), static_cast<std::size_t>(got));
            if (message.size() > kMaxMessage) {
                return std::nullopt;
            }
            continue;
        }
        if (got == 0) {
            return message;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            return std::nullopt;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return std::nullopt;
        }
        pollfd watched{.fd = connection, .events = POLLIN, .revents = 0};
        ::poll(&watched, 1, static_cast<int>(left.count()));
    }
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
    result.listener_ = std::move(listener);
    return result;
}

InstanceSocket::Requests InstanceSocket::takeRequests() {
    Requests requests;
    for (;;) {
        const FileDescriptor connection(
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
        requests.asked = true;
        if (const std::optional<std::string> message = readMessage(connection.get());
            message && !message->empty() && message->find('\0') == std::string::npos) {
            requests.folderToOpen = *message;
        }
    }
}

void InstanceSocket::close() {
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
