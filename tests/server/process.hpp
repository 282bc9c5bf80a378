// Test support: the zubrell binary as a child process, and loopback clients.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace zubrell::server::testing {

inline std::string binaryPath() { return ZUBRELL_BINARY_DIR "/zubrell"; }

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void replaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

// Only a guard against a hung test; no test asserts on timing.
inline constexpr auto patience = std::chrono::seconds(60);

// The program started with arguments, its standard output and error read
// through pipes.
class Child {
 public:
  // maxFiles > 0 limits the child's open descriptors (RLIMIT_NOFILE).
  explicit Child(const std::vector<std::string>& args, rlim_t maxFiles = 0) {
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::dup2(err[1], 2);
      ::close(out[0]), ::close(out[1]), ::close(err[0]), ::close(err[1]);
      if (maxFiles > 0) {
        const rlimit limit{maxFiles, maxFiles};
        ::setrlimit(RLIMIT_NOFILE, &limit);
      }
      const std::string path = binaryPath();
      std::vector<char*> argv{const_cast<char*>(path.c_str())};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(path.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(out[1]), ::close(err[1]);
    out_ = out[0], err_ = err[0];
  }
  ~Child() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
    if (err_ >= 0) ::close(err_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  const std::string& out() const { return outText_; }
  const std::string& err() const { return errText_; }

  // Reads standard output until it holds needle after offset from; false
  // when the output ends first.
  bool waitForOutput(const std::string& needle, std::size_t from = 0) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (outText_.find(needle, from) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline || !pump(200)) return false;
    }
    return true;
  }

  // Reads until standard error holds needle.
  bool waitForError(const std::string& needle) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (errText_.find(needle) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline || !pump(200)) return false;
    }
    return true;
  }

  // Reads until standard output holds needle after outFrom, or standard
  // error has grown past errFrom; false when neither happens.
  bool waitForOutputOrError(const std::string& needle, std::size_t outFrom, std::size_t errFrom) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (outText_.find(needle, outFrom) == std::string::npos && errText_.size() <= errFrom) {
      if (std::chrono::steady_clock::now() > deadline || !pump(200)) return false;
    }
    return true;
  }

  // Waits for the exit and gives the exit status (128 + signal when killed).
  int waitExit() {
    while (pump(200)) {
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  int interrupt() {
    ::kill(pid_, SIGINT);
    return waitExit();
  }

 private:
  // Reads what is there from both pipes; false once standard output has ended.
  bool pump(int millis) {
    pollfd ps[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    const int n = ::poll(ps, err_ >= 0 ? 2 : 1, millis);
    if (n < 0 && errno != EINTR) return false;
    char buf[65536];
    if (ps[1].revents && err_ >= 0) {
      const ssize_t k = ::read(err_, buf, sizeof buf);
      if (k > 0)
        errText_.append(buf, static_cast<std::size_t>(k));
      else
        ::close(err_), err_ = -1;
    }
    if (ps[0].revents) {
      const ssize_t k = ::read(out_, buf, sizeof buf);
      if (k <= 0) {
        // Drain standard error as well before reporting the end.
        while (err_ >= 0) {
          const ssize_t e = ::read(err_, buf, sizeof buf);
          if (e > 0)
            errText_.append(buf, static_cast<std::size_t>(e));
          else
            ::close(err_), err_ = -1;
        }
        return false;
      }
      outText_.append(buf, static_cast<std::size_t>(k));
    }
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
  bool exited_ = false;
  std::string outText_, errText_;
};

// The family of the first passive address the resolver gives, the one the
// server listens on.
inline int listenerFamily() {
  addrinfo hints{};
  hints.ai_flags = AI_ADDRCONFIG | AI_PASSIVE;
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (::getaddrinfo(nullptr, "0", &hints, &list) != 0 || !list) return AF_UNSPEC;
  const int f = list->ai_family;
  ::freeaddrinfo(list);
  return f;
}

// A socket bound to the listener's wildcard address; port 0 picks a free port.
inline int boundWildcardSocket(std::uint16_t port) {
  const int family = listenerFamily();
  const int fd = ::socket(family, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket");
  sockaddr_storage ss{};
  socklen_t len;
  if (family == AF_INET6) {
    auto& a = reinterpret_cast<sockaddr_in6&>(ss);
    a.sin6_family = AF_INET6;
    a.sin6_addr = in6addr_any;
    a.sin6_port = htons(port);
    len = sizeof a;
  } else {
    auto& a = reinterpret_cast<sockaddr_in&>(ss);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(port);
    len = sizeof a;
  }
  if (::bind(fd, reinterpret_cast<sockaddr*>(&ss), len) != 0) {
    ::close(fd);
    throw std::runtime_error("bind");
  }
  return fd;
}

inline std::uint16_t boundPort(int fd) {
  sockaddr_storage ss{};
  socklen_t len = sizeof ss;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len);
  return ntohs(ss.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(ss).sin6_port
                                        : reinterpret_cast<sockaddr_in&>(ss).sin_port);
}

// A port that was free a moment ago.
inline std::uint16_t freePort() {
  const int fd = boundWildcardSocket(0);
  const std::uint16_t p = boundPort(fd);
  ::close(fd);
  return p;
}

// Starts of a server on a port that was free a moment ago: another process
// can take the port in between, and the start is then tried on a new one.
inline constexpr int startTries = 5;

// Whether the child ended because its port was taken.
inline bool portWasTaken(Child& child) {
  child.waitExit();
  return child.err().find("Address already in use") != std::string::npos;
}

// The program started with the arguments argsFor gives for a free port,
// once its log shows the first line end after the banner ("Listening on
// port ...", or an error's end); the port is stored in port.
template <class ArgsFor>
std::unique_ptr<Child> startedOnFreePort(std::uint16_t& port, ArgsFor argsFor, rlim_t maxFiles = 0) {
  for (int tries = 1;; ++tries) {
    port = freePort();
    auto child = std::make_unique<Child>(argsFor(port), maxFiles);
    if (child->waitForOutput("...\n") || tries == startTries || !portWasTaken(*child)) return child;
  }
}

// A connected loopback client ("127.0.0.1" or "::1").
class Client {
 public:
  Client(const std::string& host, std::uint16_t port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo* list = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list) != 0)
      throw std::runtime_error("getaddrinfo " + host);
    fd_ = ::socket(list->ai_family, SOCK_STREAM, 0);
    const int rc = ::connect(fd_, list->ai_addr, list->ai_addrlen);
    ::freeaddrinfo(list);
    if (rc != 0) throw std::runtime_error("connect " + host + ": " + std::strerror(errno));
  }
  ~Client() {
    if (fd_ >= 0) ::close(fd_);
  }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  void send(const std::string& s) {
    std::size_t at = 0;
    while (at < s.size()) {
      const ssize_t n = ::send(fd_, s.data() + at, s.size() - at, MSG_NOSIGNAL);
      if (n <= 0) throw std::runtime_error("send");
      at += static_cast<std::size_t>(n);
    }
  }
  void shutdownSending() { ::shutdown(fd_, SHUT_WR); }
  // Closing then resets the connection instead of ending it in order.
  void resetOnClose() {
    linger l{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  }
  void close() {
    ::close(fd_);
    fd_ = -1;
  }
  // Everything the server sends until it closes the connection.
  std::string receiveAll() {
    std::string got;
    char buf[65536];
    for (;;) {
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) return got;
      got.append(buf, static_cast<std::size_t>(n));
    }
  }
  // The client's address as the server's log shows it.
  std::string peerAsServerSees() const {
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&ss), &len);
    char host[INET6_ADDRSTRLEN] = {};
    if (ss.ss_family == AF_INET6) {
      const auto& a = reinterpret_cast<sockaddr_in6&>(ss);
      ::inet_ntop(AF_INET6, &a.sin6_addr, host, sizeof host);
      return "[" + std::string(host) + "]:" + std::to_string(ntohs(a.sin6_port));
    }
    const auto& a = reinterpret_cast<sockaddr_in&>(ss);
    ::inet_ntop(AF_INET, &a.sin_addr, host, sizeof host);
    const std::string port = std::to_string(ntohs(a.sin_port));
    // A dual-stack IPv6 listener sees an IPv4 client as a mapped address.
    if (listenerFamily() == AF_INET6) return "[::ffff:" + std::string(host) + "]:" + port;
    return std::string(host) + ":" + port;
  }

 private:
  int fd_ = -1;
};

}  // namespace zubrell::server::testing
