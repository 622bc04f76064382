// The application's message loop on Windows, with real windows. Each case
// arms a thread timer that ends a loop running too long, so a fault fails
// the case instead of hanging it.
#include <windows.h>

#include <gtest/gtest.h>

#include "application/Application.h"

namespace {

constexpr UINT kMarker = WM_APP + 7;
bool timedOut = false;

void CALLBACK EndLoopTooLong(HWND, UINT, UINT_PTR, DWORD) {
  timedOut = true;
  ::PostQuitMessage(0);
}

class MessageLoopTest : public testing::Test {
 protected:
  void SetUp() override {
    timedOut = false;
    timer_ = ::SetTimer(nullptr, 0, 10000, EndLoopTooLong);
    ASSERT_NE(timer_, 0u);
  }
  void TearDown() override {
    ::KillTimer(nullptr, timer_);
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  UINT_PTR timer_ = 0;
};

TEST_F(MessageLoopTest, WithoutMainWindowReturnsAtOnceAndLeavesTheQueue) {
  application::Application application;
  application.Initialize();
  // A loop that ran would take the marker, then stop at the quit message.
  ASSERT_TRUE(::PostThreadMessageA(::GetCurrentThreadId(), kMarker, 0, 0));
  ::PostQuitMessage(0);
  application.Run();
  MSG message;
  EXPECT_TRUE(::PeekMessageA(&message, nullptr, kMarker, kMarker, PM_REMOVE));
  EXPECT_EQ(application.MainWindow(), nullptr);
}

TEST_F(MessageLoopTest, EndsWhenTheMainWindowIsClosed) {
  application::Application application;
  application.Initialize();
  HWND main = ::CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                nullptr, ::GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(main, nullptr);
  application.SetMainWindow(main);
  // Closed from inside the loop, as a user's click on the close box would.
  ASSERT_TRUE(::PostMessageA(main, WM_CLOSE, 0, 0));
  application.Run();
  EXPECT_FALSE(timedOut);
  EXPECT_FALSE(::IsWindow(main));
}

}  // namespace
