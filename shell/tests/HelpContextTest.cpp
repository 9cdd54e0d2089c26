/*
 * Tests how Help maps commands and client windows to help context numbers, and how those numbers
 * become HTML pages in a folder. ContextFor takes a command id and the measure type of the open
 * measurement window, or nullopt when none is open. WindowContext takes a window slot and the same
 * optional type. TPages then turns a context number into a file path and falls back to index.html.
 */
#include "shell/client/HelpContext.h"
#include "testing/TemporaryFolder.h"

#include "common/CommandNumbers.h"
#include "common/KindTraits.h"

#include <gtest/gtest.h>

namespace {

TEST(HelpContext, TestButtonsShowTheHelpOfTheOpenTest) {
  struct Case {
    unsigned id;
    std::optional<int> measureType;
    int context;
  };
  // The test-button commands get their context from the open measure type, and nullopt gives 0.
  // CM_PREPOST has its own set of numbers per type. Help and printer commands give 0. Any id with
  // no rule of its own comes back unchanged, as 20114 does.
  const Case cases[] = {
      {CM_START, 0, 2147},   {CM_STOP, 1, 2148},    {CM_ZOOM, 2, 2149},  {CM_TABLE1, 3, 2150},
      {CM_START3, 4, 2151},  {CM_TABLE3, 6, 2139},  {CM_START, 5, 0},    // shutter has no topic
      {CM_STOP, std::nullopt, 0},                                        // no measurement window
      {CM_PREPOST, 0, 31},   {CM_PREPOST, 1, 32},   {CM_PREPOST, 2, 33}, {CM_PREPOST, 3, 97},
      {CM_PREPOST, 4, 91},   {CM_PREPOST, 6, 0},    {CM_PREPOST, std::nullopt, 0},
      {CM_ABOUT, 0, 0},      {CM_HELP_MODE, std::nullopt, 0},            {CM_HELP_INDEX, 0, 0},
      {CM_HELP_ON_HELP, 0, 0}, {CM_FILEPRINTERSETUP, 0, 0},
      {CM_OPEN_PATIENT, 0, 2107}, {20114, std::nullopt, 20114},          // every other id is its own context
  };
  for (const Case& c : cases)
    EXPECT_EQ(Help::ContextFor(c.id, c.measureType), c.context) << c.id;
}

TEST(HelpContext, EachWindowHasItsPage) {
  struct Case {
    TClientSlot slot;
    std::optional<int> measureType;
    int context;
  };
  const Case cases[] = {
      {TClientSlot::Measure, 0, 2147},     {TClientSlot::Measure, 3, 2150},  {TClientSlot::Measure, 4, 2151},
      {TClientSlot::Measure, 5, 2152},     {TClientSlot::Measure, 6, 2139},
      {TClientSlot::Measure, static_cast<int>(KindTable.size()), 0},  // the first number past the kinds
      {TClientSlot::Measure, std::nullopt, 0},
      {TClientSlot::Patient, std::nullopt, 2107}, {TClientSlot::Provocation, 0, 2134},
      {TClientSlot::Trend, std::nullopt, 2122},   {TClientSlot::Audiometer, std::nullopt, 2126},
      {TClientSlot::Note, std::nullopt, 2123},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Help::WindowContext(c.slot, c.measureType), c.context) << static_cast<int>(c.slot);
}

TEST(HelpContext, PagesFallBackToTheContents) {
  TTemporaryFolder folder;
  // Built before any file exists, so Exists must look at the folder each time it is called rather
  // than when the object is made.
  const Help::TPages pages(folder.Path());
  EXPECT_FALSE(pages.Exists());
  folder.Write("index.html", "<h1>Contents</h1>");
  folder.Write("2107.html", "<h1>Opening a patient</h1>");
  EXPECT_TRUE(pages.Exists());
  EXPECT_EQ(pages.ForContext(2107), folder / "2107.html");
  EXPECT_EQ(pages.ForContext(0), folder / "index.html");
  // A context with no page of its own resolves to index.html, as context 0 does.
  EXPECT_EQ(pages.ForContext(2148), folder / "index.html");
}

}  // namespace
