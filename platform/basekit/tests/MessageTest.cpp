/*
 * Tests a store of numbered texts read from "<language>.txt" in a temporary folder. It covers
 * lookup by number with a visible "#n" fallback, the header keys, counting the numbered texts a
 * reference text has and the store lacks, filling %1-style placeholders, and routing message boxes
 * through a sink that can be swapped in.
 */
#include "platform/basekit/Message.h"

#include "platform/framework/WindowMessages.h"
#include "testing/RecordingSink.h"
#include "testing/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace {

class MessageTest : public ::testing::Test {
protected:
  // One file covers each case the tests need: a comment, the language and help keys, a blank line,
  // an escaped "\n", a printf-style "%s", and blanks around a text on a line ending in "\r\n".
  void SetUp() override {
    folder.Write("Test.txt",
                 "# comment\nlanguage=1\nhelp=help/Test\n\n0=Error\n1=Information\n5=First line\\nSecond line\n"
                 "6=Patient %1 has %2 tests\n7=Broken %s format\n8=  keeps blanks  \r\n");
  }
  TTemporaryFolder folder;
};

TEST_F(MessageTest, TextsByNumberWithAVisibleFallback) {
  const TMessage texts("Test", folder.Path());
  ASSERT_TRUE(texts.IsLoaded());
  EXPECT_EQ(texts.LoadStringA(0), "Error");
  EXPECT_EQ(texts.LoadStringA(5), "First line\nSecond line");
  // The blanks around the text stay; only the "\r" of the CRLF ending is dropped.
  EXPECT_EQ(texts.LoadStringA(8), "  keeps blanks  ");
  // No text 146 is in the file, so the answer is "#" and the number, not an empty string.
  EXPECT_EQ(texts.LoadStringA(146), "#146");
  EXPECT_EQ(texts.GetLanguage(), 1);
  EXPECT_EQ(texts.GetHelpFile(), "help/Test");
  // The language name is the one given to the constructor, not the "language=" number.
  EXPECT_EQ(texts.GetLanguageName(), "Test");
}

// A store is checked against the text of a reference file: only its
// numbered lines count (comments, blank lines and "language=" do not), and
// a number written twice is one text.
TEST_F(MessageTest, CountsTheNumberedTextsOfAReferenceItLacks) {
  const TMessage texts("Test", folder.Path());
  struct Case {
    const char* reference;
    std::size_t missing;
  };
  // Case by case: an empty reference lacks nothing; "# 9=" is a comment and other wording still
  // counts as present; 9 and 10 give 2; " 9 " is read as 9 and counted once; "x9" and a bare "9"
  // are not numbered texts.
  for (const Case& c : {Case{"", 0}, Case{"# 9=comment\nlanguage=3\n\n0=Error\n1=Other wording\n", 0},
                        Case{"0=Error\n9=New\n10=Also new\r\n", 2}, Case{" 9 = Spaced\n9=Again\n", 1},
                        Case{"x9=Not a number\n9\n", 0}})
    EXPECT_EQ(texts.CountMissing(c.reference), c.missing) << c.reference;
}

TEST_F(MessageTest, FormatRefusesATextWithOtherPlaceholders) {
  const TMessage texts("Test", folder.Path());
  EXPECT_EQ(texts.Format(6, {"Kovács", "3"}), "Patient Kovács has 3 tests");
  // Text 6 has two placeholders, so one argument gives the bare number plus the argument, never a
  // half-filled text.
  EXPECT_EQ(texts.Format(6, {"Kovács"}), "#6 Kovács");
  // Text 7 holds "%s", which Format refuses just as it refuses an absent number such as 99.
  EXPECT_EQ(texts.Format(7, {"x"}), "#7 x");
  EXPECT_EQ(texts.Format(99, {"x"}), "#99 x");
}

TEST_F(MessageTest, MissingLanguageFileStillAnswers) {
  const TMessage texts("Klingon", folder.Path());
  EXPECT_FALSE(texts.IsLoaded());
  // The load error names the file that was looked for.
  EXPECT_NE(texts.GetLoadError().find("Klingon.txt"), std::string::npos);
  EXPECT_EQ(texts.LoadStringA(1), "#1");
}

TEST_F(MessageTest, MessageBoxesGoThroughTheInstalledSink) {
  TMessage texts("Test", folder.Path());
  TRecordingSink sink;
  sink.Answer = IDNO;
  texts.SetSink(&sink);
  // Text 5 is the message and text 0 the caption; the call returns the sink's answer, here IDNO.
  EXPECT_EQ(texts.MessageBox(5, 0, TMessageIcon::Stop, TMessageButtons::YesNo), IDNO);
  ASSERT_EQ(sink.Messages.size(), 1u);
  EXPECT_EQ(sink.Messages[0].Caption, "Error");
  EXPECT_EQ(sink.Messages[0].Text, "First line\nSecond line");
  EXPECT_EQ(sink.Messages[0].Icon, TMessageIcon::Stop);
  texts.MessageBoxText(texts.Format(6, {"A", "2"}), 1, TMessageIcon::Information);
  EXPECT_EQ(sink.Messages[1].Text, "Patient A has 2 tests");
}

// Without a user to ask, the answer is the one Enter would give: never Yes
// to a question whose default is No.
TEST(StandardErrorSink, AnswersWithTheDefaultButton) {
  struct Case {
    TMessageButtons buttons;
    int defaultButton;
    int answer;
  };
  const Case cases[] = {
      {TMessageButtons::Ok, 1, IDOK},
      {TMessageButtons::OkCancel, 1, IDOK},
      {TMessageButtons::YesNo, 1, IDYES},
      {TMessageButtons::YesNo, 2, IDNO},
      {TMessageButtons::YesNoCancel, 3, IDCANCEL},
      {TMessageButtons::RetryCancel, 1, IDRETRY},
      {TMessageButtons::AbortRetryIgnore, 3, IDIGNORE},
      // A number that names no button: the first.
      {TMessageButtons::YesNo, 0, IDYES},
      {TMessageButtons::OkCancel, 3, IDOK},
  };
  TStandardErrorSink sink;
  for (const Case& c : cases) {
    TUserMessage message{"Halvetra", "Delete?", TMessageIcon::Question, c.buttons};
    // DefaultButton counts from 1: YesNo with 2 answers IDNO.
    message.DefaultButton = c.defaultButton;
    EXPECT_EQ(sink.Show(message), c.answer) << c.defaultButton;
  }
}

}  // namespace
