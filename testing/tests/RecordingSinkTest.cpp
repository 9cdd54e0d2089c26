// The recording sink stands where the user would read a message: a text
// that the language files lack, or a sentence ended twice where two texts
// meet, must fail the test that shows it.

#include "platform/basekit/Message.h"
#include "platform/basekit/TextFormat.h"
#include "testing/RecordingSink.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(RecordingSink, AMessageShowingABareTextNumberFailsTheTest) {
  // The texts with no entry at all: every lookup comes back as "#N".
  TMessage texts("English", std::filesystem::path("/nonexistent"));
  TRecordingSink sink;
  texts.SetSink(&sink);
  EXPECT_NONFATAL_FAILURE(sink.Show({"Halvetra", texts.LoadStringA(10), TMessageIcon::Stop, TMessageButtons::Ok}),
                          "\"#10\"");
  EXPECT_NONFATAL_FAILURE(sink.Show({"Halvetra", "Error #489", TMessageIcon::Stop, TMessageButtons::Ok}), "#489");
  EXPECT_NONFATAL_FAILURE(sink.Show({"#2", "a text", TMessageIcon::Stop, TMessageButtons::Ok}), "\"#2\"");
  // A filled text whose number is missing keeps its arguments after it.
  EXPECT_NONFATAL_FAILURE(sink.Show({"", texts.Format(9200, {"a.bin", "short"}), TMessageIcon::Stop,
                                     TMessageButtons::Ok}),
                          "#9200");
  sink.Messages.clear();
}

TEST(RecordingSink, NumbersThatBelongToAWordPass) {
  TRecordingSink sink;
  for (const char* text : {"Trial 3 of patient #A12", "Channel#2 is busy", "50 # of 60", "Code 0x2#1"})
    sink.Show({"Halvetra", text, TMessageIcon::Information, TMessageButtons::Ok});
  EXPECT_EQ(sink.Messages.size(), 4u);
}

TEST(RecordingSink, ASentenceEndedTwiceFailsTheTest) {
  TRecordingSink sink;
  for (const char* text : {"The file a.bin is damaged and was not read: the field needs 4 bytes..",
                           "The date does not follow the picture YYYY.MM.DD.. Type it again.",
                           "Not stored: the series is damaged..\nSave again."})
    EXPECT_NONFATAL_FAILURE(sink.Show({"Halvetra", text, TMessageIcon::Stop, TMessageButtons::Ok}), "twice");
  sink.Messages.clear();
  // An ellipsis, a path and a quoted name are not ends of a sentence.
  for (const char* text : {"Searching...", "It cannot be \".\" or \"..\".", "No language \"..\\..\\secret\".",
                           "The folder /tmp/a/../b is gone.", "The file x..y is kept."})
    sink.Show({"Halvetra", text, TMessageIcon::Information, TMessageButtons::Ok});
  EXPECT_EQ(sink.Messages.size(), 5u);
}

// Every text of the language file that the program fills, filled with
// arguments that are sentences of their own (as the faults of files and of
// the database engine are), ends each sentence once.
TEST(RecordingSink, EveryLanguageTextEndsItsSentencesOnceWhateverItsArgumentsEnd) {
  const std::filesystem::path folder = std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/lang";
  const TMessage texts("English", folder);
  ASSERT_TRUE(texts.IsLoaded());
  std::ifstream file(folder / "English.txt");
  TRecordingSink sink;
  int filled = 0;
  for (std::string line; std::getline(file, line);) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos || equals == 0 ||
        line.find_first_not_of("0123456789") != equals)
      continue;
    const int number = std::stoi(line.substr(0, equals));
    const std::string text = texts.LoadStringA(number);
    std::size_t count = 0;
    for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 2))
      if (at + 1 < text.size() && text[at + 1] >= '1' && text[at + 1] <= '9')
        count = std::max<std::size_t>(count, static_cast<std::size_t>(text[at + 1] - '0'));
    if (count == 0)
      continue;
    const std::vector<std::string> arguments(count, "The value is damaged.");
    const std::optional<std::string> shown = TextFormat::Fill(text, arguments);
    ASSERT_TRUE(shown) << number << "=" << text;
    SCOPED_TRACE(number);
    sink.Show({"Halvetra", *shown, TMessageIcon::Information, TMessageButtons::Ok});
    ++filled;
  }
  EXPECT_GT(filled, 100);
  sink.Messages.clear();
}

}  // namespace
