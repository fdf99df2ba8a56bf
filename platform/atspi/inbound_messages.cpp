#include "atspi/inbound_messages.h"

#include <algorithm>

namespace platform::atspi {
namespace {

// A message: its fixed part (byte order, type, flags, version, the body's
// length, the serial, the header fields' length), the fields, each on 8,
// then the body on 8.
constexpr std::size_t kFixedPart = 16;
constexpr std::uint8_t kMethodCall = 1;
constexpr std::uint8_t kPathField = 1;
// sd-bus's limit on an object path, and D-Bus's on an array.
constexpr std::uint64_t kLongestPath = 64 * 1024;
constexpr std::uint64_t kLongestArray = 64 * 1024 * 1024;
// A field of a kind no receiver knows, and so skips.
constexpr std::uint8_t kIgnoredField = 0xff;
// An authentication line longer than this is no authentication.
constexpr std::size_t kLongestLine = 16 * 1024;

std::size_t Align(std::size_t at, std::size_t to) {
  return (at + to - 1) / to * to;
}

// The message's byte order.
struct Order {
  bool little;
  std::uint32_t Read(const std::vector<std::uint8_t>& b, std::size_t at) const {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      value |= std::uint32_t{b[at + (little ? i : 3 - i)]} << (8 * i);
    }
    return value;
  }
  void Write(std::vector<std::uint8_t>& b, std::size_t at,
             std::size_t value) const {
    for (int i = 0; i < 4; ++i) {
      b[at + (little ? i : 3 - i)] =
          static_cast<std::uint8_t>(value >> (8 * i));
    }
  }
};

// The path field at `field` becomes the short path, and a field of the
// ignored kind whose string is the rest of the old path, up to its NUL:
// the fields' length stays as it was.
void ShortenPath(std::vector<std::uint8_t>& header, std::size_t field,
                 std::size_t length, const Order& order) {
  const std::size_t old_nul = field + 8 + length;
  const std::string_view path = InboundMessages::kOverlongPath;
  order.Write(header, field + 4, path.size());
  std::copy(path.begin(), path.end(), header.begin() + field + 8);
  const std::size_t nul = field + 8 + path.size();
  const std::size_t filler = Align(nul + 1, 8);
  std::fill(header.begin() + nul, header.begin() + filler, 0);
  header[filler] = kIgnoredField;
  header[filler + 1] = 1;  // its signature: "s"
  header[filler + 2] = 's';
  header[filler + 3] = 0;
  order.Write(header, filler + 4, old_nul - (filler + 8));
}

// Looks through a whole header for an overlong path; a field it cannot
// read ends the search, and sd-bus says what is wrong with it.
void ShortenOverlongPath(std::vector<std::uint8_t>& header) {
  const Order order{header[0] == 'l'};
  if (header[1] != kMethodCall) return;
  const std::size_t end = kFixedPart + order.Read(header, 12);
  for (std::size_t at = kFixedPart;;) {
    at = Align(at, 8);
    // The code, a signature of one type and its NUL.
    if (at + 4 > end || header[at + 1] != 1 || header[at + 3] != 0) return;
    const std::uint8_t code = header[at];
    const char type = static_cast<char>(header[at + 2]);
    std::size_t value = at + 4;
    switch (type) {
      case 'o':
      case 's': {
        value = Align(value, 4);
        if (value + 4 > end) return;
        const std::uint64_t length = order.Read(header, value);
        if (value + 4 + length + 1 > end) return;
        if (code == kPathField && type == 'o' && length > kLongestPath) {
          ShortenPath(header, at, static_cast<std::size_t>(length), order);
          return;
        }
        at = value + 4 + static_cast<std::size_t>(length) + 1;
        break;
      }
      case 'g':
        if (value >= end) return;
        at = value + 1 + header[value] + 1;
        break;
      case 'u':
      case 'i':
      case 'b':
        at = Align(value, 4) + 4;
        break;
      case 'y':
        at = value + 1;
        break;
      default:
        return;
    }
  }
}

}  // namespace

void InboundMessages::Feed(const std::uint8_t* data, std::size_t size,
                           std::vector<std::uint8_t>& out) {
  while (size > 0) {
    switch (part_) {
      case Part::kAuthentication:
        FeedAuthentication(data, size, out);
        break;
      case Part::kHeader:
        FeedHeader(data, size, out);
        break;
      case Part::kBody: {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(size, body_left_));
        out.insert(out.end(), data, data + n);
        data += n;
        size -= n;
        body_left_ -= n;
        if (body_left_ == 0) part_ = Part::kHeader;
        break;
      }
      case Part::kAsItIs:
        out.insert(out.end(), data, data + size);
        return;
    }
  }
}

void InboundMessages::FeedAuthentication(const std::uint8_t*& data,
                                         std::size_t& size,
                                         std::vector<std::uint8_t>& out) {
  // Up to its newline, and no further than a line may be.
  const std::size_t room = kLongestLine - held_.size();
  const std::uint8_t* end = data + std::min(size, room);
  const std::uint8_t* newline = std::find(data, end, '\n');
  const std::size_t n = static_cast<std::size_t>(
      newline == end ? end - data : newline - data + 1);
  held_.insert(held_.end(), data, data + n);
  data += n;
  size -= n;
  if (held_.back() != '\n') {
    if (held_.size() == kLongestLine) {
      out.insert(out.end(), held_.begin(), held_.end());
      held_.clear();
      part_ = Part::kAsItIs;
    }
    return;
  }
  // The server's OK ends its part: the messages come next.
  const bool ok = held_.size() >= 3 && held_[0] == 'O' && held_[1] == 'K' &&
                  held_[2] == ' ';
  out.insert(out.end(), held_.begin(), held_.end());
  held_.clear();
  if (ok) part_ = Part::kHeader;
}

void InboundMessages::FeedHeader(const std::uint8_t*& data, std::size_t& size,
                                 std::vector<std::uint8_t>& out) {
  const auto take = [&](std::size_t need) {
    const std::size_t n = std::min(size, need - held_.size());
    held_.insert(held_.end(), data, data + n);
    data += n;
    size -= n;
    return held_.size() == need;
  };
  if (held_.size() < kFixedPart) {
    if (!take(kFixedPart)) return;
    // Not a message sd-bus can read: it fails on it as it comes.
    if ((held_[0] != 'l' && held_[0] != 'B') ||
        Order{held_[0] == 'l'}.Read(held_, 12) > kLongestArray) {
      out.insert(out.end(), held_.begin(), held_.end());
      held_.clear();
      part_ = Part::kAsItIs;
      return;
    }
  }
  const Order order{held_[0] == 'l'};
  if (!take(Align(kFixedPart + order.Read(held_, 12), 8))) return;
  ShortenOverlongPath(held_);
  out.insert(out.end(), held_.begin(), held_.end());
  body_left_ = order.Read(held_, 4);
  held_.clear();
  part_ = body_left_ ? Part::kBody : Part::kHeader;
}

}  // namespace platform::atspi
