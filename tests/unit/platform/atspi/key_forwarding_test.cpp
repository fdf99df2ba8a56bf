#include "atspi/key_forwarding.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <systemd/sd-bus.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::atspi {
namespace {

struct BusCloser {
  void operator()(sd_bus* bus) const { sd_bus_close_unref(bus); }
};
using Bus = std::unique_ptr<sd_bus, BusCloser>;

// A registry on the other end of a socket pair, which the forwarding asks
// as it would the desktop's: it writes down each key it is asked about,
// and answers at once, taking those whose text is in `taken`, or holds the
// answers back until told; hung, it reads nothing at all.
class FakeRegistry {
 public:
  FakeRegistry() {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0,
                   fds) < 0) {
      throw std::runtime_error("socketpair failed");
    }
    sd_bus* server = nullptr;
    sd_bus* client = nullptr;
    sd_id128_t id{};
    sd_id128_randomize(&id);
    if (sd_bus_new(&server) < 0 || sd_bus_new(&client) < 0) {
      throw std::runtime_error("sd_bus_new failed");
    }
    server_.reset(server);
    client_.reset(client);
    if (sd_bus_set_fd(server, fds[0], fds[0]) < 0 ||
        sd_bus_set_server(server, 1, id) < 0 ||
        sd_bus_set_anonymous(server, 1) < 0 ||
        sd_bus_add_object_vtable(
            server, nullptr, "/org/a11y/atspi/registry/deviceeventcontroller",
            "org.a11y.atspi.DeviceEventController", kTable, this) < 0 ||
        sd_bus_start(server) < 0 || sd_bus_set_fd(client, fds[1], fds[1]) < 0 ||
        sd_bus_set_anonymous(client, 1) < 0 || sd_bus_start(client) < 0) {
      throw std::runtime_error("the private bus did not start");
    }
    // Through with authenticating, as a bus is once a registry has the
    // application.
    if (!TurnUntil(nullptr, [&] { return sd_bus_is_ready(client) > 0; })) {
      throw std::runtime_error("the private bus never got ready");
    }
  }
  ~FakeRegistry() {
    for (sd_bus_message* call : held_) sd_bus_message_unref(call);
  }

  sd_bus* bus() const { return client_.get(); }

  // Each key asked about: press or release, keysym, keycode, modifiers,
  // time, text and whether it is text.
  std::vector<std::string> asked;
  std::set<std::string> taken;
  bool hold = false;
  bool hung = false;

  // Answers the oldest call held back.
  void AnswerHeld() {
    sd_bus_message* call = held_.front();
    held_.erase(held_.begin());
    Answer(call);
    sd_bus_message_unref(call);
  }
  std::size_t Held() const { return held_.size(); }

  // Both ends handle what they have, then the forwarding hands on what is
  // ready, as the event loop does once the bus is done; with no forwarding
  // given, nothing is handed on.
  void Turn(KeyForwarding* keys) {
    while (!hung && sd_bus_process(server_.get(), nullptr) > 0) {
    }
    while (sd_bus_process(client_.get(), nullptr) > 0) {
    }
    if (keys) keys->DeliverReady();
  }
  // Turns until `done`; false when it does not come in 30 s.
  bool TurnUntil(KeyForwarding* keys, const std::function<bool()>& done) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      Turn(keys);
      if (done()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd fds[] = {{sd_bus_get_fd(server_.get()), POLLIN, 0},
                      {sd_bus_get_fd(client_.get()), POLLIN, 0}};
      poll(fds, 2, 10);
    }
  }

 private:
  static int OnNotify(sd_bus_message* call, void* data, sd_bus_error*) {
    auto& self = *static_cast<FakeRegistry*>(data);
    std::uint32_t type = 0;
    std::int32_t keysym = 0, time = 0;
    std::int16_t keycode = 0, modifiers = 0;
    const char* text = nullptr;
    int is_text = 0;
    const int r =
        sd_bus_message_read(call, "(uinnisb)", &type, &keysym, &keycode,
                            &modifiers, &time, &text, &is_text);
    if (r < 0) return r;
    self.asked.push_back(
        std::string(type == 0 ? "press " : "release ") +
        std::to_string(keysym) + " " + std::to_string(keycode) + " " +
        std::to_string(modifiers) + " " + std::to_string(time) + " '" + text +
        "' " + (is_text ? "text" : "other"));
    self.texts_.push_back(text);
    if (self.hold) {
      self.held_.push_back(sd_bus_message_ref(call));
      return 1;
    }
    return self.Answer(call);
  }
  int Answer(sd_bus_message* call) {
    const std::string text = texts_.front();
    texts_.erase(texts_.begin());
    return sd_bus_reply_method_return(call, "b", taken.contains(text));
  }

  static constexpr sd_bus_vtable kTable[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("NotifyListenersSync", "(uinnisb)", "b", OnNotify, 0),
      SD_BUS_VTABLE_END};

  Bus server_, client_;
  std::vector<sd_bus_message*> held_;
  std::vector<std::string> texts_;  // of the calls not answered yet
};

KeyEvent Press(std::uint32_t keysym, std::uint16_t modifiers = 0) {
  return {true, keysym, 38, modifiers, 1000};
}

class KeyForwardingTest : public testing::Test {
 protected:
  // Forwards a key for `window` that says its name when handed on.
  void Forward(const std::string& name, std::uint32_t keysym,
               const void* window = nullptr) {
    keys_.Forward(registry_.bus(), window, Press(keysym),
                  [this, name] { delivered_.push_back(name); });
  }
  bool TurnUntilDelivered(std::size_t count) {
    return registry_.TurnUntil(&keys_,
                               [&] { return delivered_.size() >= count; });
  }

  FakeRegistry registry_;
  KeyForwarding keys_;
  std::vector<std::string> delivered_;
};

TEST_F(KeyForwardingTest, TellsTheRegistryWhatEachKeyTypesAsToolkitsDo) {
  struct Case {
    KeyEvent key;
    const char* asked;
  };
  const Case cases[] = {
      {Press(XKB_KEY_a), "press 97 38 0 1000 'a' text"},
      {Press(XKB_KEY_A, 1), "press 65 38 1 1000 'A' text"},
      // Control changes nothing of the text.
      {Press(XKB_KEY_b, 4), "press 98 38 4 1000 'b' text"},
      {{false, XKB_KEY_Tab, 23, 0, 77}, "release 65289 23 0 77 'Tab' text"},
      // Spaces and keys that type nothing go by name.
      {Press(XKB_KEY_space), "press 32 38 0 1000 'space' text"},
      {Press(XKB_KEY_nobreakspace), "press 160 38 0 1000 'nobreakspace' text"},
      {Press(XKB_KEY_Shift_L), "press 65505 38 0 1000 'Shift_L' text"},
      {Press(XKB_KEY_KP_Enter), "press 65421 38 0 1000 'KP_Enter' text"},
      // Beyond Latin-1, by the keysym's character.
      {Press(XKB_KEY_EuroSign), "press 8364 38 0 1000 '€' text"},
      {Press(XKB_KEY_Cyrillic_io), "press 1699 38 0 1000 'ё' text"},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    keys_.Forward(registry_.bus(), nullptr, c.key, [] {});
    expected.push_back(c.asked);
  }
  ASSERT_TRUE(registry_.TurnUntil(
      &keys_, [&] { return registry_.asked.size() == expected.size(); }));
  EXPECT_EQ(registry_.asked, expected);
}

TEST_F(KeyForwardingTest, HandsOnTheKeysInOrderButThoseTaken) {
  registry_.taken = {"b"};
  Forward("a", XKB_KEY_a);
  Forward("b", XKB_KEY_b);
  Forward("c", XKB_KEY_c);
  ASSERT_TRUE(TurnUntilDelivered(2));
  registry_.Turn(&keys_);
  EXPECT_EQ(delivered_, (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(registry_.asked.size(), 3u);
}

TEST_F(KeyForwardingTest, AsksOneKeyAtATimeAndHoldsTheRestBackUntilAnswered) {
  registry_.hold = true;
  Forward("a", XKB_KEY_a);
  Forward("b", XKB_KEY_b);
  // Not a key: what runs after the keys before it.
  keys_.Forward(registry_.bus(), nullptr, std::nullopt,
                [this] { delivered_.push_back("after b"); });
  Forward("c", XKB_KEY_c);
  ASSERT_TRUE(
      registry_.TurnUntil(&keys_, [&] { return registry_.Held() == 1; }));
  EXPECT_TRUE(delivered_.empty());
  for (std::size_t asked = 1; asked <= 3; ++asked) {
    EXPECT_EQ(registry_.asked.size(), asked);
    registry_.AnswerHeld();
    ASSERT_TRUE(registry_.TurnUntil(&keys_, [&] {
      return registry_.Held() == 1 || registry_.asked.size() == 3;
    }));
  }
  ASSERT_TRUE(TurnUntilDelivered(4));
  EXPECT_EQ(delivered_, (std::vector<std::string>{"a", "b", "after b", "c"}));
}

TEST_F(KeyForwardingTest, GoesAtOnceWithoutARegistry) {
  keys_.Forward(nullptr, nullptr, Press(XKB_KEY_a),
                [this] { delivered_.push_back("a"); });
  keys_.Forward(nullptr, nullptr, std::nullopt,
                [this] { delivered_.push_back("after"); });
  EXPECT_EQ(delivered_, (std::vector<std::string>{"a", "after"}));
}

TEST_F(KeyForwardingTest, HoldsAKeyUpOnceWhenTheRegistryHangsThenAsksAgain) {
  registry_.hung = true;
  const auto start = std::chrono::steady_clock::now();
  Forward("a", XKB_KEY_a);
  Forward("b", XKB_KEY_b);
  ASSERT_TRUE(TurnUntilDelivered(2));
  EXPECT_GE(std::chrono::steady_clock::now() - start,
            std::chrono::microseconds(KeyForwarding::kAnswerTime));
  // While it is hung, at once, unasked.
  Forward("c", XKB_KEY_c);
  EXPECT_EQ(delivered_, (std::vector<std::string>{"a", "b", "c"}));
  // It answers the ping once it reads again, and is asked again.
  registry_.hung = false;
  registry_.Turn(&keys_);
  registry_.Turn(&keys_);
  registry_.taken = {"d"};
  Forward("d", XKB_KEY_d);
  ASSERT_TRUE(
      registry_.TurnUntil(&keys_, [&] { return registry_.asked.size() == 2; }));
  registry_.Turn(&keys_);
  EXPECT_EQ(delivered_, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_NE(registry_.asked[1].find("'d'"), std::string::npos);
}

TEST_F(KeyForwardingTest, DropsTheKeysOfAWindowThatWent) {
  registry_.hold = true;
  int gone = 0, staying = 0;
  Forward("gone", XKB_KEY_a, &gone);
  Forward("staying", XKB_KEY_b, &staying);
  Forward("gone too", XKB_KEY_c, &gone);
  keys_.Forget(&gone);
  ASSERT_TRUE(
      registry_.TurnUntil(&keys_, [&] { return registry_.Held() == 1; }));
  registry_.hold = false;
  registry_.AnswerHeld();
  ASSERT_TRUE(TurnUntilDelivered(1));
  registry_.Turn(&keys_);
  EXPECT_EQ(delivered_, (std::vector<std::string>{"staying"}));
  // The one asked keeps its turn; the one after it is never asked.
  EXPECT_EQ(registry_.asked.size(), 2u);
}

TEST_F(KeyForwardingTest, HandsOnTheWaitingKeysWhenTheRegistryGoes) {
  registry_.hold = true;
  Forward("a", XKB_KEY_a);
  Forward("b", XKB_KEY_b);
  ASSERT_TRUE(
      registry_.TurnUntil(&keys_, [&] { return registry_.Held() == 1; }));
  keys_.Detached();
  EXPECT_TRUE(keys_.Ready());
  keys_.DeliverReady();
  EXPECT_EQ(delivered_, (std::vector<std::string>{"a", "b"}));
}

TEST_F(KeyForwardingTest, KeepsTheKeysBehindOneWhoseHandlerThrows) {
  keys_.Forward(registry_.bus(), nullptr, Press(XKB_KEY_a),
                [] { throw std::runtime_error("handler failed"); });
  Forward("b", XKB_KEY_b);
  ASSERT_TRUE(registry_.TurnUntil(nullptr, [&] { return keys_.Ready(); }));
  EXPECT_THROW(keys_.DeliverReady(), std::runtime_error);
  ASSERT_TRUE(TurnUntilDelivered(1));
  EXPECT_EQ(delivered_, (std::vector<std::string>{"b"}));
}

TEST_F(KeyForwardingTest, HandsOnTheNextKeysFromAHandlersOwnLoop) {
  // A handler that runs an event loop of its own, as a modal box does.
  keys_.Forward(registry_.bus(), nullptr, Press(XKB_KEY_a), [this] {
    delivered_.push_back("a begins");
    TurnUntilDelivered(2);
    delivered_.push_back("a ends");
  });
  Forward("b", XKB_KEY_b);
  ASSERT_TRUE(TurnUntilDelivered(3));
  EXPECT_EQ(delivered_, (std::vector<std::string>{"a begins", "b", "a ends"}));
}

}  // namespace
}  // namespace platform::atspi
