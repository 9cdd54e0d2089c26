// The reason the message of a refused save gives: the moment of the
// examination taken by another workstation, or the engine's meaning.

#include "records/SaveRefusal.h"

#include "platform/basekit/Message.h"
#include "platform/dbkit/ResultCodes.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(SaveRefusal, ADuplicateKeyIsTheSameSecondOfAnotherWorkstationOtherCodesTheEnginesMeaning) {
  const TMessage texts("English", std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/lang");
  const struct {
    short Result;
    const char* Expected;
  } cases[] = {
      {DbResult::DuplicateKey, "another workstation saved an examination of this patient in the same second."},
      {DbResult::TableInUse, "Another user holds one of the test tables."},
      {DbResult::DiskFull, "The disk is full: one of the test tables was left as it was."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SaveRefusal::Why(texts, c.Result), c.Expected) << c.Result;
}

}  // namespace
