// The driver's own main: it refuses to start without the test desktop that
// scripts/wine-env sets up. Without a display Wine runs the dialog with no
// window at all, and every case would wait for one until its timeout.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string Variable(const char* name) {
  char value[MAX_PATH] = {};
  const DWORD length = ::GetEnvironmentVariableA(name, value, sizeof value);
  return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

bool UnderWine() {
  return ::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (UnderWine() && (Variable("DISPLAY").empty() || Variable("WINEPREFIX").empty())) {
    std::fputs(
        "settings_dialog_driver: no test desktop (DISPLAY and WINEPREFIX must both be set).\n"
        "Run it through scripts/test, or source scripts/wine-env and call wine_env_start "
        "first.\n",
        stderr);
    return 1;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
