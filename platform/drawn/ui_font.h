#pragma once

namespace platform::drawn {

// The desktop's control font, as both Linux widget sets ask fontconfig for
// it, so that a caption looks the same on X11 and on Wayland.
inline constexpr const char* kUiFontFamily = "sans-serif";
inline constexpr double kUiFontPixelSize = 12;

}  // namespace platform::drawn
