// The demo's resources.
#pragma once

namespace uidemo {

// Holds the class names, string ids and registration call that the demo's resources share.
inline constexpr const char* DEMO_CLASS = "uiDemoWClass";
inline constexpr const char* BAR_CLASS = "uiDemoBar";

enum : unsigned { STR_READY = 1000, STR_ASK = 1001, STR_ABOUT = 1002 };

void registerResources();

}  // namespace uidemo
