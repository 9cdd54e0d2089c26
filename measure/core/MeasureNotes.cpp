// The three notes of a window: 0 the current test's own, 1 the actual and
// 2 the earlier measurement of a pre/post comparison. A comparison note
// that was never given shows a text of its own and is marked as not set.

#include "measure/core/MeasureCore.h"
#include "measure/core/SlotIndex.h"

#include "common/Utf8.h"
#include "platform/basekit/Message.h"

void TMeasureCore::SetNote(short which, std::string_view text) {
  const std::string cut(Utf8::Truncate(text, NoteLength));
  switch (which) {
  case 0:
    Notes[0] = cut;
    if (!Printing)
      ShowNote(Notes[0]);
    break;
  case 1:
  case 2: {
    const std::size_t n = static_cast<std::size_t>(which);
    NoteSet[n] = !cut.empty();
    if (NoteSet[n])
      Notes[n] = cut;
    else
      Notes[n] = Messages ? std::string(Utf8::Truncate(Messages->LoadStringA(which == 1 ? 84 : 85), NoteLength)) : "";
    break;
  }
  default: break;
  }
}

const std::string& TMeasureCore::GetNoteText(short which) const {
  static const std::string none;
  return which >= 0 && which <= 2 ? Notes[static_cast<std::size_t>(which)] : none;
}

bool TMeasureCore::IsNoteSet(short which) const {
  return which >= 1 && which <= 2 && NoteSet[static_cast<std::size_t>(which)];
}

void TMeasureCore::SetRhinoDateTimeStr(std::string& aktDate, std::string& preDate, std::string& aktTime,
                                       std::string& preTime) const {
  const auto& counts = InstrumentLink.SampleCount[Index(MEASURE_RHINO)];
  const auto first = [&](short a, short b) -> short { return counts[Index(a)] > 0 ? a : counts[Index(b)] > 0 ? b : -1; };
  TrialStamps.Format(MEASURE_RHINO, first(0, 1), aktDate, aktTime);
  TrialStamps.Format(MEASURE_RHINO, first(2, 3), preDate, preTime);
}

void TMeasureCore::SetDateTimeStr(std::string& date1, std::string& date2, std::string& time1, std::string& time2,
                                  short actualTrial) const {
  TrialStamps.Format(InstrumentLink.MeasureMode, actualTrial != 0 ? static_cast<short>(actualTrial - 1) : short{-1}, date1, time1);
  TrialStamps.Format(InstrumentLink.MeasureMode, 3, date2, time2);
}

void TMeasureCore::SetDateTimeStrForProvView(std::string& date1, std::string& time1, std::string& date2,
                                             std::string& time2) const {
  TrialStamps.Format(InstrumentLink.MeasureMode, 1, date1, time1);
  TrialStamps.Format(InstrumentLink.MeasureMode, 2, date2, time2);
}

std::string TMeasureCore::PrePostNoteText(std::string_view noteEdit) {
  // Unsaved results: what the user has just typed is the actual note.
  if (Dirty)
    SetNote(1, noteEdit);
  std::string date1, date2, time1, time2;
  // A nasal test's results stand in slot pairs of their own, not in the
  // trial order of the spirometric tests.
  if (KindAnswers(InstrumentLink.MeasureType, &TMeasureSequence::DatedBySlotPair))
    SetRhinoDateTimeStr(date1, date2, time1, time2);
  else
    SetDateTimeStr(date1, date2, time1, time2, InstrumentLink.TrialOrder[0]);
  std::string text = date1 + " " + time1 + "\r\n" + GetNoteText(1) + "\r\n" + date2 + " " + time2 + "\r\n" +
                     GetNoteText(2);
  return std::string(Utf8::Truncate(text, 300));
}
