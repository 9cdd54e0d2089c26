// What the link takes for a live line and for a measured flow. A line is
// alive while valid sample frames arrive, not while bytes do: bytes that
// hold no frame end the run after two seconds as the line's fault, with
// what came. A flow at an end of the sensor's range is no measured flow: it
// ends the run, and neither it nor what follows is handed on.

#include "platform/portkit/tests/LinkTestFixture.h"

#include "common/MeasureMode.h"
#include "platform/portkit/LinkSteps.h"
#include "platform/portkit/LinkTexts.h"

#include <string>

using namespace InstrumentProtocol;

namespace {

// The bytes of a line that brings no valid frame for 2 s: the instrument's
// 10-ms periods, each bringing `chunk(period)`, until the watchdog's tick at
// 2.25 s (the first of its 250-ms ticks more than 2 s after the start).
// Each case's byte and rejection counts are counted by hand:
// - every sample frame cut in half: a frame of the flow alone is 11 bytes
//   (2 start bytes, type, length, sequence, status, mask, a 16-bit value,
//   2 CRC bytes), so 5 bytes a period, "A5 5A 01 05 seq". A candidate is
//   checked once its 11 bytes are in, and fails its CRC: all but the last
//   two of the 225 halves are rejected, 223.
// - noise with false frame starts: "A5 5A 01 FF 13" a period, each start
//   naming a payload of 255 bytes (at most 32 are allowed), so each of the
//   225 is rejected as soon as its length byte is in.
// - noise without a frame start (no A5 among the bytes): nothing is taken
//   for a frame, none is rejected, and the message says that no frame was
//   found rather than that 0 of them failed.
TEST_F(LinkTest, BytesWithoutAValidFrameAreTheLinesFaultAfterTwoSeconds) {
  struct Case {
    const char* what;
    std::function<TBytes(int)> chunk;
    int bytes;
    int rejected;
  };
  const Case cases[] = {
      {"every frame cut in half",
       [](int period) {
         const TBytes frame = FlowFrame(static_cast<std::uint8_t>(period), -400);
         return TBytes(frame.begin(), frame.begin() + 5);
       },
       225 * 5, 223},
      {"noise with false frame starts", [](int) { return TBytes{0xA5, 0x5A, 0x01, 0xFF, 0x13}; }, 225 * 5, 225},
      {"noise without a frame start", [](int) { return TBytes{0x00, 0x11, 0x22, 0x33, 0x44}; }, 225 * 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sink.Messages.clear();
    Window.Stopped = false;
    Start();
    int period = 0;
    for (; period < 200; ++period) {
      Device->Send(c.chunk(period));
      Clock->Advance(10);
      ProcessPosted();
    }
    EXPECT_FALSE(Link.AnyEndFlag()) << "2 s without a frame are not yet silence";
    while (!Link.AnyEndFlag() && period < 300) {
      Device->Send(c.chunk(period++));
      Clock->Advance(10);
      ProcessPosted();
    }
    EXPECT_EQ(period, 225) << "ended at the watchdog's tick at 2.25 s";
    EXPECT_EQ(Link.EndSilence, 1);
    EXPECT_TRUE(Window.Stopped);
    EXPECT_TRUE(Window.Samples.empty());
    ASSERT_EQ(Sink.Messages.size(), 1u);
    const std::string said = Sink.Messages[0].Text;
    if (c.rejected == 0) {
      EXPECT_EQ(said, Texts.Format(TEXT_LINK_NO_FRAME, {"COM1 (fake)", "2", std::to_string(c.bytes)}));
      EXPECT_NE(said.find("1125 bytes arrived, and no frame could be found in them."), std::string::npos) << said;
    } else {
      EXPECT_EQ(said, Texts.Format(TEXT_LINK_GARBLED, {"COM1 (fake)", "2", std::to_string(c.bytes),
                                                       std::to_string(c.rejected)}));
      EXPECT_NE(said.find(std::to_string(c.rejected) + " frame(s) among them failed their check"), std::string::npos)
          << said;
    }
    EXPECT_EQ(said.find(" 0 frame"), std::string::npos) << said;
    EXPECT_EQ(Sink.Messages[0].Icon, TMessageIcon::Stop);
    Link.KillHandler();
  }
}

// Bytes that hold sample frames but that the window has not decoded yet
// (it was held up when they arrived) are a window behind, not a silent
// instrument; it takes them once it listens again.
TEST_F(LinkTest, SampleFramesReadButNotYetTakenAreNoSilence) {
  Start();
  Window.Stopped = true;  // a window that does not take its notifications now
  Device->SendFlow({-100, -200, -300});
  Clock->Advance(2500);
  ProcessPosted();
  EXPECT_FALSE(Link.AnyEndFlag());
  EXPECT_TRUE(Sink.Messages.empty());
  Window.Stopped = false;
  Device->SendFlow({-400});
  ProcessPosted();
  EXPECT_EQ(Window.Samples.size(), 4u);
}

// The flow's count runs from -32768 to 32767; either end is the sensor's
// end of range, 32768 x 8.7890625 mL/s = 288.0 L/s (32767 counts are
// 287.99, shown to a tenth as 288.0), and on the rhinomanometer head's fine
// scale 288.0 / 2.5048 = 114.98 L/s.
TEST_F(LinkTest, AFlowAtTheEndOfTheSensorsRangeEndsTheRunWhereFlowIsMeasured) {
  struct Case {
    const char* what;
    short measureMode;
    short step;
    int counts;
    const char* lps;  // the message's L/s; none: the run goes on
    short measureType = MEASURE_FVC;
    short deviceKind = 1;
    short fineScale = 0;
  };
  const Case cases[] = {
      {"a full-scale expiration in a trial", MEASURE_FVC, StepPlain, -32768, "-288.0"},
      {"a full-scale inspiration in a trial", MEASURE_VC, StepPlain, 32767, "288.0"},
      {"one count within the range", MEASURE_FVC, StepPlain, -32767, nullptr},
      {"the body box's breathing", MEASURE_PLETHY, StepPlain, -32768, "-288.0"},
      {"the rhinomanometer head on its fine scale", MEASURE_RHINO, StepPlain, -32768, "-115.0", MEASURE_RHINO, 1, 1},
      {"the gas analysis, which reads the analysers", MEASURE_DFC, StepGasAnalysis, -32768, nullptr},
      {"the box's leak test, which reads the box pressure", MEASURE_PLETHY, StepBoxLeakPump, -32768, nullptr},
      {"the nebulizer's own device", MEASURE_FVC, StepPlain, -32768, nullptr, MEASURE_FVC, 2},
      {"the service page's own link", MEASURE_FVC, StepPlain, -32768, nullptr, -3},
  };
  Start();
  std::uint8_t sequence = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sink.Messages.clear();
    Window.Samples.clear();
    Window.Stopped = false;
    Link.MeasureMode = c.measureMode;
    Link.TestMode = c.step;
    Link.ShownKind = c.measureType;
    Link.DeviceKind = c.deviceKind;
    Link.FlowScaleVariant = c.fineScale;
    Link.InitHandler();
    TBytes stream = FlowFrame(sequence++, -100);
    for (const int counts : {c.counts, -100}) {
      const TBytes frame = FlowFrame(sequence++, counts);
      stream.insert(stream.end(), frame.begin(), frame.end());
    }
    Device->Send(stream);
    ProcessPosted();
    if (!c.lps) {
      EXPECT_FALSE(Link.AnyEndFlag());
      EXPECT_EQ(Window.Samples.size(), 3u);
      EXPECT_TRUE(Sink.Messages.empty());
      continue;
    }
    EXPECT_EQ(Link.EndSaturated, 1);
    EXPECT_TRUE(Window.Stopped);
    ASSERT_EQ(Window.Samples.size(), 1u) << "the sample before it only";
    ASSERT_EQ(Sink.Messages.size(), 1u);
    EXPECT_EQ(Sink.Messages[0].Text,
              Texts.Format(TEXT_LINK_SATURATED, {"COM1 (fake)", std::to_string(c.counts), c.lps}));
  }
  Link.ShownKind = MEASURE_FVC;
}

// The zero reads the sensor at rest by polling: a saturated sensor there
// ends the read at once, with its message, before it reaches the rings.
TEST_F(LinkTest, ASaturatedSensorEndsAZeroRead) {
  Start();
  Link.pThis = nullptr;
  Link.MeasureMode = MEASURE_ZERO;
  Device->SendFlow({3, -32768, 2});
  Link.ReadDataFromSerialPortToBuffer(static_cast<TParam1>(Link.IdCommDev));
  EXPECT_EQ(Link.InterruptIndex, 1);
  EXPECT_EQ(Link.EndSaturated, 1);
  ASSERT_EQ(Sink.Messages.size(), 1u);
  EXPECT_EQ(Sink.Messages[0].Text, Texts.Format(TEXT_LINK_SATURATED, {"COM1 (fake)", "-32768", "-288.0"}));
}

}  // namespace
