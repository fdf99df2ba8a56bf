#pragma once

#include <cstdint>

namespace platform::drawn {

// Keysyms, which X and xkbcommon number alike.
inline constexpr std::uint32_t kKeyReturn = 0xFF0D;
inline constexpr std::uint32_t kKeyPadEnter = 0xFF8D;
inline constexpr std::uint32_t kKeySpace = 0x0020;
inline constexpr std::uint32_t kKeyEscape = 0xFF1B;

// A control of ours that takes the keyboard focus of its top-level.
class FocusTarget {
 public:
  virtual void ShowFocus(bool focused) = 0;
  // A key that reached the top-level while this has the focus.
  virtual void Key(std::uint32_t keysym, bool pressed) = 0;
  // The top-level lost the keyboard: keys held now will not come up here.
  virtual void ReleaseKeys() = 0;

 protected:
  ~FocusTarget() = default;
};

// Which control of a top-level has its keyboard focus. The keys that reach
// the top-level go to that control.
class KeyFocus {
 public:
  void Set(FocusTarget& target);
  // A control going away gives the focus up.
  void Forget(const FocusTarget& target);
  void Route(std::uint32_t keysym, bool pressed);
  void Lost();

 private:
  FocusTarget* focused_ = nullptr;
};

}  // namespace platform::drawn
