#include "platform/ftdi/FtdiLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A machine without libftdi1, or with a library that lacks one of its
// calls, lists and opens no device: the reason names the library and what
// is wrong with it, so the device's "cannot be opened" can say why.
TEST(FtdiLibrary, ALibraryThatCannotServeGivesAReasonNamingIt) {
  const struct {
    const char* FileName;
    const char* Reason;
  } cases[] = {
      {"libftdi1-not-installed.so.2", "the USB library libftdi1-not-installed.so.2 cannot be loaded: "},
      // The C library loads, but holds none of libftdi1's calls.
      {"libc.so.6", "the USB library libc.so.6 has no ftdi_new"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(TFtdiLibrary::Load(error, c.FileName), nullptr) << c.FileName;
    EXPECT_EQ(error.substr(0, std::string(c.Reason).size()), c.Reason) << error;
  }
}

TEST(FtdiLibrary, TheInstalledLibraryServesEveryCall) {
  std::string error;
  const auto ftdi = TFtdiLibrary::Load(error);
  ASSERT_NE(ftdi, nullptr) << error;
  EXPECT_TRUE(error.empty());
  EXPECT_NE(ftdi->UsbDeviceOf, nullptr);
  ftdi_context* const context = ftdi->New();
  ASSERT_NE(context, nullptr);
  ftdi->Free(context);
}

}  // namespace
