// The mouse driver: reset, the show/hide counter, status as a poll of the back end, and the same
// functions through INT 33h.
#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/internal/host_input.h"
#include "platform/interrupts.h"
#include "support/fake_backend.h"

// The pointer is first moved off centre and shown, so the reset has to undo both. The 9 in buttons
// proves that the status call writes its result. 320, 240 is the middle of the 640x480 screen.
TEST(MouseDriver, ResetHidesAndCentres) {
  FakeBackend backend;
  HostMouse(5, 6, 0);
  MouseDriverShow();
  EXPECT_EQ(MouseDriverReset(), 0xFFFF);
  EXPECT_FALSE(MousePointerVisible());
  uint16_t buttons = 9, x = 0, y = 0;
  MouseDriverStatus(buttons, x, y);
  EXPECT_EQ(buttons, 0);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 240);
}

// The counter after the second show runs 0, -1, -2, -1, 0. Had that show counted up to 1, the
// single show after two hides would already make the pointer visible.
TEST(MouseDriver, ShowStopsAtZeroAndHidesAreCounted) {
  MouseDriverReset();
  MouseDriverShow();
  EXPECT_TRUE(MousePointerVisible());
  MouseDriverShow();  // already 0: stays 0
  EXPECT_TRUE(MousePointerVisible());
  MouseDriverHide();
  MouseDriverHide();
  MouseDriverShow();
  EXPECT_FALSE(MousePointerVisible());
  MouseDriverShow();
  EXPECT_TRUE(MousePointerVisible());
}

TEST(MouseDriver, StatusPollsThenReadsTheHostState) {
  FakeBackend backend;
  MouseDriverReset();
  // The mouse moves only inside the poll, so a status read before polling would miss it. 700 and
  // -3 are clamped to 639 and 0.
  backend.on_poll = [] { HostMouse(700, -3, 2); };
  uint16_t buttons = 0, x = 0, y = 0;
  MouseDriverStatus(buttons, x, y);
  EXPECT_EQ(backend.Polls(PollKind::kMouse), 1);
  EXPECT_EQ(buttons, 2);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 0);
  // The fake's destructor restores only the back end, so the mouse state is put back by hand.
  HostMouse(0, 0, 0);
}

TEST(MouseDriver, ThroughInterrupt33) {
  FakeBackend backend;
  InterruptRegs in, out;
  in.ax = 0;
  CallInterrupt(0x33, in, out);
  EXPECT_EQ(out.ax, 0xFFFF);
  EXPECT_EQ(out.flags & 1, 0);
  in.ax = 1;
  CallInterrupt(0x33, in, out);
  EXPECT_TRUE(MousePointerVisible());
  in.ax = 2;
  CallInterrupt(0x33, in, out);
  EXPECT_FALSE(MousePointerVisible());
  HostMouse(12, 34, 1);
  in.ax = 3;
  CallInterrupt(0x33, in, out);
  EXPECT_EQ(out.bx, 1);
  EXPECT_EQ(out.cx, 12);
  EXPECT_EQ(out.dx, 34);
  HostMouse(0, 0, 0);
}
