#include "trace/TraceReader.h"

#include "base/SystemReason.h"
#include "trace/TraceParser.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace {

// Large enough that a read costs little per line, small enough to be nothing beside the trace.
constexpr std::size_t BlockBytes = 1 << 20;

bool Stopped(const std::atomic<bool> *stop) {
  return stop != nullptr && stop->load(std::memory_order_relaxed);
}

// Owns an open file descriptor.
class TFile {
public:
  explicit TFile(const std::string &path)
      : Descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  TFile(const TFile &) = delete;
  TFile &operator=(const TFile &) = delete;
  ~TFile() {
    if (Descriptor >= 0) ::close(Descriptor);
  }
  bool IsOpen() const { return Descriptor >= 0; }
  // Bytes read, 0 at the end, -1 on an error (errno tells which). A read that a signal interrupts
  // is tried again, unless stop (when given) is true by then.
  ssize_t Read(char *buffer, std::size_t size, const std::atomic<bool> *stop) const {
    ssize_t count = 0;
    do
      count = ::read(Descriptor, buffer, size);
    while (count < 0 && errno == EINTR && !Stopped(stop));
    return count;
  }

private:
  int Descriptor;
};

// The file through the parser, block by block, until stop (when given) is true; bytesRead (when
// given) counts the bytes read.
TTraceResult ReadThrough(TTraceParser &parser, const std::string &path,
                         const std::atomic<bool> *stop = nullptr,
                         std::atomic<std::int64_t> *bytesRead = nullptr) {
  const TFile file(path);
  if (!file.IsOpen()) {
    parser.FailFile(TTraceFault::CannotOpen, SystemReason(errno));
    return parser.Finish();
  }
  const auto buffer = std::make_unique_for_overwrite<char[]>(BlockBytes);
  for (;;) {
    const ssize_t count = file.Read(buffer.get(), BlockBytes, stop);
    if (Stopped(stop)) {
      parser.FailFile(TTraceFault::ReadFailed, "branje je prekinjeno");
      break;
    }
    if (count < 0) {
      parser.FailFile(TTraceFault::ReadFailed, SystemReason(errno));
      break;
    }
    if (bytesRead != nullptr) bytesRead->fetch_add(count, std::memory_order_relaxed);
    if (count == 0 || !parser.Feed({buffer.get(), static_cast<std::size_t>(count)})) break;
  }
  return parser.Finish();
}

} // namespace

TTraceResult ReadTraceFile(const std::string &path, const TTraceOptions &options) {
  TTraceParser parser(path, options);
  return ReadThrough(parser, path);
}

TTraceResult ReadTraceFile(const std::string &path, const TTraceOptions &options,
                           std::atomic<std::int64_t> &bytesRead) {
  TTraceParser parser(path, options);
  return ReadThrough(parser, path, nullptr, &bytesRead);
}

TTraceResult ReadTraceFile(const std::string &path, const TTraceOptions &options, TTraceFeed &feed,
                           const std::atomic<bool> *stop) {
  TTraceParser parser(path, options, &feed);
  return ReadThrough(parser, path, stop);
}

TTraceResult ReadTraceText(std::string_view text, const std::string &name,
                           const TTraceOptions &options) {
  TTraceParser parser(name, options);
  parser.Feed(text);
  return parser.Finish();
}
