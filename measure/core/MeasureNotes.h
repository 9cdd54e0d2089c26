#pragma once

// The three notes of a window: 0 the current test's own, 1 the actual and
// 2 the earlier measurement of a pre/post comparison; and the dates and
// times they are shown under. A comparison note that was never given
// shows a text of its own and is marked as not set.

#include <array>
#include <string>
#include <string_view>

class TMeasureCore;

class TMeasureNotes {
public:
  // Borrows the window, which owns the notes.
  explicit TMeasureNotes(TMeasureCore& core) : Core(core) {}
  TMeasureNotes(const TMeasureNotes&) = delete;
  TMeasureNotes& operator=(const TMeasureNotes&) = delete;

  // Cut to the note's length at a character boundary; note 0 is shown in
  // the note edit unless the window prints.
  void SetNote(short which, std::string_view text);
  const std::string& GetNoteText(short which) const;
  bool IsNoteSet(short which) const;
  // The actual result's note becomes the previous one's (an unset note
  // clears it); the actual note is empty afterwards.
  void MoveNoteToPrevious();
  // The dates and times of the displayed trial (1 to 3; 0 none) and of the
  // previous result, each in the window's picture; the bare picture where
  // a slot has no date.
  void SetDateTimeStr(std::string& date1, std::string& date2, std::string& time1, std::string& time2,
                      short actualTrial) const;
  // The same for the second and third trial slots, the provocation's steps.
  void SetDateTimeStrForProvView(std::string& date1, std::string& time1, std::string& date2, std::string& time2) const;
  // Rhinomanometry's: the first pair (slot 0, else 1) and the second (slot
  // 2, else 3).
  void SetRhinoDateTimeStr(std::string& actualDate, std::string& preDate, std::string& actualTime,
                           std::string& preTime) const;
  // What the read-only pre/post note window shows: each measurement's date
  // and time over its note. `noteEdit` is the text of the note edit.
  std::string PrePostNoteText(std::string_view noteEdit);

private:
  TMeasureCore& Core;
  std::array<std::string, 3> Notes;
  std::array<bool, 3> NoteSet{};
};
