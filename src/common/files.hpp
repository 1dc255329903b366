#pragma once
// Files as every layer names and writes them: one rule for "the same file",
// a text written whole with the reason of a failure, a check that a file can
// be written that neither creates nor changes it, and an output stream that
// keeps the reason of its first failed write.

#include <sys/types.h>

#include <map>
#include <ostream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

namespace korva {

// The absolute, normal form of a name with the symbolic links of its
// existing part resolved (no trailing slash), for comparing names.
std::string comparable_path(const std::string& name);

// Two names are one file when their comparable paths are equal, or when both
// exist and are the same file (a hard link, a link to it).
bool same_file(const std::string& a, const std::string& b);

// Names claimed one after another, each found again by the rule of
// same_file in logarithmic time (a series claims tens of thousands).
class ClaimedFiles {
 public:
  // The tag of a claimed name that is the same file as `name`, or -1.
  long find(const std::string& name) const;
  // Claims the name with a tag of the caller's (an index into its list).
  void add(const std::string& name, long tag);

 private:
  std::map<std::string, long> by_path_;
  std::map<std::pair<dev_t, ino_t>, long> by_identity_;
};

// strerror(err), or `fallback` when err is 0.
std::string reason_of(int err, const char* fallback = "it cannot be written");

// Writes the text to the file, created or emptied. Returns "" or the reason
// of the failure ("it is a directory", or the system's, e.g. "No space left
// on device").
std::string write_text_file(const std::string& name, const std::string& text);

// Why the file cannot be written, found without creating or changing it:
// an existing file must open for writing, a new one needs a folder that
// takes files. Empty when it can.
std::string unwritable_reason(const std::string& name);

// Where a file written whole under a temporary name and then renamed is to
// go: the file a symbolic link names (a rename over the link would replace
// the link), else the name itself. Empty for an existing name that is no
// regular file (a device or a pipe such as /dev/stdout, a folder), which
// is written directly, never replaced.
std::string rename_target(const std::string& name);

// Makes the folder and those above it; returns "" or the reason.
std::string make_folder(const std::string& folder);

// A file written through a stream that remembers the reason of the first
// write that failed (the standard file streams keep only that one failed).
class OutputFile : public std::ostream {
 public:
  OutputFile();
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates or empties the file. Returns "" or the reason.
  std::string open(const std::string& name);
  bool is_open() const;
  // Writes out what is buffered and closes the file. Returns "" or the
  // reason of the first failure since it was opened.
  std::string close();
  // The reason of the first failure so far, or "".
  std::string failure() const;

 private:
  class Buffer : public std::streambuf {
   public:
    ~Buffer() override;
    int fd = -1;
    int error = 0;
    bool flush_all();

   protected:
    int overflow(int c) override;
    int sync() override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

   private:
    bool put(const char* s, std::size_t n);
    std::vector<char> space_ = std::vector<char>(1 << 16);
    bool ready_ = false;
    void make_ready();
  };
  Buffer buffer_;
};

}  // namespace korva
