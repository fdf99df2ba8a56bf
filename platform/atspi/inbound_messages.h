#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::atspi {

// What comes from the bus daemon, made fit for sd-bus: the authentication's
// lines as they are, then each message as it is but a method call whose
// object path is longer than sd-bus takes (64 KiB), which it would drop
// unanswered, its caller waiting out its whole timeout. That call's path
// becomes kOverlongPath, answered as no object, in the same bytes: what
// was the path's tail is a header field of a kind no receiver reads.
class InboundMessages {
 public:
  static constexpr std::string_view kOverlongPath = "/org/a11y/atspi/overlong";

  // Takes bytes as they come, in any pieces; adds to `out` what is ready
  // for sd-bus to read.
  void Feed(const std::uint8_t* data, std::size_t size,
            std::vector<std::uint8_t>& out);

 private:
  enum class Part { kAuthentication, kHeader, kBody, kAsItIs };

  void FeedAuthentication(const std::uint8_t*& data, std::size_t& size,
                          std::vector<std::uint8_t>& out);
  void FeedHeader(const std::uint8_t*& data, std::size_t& size,
                  std::vector<std::uint8_t>& out);

  Part part_ = Part::kAuthentication;
  // The line or the header read so far.
  std::vector<std::uint8_t> held_;
  std::uint64_t body_left_ = 0;
};

}  // namespace platform::atspi
