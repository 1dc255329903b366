/*
 * Compares file names, checks where output can go, and writes files through a stream over POSIX
 * descriptors. Identity is decided first by normalized path, which works for files not yet
 * created, then by device and inode, which finds hard links. OutputFile passes its text to a
 * Buffer that gathers it in memory and stores the errno of the first failure; open() resets that
 * state and close() flushes and reports it.
 */
#include "common/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace korva {

namespace fs = std::filesystem;

namespace {

// The file's device and inode when it exists (following links, as
// std::filesystem::equivalent does).
bool identity_of(const std::string& name, std::pair<dev_t, ino_t>& id) {
  struct stat st {};
  if (name.empty() || ::stat(name.c_str(), &st) != 0) return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

}  // namespace

std::string comparable_path(const std::string& name) {
  // On an error each step falls back to the form it had, so a name always yields something to
  // compare.
  std::error_code ec;
  fs::path absolute = fs::absolute(name, ec);
  if (ec) absolute = fs::path(name);
  fs::path p = fs::weakly_canonical(absolute, ec);
  if (ec) p = absolute;
  p = p.lexically_normal();
  std::string s = p.string();
  // "out/" and "out" are one folder.
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

bool same_file(const std::string& a, const std::string& b) {
  if (comparable_path(a) == comparable_path(b)) return true;
  std::pair<dev_t, ino_t> ia, ib;
  return identity_of(a, ia) && identity_of(b, ib) && ia == ib;
}

long ClaimedFiles::find(const std::string& name) const {
  if (const auto it = by_path_.find(comparable_path(name)); it != by_path_.end()) return it->second;
  std::pair<dev_t, ino_t> id;
  if (identity_of(name, id)) {
    if (const auto it = by_identity_.find(id); it != by_identity_.end()) return it->second;
  }
  return -1;
}

// emplace keeps the first tag when a file is claimed twice. The identity is recorded only if the
// file exists at this moment; one created later is found by its path alone.
void ClaimedFiles::add(const std::string& name, long tag) {
  by_path_.emplace(comparable_path(name), tag);
  std::pair<dev_t, ino_t> id;
  if (identity_of(name, id)) by_identity_.emplace(id, tag);
}

std::string reason_of(int err, const char* fallback) {
  return err != 0 ? std::string(std::strerror(err)) : std::string(fallback);
}

std::string write_text_file(const std::string& name, const std::string& text) {
  OutputFile out;
  if (std::string why = out.open(name); !why.empty()) return why;
  out << text;
  return out.close();
}

std::string unwritable_reason(const std::string& name) {
  std::error_code ec;
  const fs::path path(name);
  if (fs::is_directory(path, ec)) return "it is a directory";
  if (fs::exists(path, ec)) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC);  // neither created nor emptied
    if (fd < 0) return reason_of(errno, "it cannot be opened");
    ::close(fd);
    return {};
  }
  // A bare name such as "out.csv" has no parent path and goes to the current folder.
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  // Making an entry in a folder takes both write and search permission.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return reason_of(errno);
  return {};
}

std::string rename_target(const std::string& name) {
  std::error_code ec;
  const fs::file_status link = fs::symlink_status(name, ec);
  // symlink_status looks at the link itself, so this is true only when the name is wholly unused;
  // a dangling link passes on to the next test.
  if (!fs::exists(link)) return name;
  const fs::file_status target = fs::status(name, ec);
  if (!fs::exists(target)) return name;  // a link to nothing: replaced like a new file
  if (!fs::is_regular_file(target)) return {};
  if (!fs::is_symlink(link)) return name;
  const fs::path resolved = fs::canonical(name, ec);
  return ec ? name : resolved.string();
}

std::string make_folder(const std::string& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return ec.message();
  if (!fs::is_directory(folder, ec)) return "it is not a folder";
  return {};
}

OutputFile::OutputFile() : std::ostream(&buffer_) {}

// The reason is lost here; a caller that needs it calls close() first.
OutputFile::~OutputFile() { close(); }

std::string OutputFile::open(const std::string& name) {
  // A stream can be reused: the earlier file is closed, then its state bits and error are cleared
  // so they don't count against the new one.
  close();
  clear();
  buffer_.error = 0;
  std::error_code ec;
  if (fs::is_directory(name, ec)) {
    setstate(std::ios::badbit);
    return "it is a directory";
  }
  buffer_.fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (buffer_.fd < 0) {
    setstate(std::ios::badbit);
    return reason_of(errno, "it cannot be opened");
  }
  return {};
}

bool OutputFile::is_open() const { return buffer_.fd >= 0; }

std::string OutputFile::close() {
  if (buffer_.fd < 0) return failure();
  if (!buffer_.flush_all()) setstate(std::ios::badbit);
  // A failing close is recorded only if no write failed before, so the first reason stands.
  if (::close(buffer_.fd) != 0 && buffer_.error == 0) {
    buffer_.error = errno != 0 ? errno : EIO;
    setstate(std::ios::badbit);
  }
  buffer_.fd = -1;
  return failure();
}

std::string OutputFile::failure() const {
  if (buffer_.error != 0) return reason_of(buffer_.error);
  return bad() || fail() ? "writing it failed" : "";
}

OutputFile::Buffer::~Buffer() = default;

void OutputFile::Buffer::make_ready() {
  if (ready_) return;
  setp(space_.data(), space_.data() + space_.size());
  ready_ = true;
}

bool OutputFile::Buffer::put(const char* s, std::size_t n) {
  // After a failure nothing more is written, which keeps the first error.
  if (error != 0) return false;
  if (fd < 0) {
    error = EBADF;
    return false;
  }
  while (n > 0) {
    // write may take only part of the block, so the loop goes on from where it stopped, and it
    // retries when a signal interrupts.
    const ssize_t w = ::write(fd, s, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      error = errno != 0 ? errno : EIO;
      return false;
    }
    s += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

bool OutputFile::Buffer::flush_all() {
  make_ready();
  const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
  const bool ok = put(pbase(), n);
  // The buffer is emptied even after a failed write; that text is dropped.
  setp(space_.data(), space_.data() + space_.size());
  return ok;
}

int OutputFile::Buffer::overflow(int c) {
  // The flush also sets up the buffer on first use, so there is room for c afterwards.
  if (!flush_all()) return traits_type::eof();
  if (c != traits_type::eof()) {
    *pptr() = static_cast<char>(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int OutputFile::Buffer::sync() { return flush_all() ? 0 : -1; }

std::streamsize OutputFile::Buffer::xsputn(const char* s, std::streamsize n) {
  make_ready();
  const auto room = static_cast<std::streamsize>(epptr() - pptr());
  if (n <= room) {
    std::memcpy(pptr(), s, static_cast<std::size_t>(n));
    pbump(static_cast<int>(n));
    return n;
  }
  // Older text must go out first to keep the order. A block of 65536 bytes or more then skips the
  // buffer: with 100 bytes waiting, a block of 70000 follows them directly to the file.
  if (!flush_all()) return 0;
  if (n < static_cast<std::streamsize>(space_.size())) {
    std::memcpy(pptr(), s, static_cast<std::size_t>(n));
    pbump(static_cast<int>(n));
    return n;
  }
  return put(s, static_cast<std::size_t>(n)) ? n : 0;
}

}  // namespace korva
