/*
 * Feeds byte streams, made of authentication lines followed by D-Bus messages, through
 * InboundMessages and compares what comes out with what went in. Message and Call build the input,
 * Fed pushes it through in pieces of a chosen size, and Fields parses a resulting message
 * independently of the code under test. Paths of up to 64 KiB must pass untouched, while a method
 * call with a longer one must come out with kOverlongPath in its place and the same total size.
 * Both byte orders are covered, as are several messages in one stream.
 */
#include "atspi/inbound_messages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform::atspi {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A message as D-Bus writes it, in either byte order.
class Message {
 public:
  // Lays down the fixed 16-byte header: four single bytes, then the body length at offset 4, the
  // serial at 8 and the fields' length at 12. The fields follow from offset 16.
  Message(bool little, std::uint8_t type) : little_(little) {
    bytes_ = {static_cast<std::uint8_t>(little ? 'l' : 'B'), type, 0, 1};
    U32(0);  // the body's length, set by Done
    U32(7);  // the serial
    U32(0);  // the fields' length, set by Done
  }
  // Each field starts on a multiple of 8 with its code and a one-letter variant signature, four
  // bytes in all, so the 32-bit length after them is already aligned. A signature ('g') has a
  // one-byte length instead. The closing NUL is not counted in either length.
  Message& Text(std::uint8_t code, char type, const std::string& value) {
    Pad(8);
    bytes_.insert(bytes_.end(), {code, 1, static_cast<std::uint8_t>(type), 0});
    if (type == 'g') {
      bytes_.push_back(static_cast<std::uint8_t>(value.size()));
    } else {
      U32(static_cast<std::uint32_t>(value.size()));
    }
    bytes_.insert(bytes_.end(), value.begin(), value.end());
    bytes_.push_back(0);
    return *this;
  }
  // Must come last, once all fields are in, since both lengths are taken from what has been
  // written by then.
  Bytes Done(const std::string& body) {
    // Measured before the padding, because the fields' length leaves out the gap that aligns the
    // body.
    Write(12, static_cast<std::uint32_t>(bytes_.size() - 16));
    Pad(8);
    Write(4, static_cast<std::uint32_t>(body.size()));
    bytes_.insert(bytes_.end(), body.begin(), body.end());
    return bytes_;
  }

 private:
  void Pad(std::size_t to) {
    while (bytes_.size() % to) bytes_.push_back(0);
  }
  void U32(std::uint32_t value) {
    bytes_.resize(bytes_.size() + 4);
    Write(bytes_.size() - 4, value);
  }
  // Byte i of the value, lowest first, goes to at + i in little order and to at + 3 - i in big, so
  // 7 becomes 07 00 00 00 or 00 00 00 07.
  void Write(std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      bytes_[at + (little_ ? i : 3 - i)] =
          static_cast<std::uint8_t>(value >> (8 * i));
    }
  }

  bool little_;
  Bytes bytes_;
};

// The string fields of a message, by code, read back as a receiver reads
// them; an empty map for one that does not read.
std::map<int, std::string> Fields(const Bytes& m) {
  const bool little = m[0] == 'l';
  const auto u32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      v |= std::uint32_t{m[at + (little ? i : 3 - i)]} << (8 * i);
    }
    return v;
  };
  std::map<int, std::string> fields;
  const std::size_t end = 16 + u32(12);
  for (std::size_t at = 16; at < end;) {
    // Rounds up to the next multiple of 8: 17 becomes 24, and 24 stays.
    at = (at + 7) / 8 * 8;
    const char type = static_cast<char>(m[at + 2]);
    std::size_t length = 0, start = 0;
    if (type == 'g') {
      length = m[at + 4];
      start = at + 5;
    } else {
      length = u32(at + 4);
      start = at + 8;
    }
    // The bound is tested first, so the terminator is read only if it lies within the message.
    if (start + length >= m.size() || m[start + length] != 0) return {};
    fields[m[at]] = std::string(m.begin() + static_cast<long>(start),
                                m.begin() + static_cast<long>(start + length));
    at = start + length + 1;
  }
  return fields;
}

// Type 1 is a method call and 4 a signal. The path is filled up with 'a' to exactly path_length,
// which must be at least the 27 characters of the prefix, or the subtraction wraps around.
Bytes Call(bool little, std::size_t path_length, std::uint8_t type = 1) {
  std::string path = "/org/a11y/atspi/accessible/";
  path += std::string(path_length - path.size(), 'a');
  // The body's size is given as 8 because the literal holds NULs, at which it would otherwise be
  // cut short.
  return Message(little, type)
      .Text(1, 'o', path)
      .Text(2, 's', "org.a11y.atspi.Accessible")
      .Text(3, 's', "GetRole")
      .Text(6, 's', "org.a11y.atspi.Registry")
      .Text(8, 'g', "s")
      .Done(std::string("\x04\0\0\0body", 8));
}

// Fed in pieces of `piece` bytes.
Bytes Fed(const Bytes& in, std::size_t piece) {
  InboundMessages messages;
  Bytes out;
  for (std::size_t at = 0; at < in.size(); at += piece) {
    // The last piece may be shorter: 14 bytes in pieces of 1000 go in as one piece of 14.
    messages.Feed(in.data() + at, std::min(piece, in.size() - at), out);
  }
  return out;
}

// These 14 bytes put the first message at an offset that is no multiple of 8, so its alignment has
// to be counted from its own start, not the stream's.
const Bytes kAuthentication = {'D', 'A', 'T', 'A', '\r', '\n', 'O',
                               'K', ' ', '1', '2', '3',  '\r', '\n'};

Bytes Authenticated(const Bytes& message) {
  Bytes all = kAuthentication;
  all.insert(all.end(), message.begin(), message.end());
  return all;
}

TEST(InboundMessages, PassesWhatSdBusReadsAsItIs) {
  const Bytes cases[] = {
      Authenticated(Call(true, 40)),
      Authenticated(Call(false, 40)),
      Authenticated(Call(true, 64 * 1024)),
      // Signals with any path: no one waits for their answer.
      Authenticated(Call(true, 70000, 4)),
      // Not a message at all: sd-bus fails on it itself.
      Bytes{'O', 'K', ' ', '1', '\r', '\n', 'x', 'y', 'z', 0, 0,
            0,   0,   0,   0,   0,    0,    0,   0,   0,   0, 0},
      // No OK: lines go on.
      Bytes{'R', 'E', 'J', 'E', 'C', 'T', 'E', 'D', '\r', '\n', 'l', 1, '\n'},
  };
  for (const Bytes& in : cases) {
    // Single bytes split every line and length field, while in.size() hands over the whole stream
    // in one call.
    for (const std::size_t piece :
         {std::size_t{1}, std::size_t{7}, std::size_t{1000}, in.size()}) {
      EXPECT_EQ(Fed(in, piece), in) << "in pieces of " << piece;
    }
  }
}

TEST(InboundMessages, ShortensAPathLongerThanSdBusTakesInTheSameBytes) {
  for (const bool little : {true, false}) {
    // The first length is one byte over the longest path that passes unchanged in the test above.
    for (const std::size_t length : {64 * 1024 + 1, 100000}) {
      const Bytes in = Authenticated(Call(little, length));
      const Bytes out = Fed(in, 4096);
      ASSERT_EQ(out.size(), in.size());
      EXPECT_TRUE(std::equal(kAuthentication.begin(), kAuthentication.end(),
                             out.begin()));
      // Cut out from behind the authentication, since Fields expects the header at index 0.
      const Bytes message(out.begin() + kAuthentication.size(), out.end());
      const std::map<int, std::string> fields = Fields(message);
      EXPECT_EQ(fields.at(1), InboundMessages::kOverlongPath);
      EXPECT_EQ(fields.at(2), "org.a11y.atspi.Accessible");
      EXPECT_EQ(fields.at(3), "GetRole");
      EXPECT_EQ(fields.at(6), "org.a11y.atspi.Registry");
      EXPECT_EQ(fields.at(8), "s");
      // The rest of the old path, in a field no receiver reads.
      EXPECT_EQ(fields.at(0xff).find_first_not_of('a'), std::string::npos);
      // The 8 bytes of the body stay at the very end, unaltered.
      EXPECT_TRUE(std::equal(in.end() - 8, in.end(), out.end() - 8));
    }
  }
}

TEST(InboundMessages, ShortensEachOfMessagesThatComeTogether) {
  Bytes in = Authenticated(Call(true, 70000));
  // In the other byte order than the first, so the order has to be read anew for each message.
  const Bytes second = Call(false, 80000);
  in.insert(in.end(), second.begin(), second.end());
  const Bytes out = Fed(in, in.size());
  ASSERT_EQ(out.size(), in.size());
  // Call gives the same bytes for the same arguments, and sizes are kept, so the input's length
  // also marks where the second message starts in the output.
  const std::size_t first_end =
      kAuthentication.size() + Call(true, 70000).size();
  EXPECT_EQ(Fields(Bytes(out.begin() + kAuthentication.size(),
                         out.begin() + static_cast<long>(first_end)))
                .at(1),
            InboundMessages::kOverlongPath);
  EXPECT_EQ(Fields(Bytes(out.begin() + static_cast<long>(first_end), out.end()))
                .at(1),
            InboundMessages::kOverlongPath);
}

}  // namespace
}  // namespace platform::atspi
