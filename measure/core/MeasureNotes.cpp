// The three notes of a window: 0 the current test's own, 1 the actual and
// 2 the earlier measurement of a pre/post comparison. A comparison note
// that was never given shows a text of its own and is marked as not set.

#include "measure/core/MeasureNotes.h"
#include "measure/core/MeasureCore.h"
#include "measure/core/SlotIndex.h"

#include "common/Utf8.h"
#include "platform/basekit/Message.h"

void TMeasureNotes::SetNote(short which, std::string_view text) {
  const std::string cut(Utf8::Truncate(text, TMeasureCore::NoteLength));
  switch (which) {
  case 0:
    Notes[0] = cut;
    if (!Core.WindowState().Printing)
      Core.ShowNote(Notes[0]);
    break;
  case 1:
  case 2: {
    const std::size_t n = static_cast<std::size_t>(which);
    NoteSet[n] = !cut.empty();
    if (NoteSet[n])
      Notes[n] = cut;
    else
      Notes[n] =
          Core.GetMessages() ? std::string(Utf8::Truncate(Core.GetMessages()->LoadStringA(which == 1 ? 84 : 85),
                                                          TMeasureCore::NoteLength))
                             : "";
    break;
  }
  default: break;
  }
}

void TMeasureNotes::MoveNoteToPrevious() {
  if (NoteSet[1]) {
    SetNote(2, Notes[1]);
  } else {
    Notes[2].clear();
    NoteSet[2] = false;
  }
  Notes[1].clear();
  NoteSet[1] = false;
}

const std::string& TMeasureNotes::GetNoteText(short which) const {
  static const std::string none;
  return which >= 0 && which <= 2 ? Notes[static_cast<std::size_t>(which)] : none;
}

bool TMeasureNotes::IsNoteSet(short which) const {
  return which >= 1 && which <= 2 && NoteSet[static_cast<std::size_t>(which)];
}

void TMeasureNotes::SetRhinoDateTimeStr(std::string& actualDate, std::string& preDate, std::string& actualTime,
                                        std::string& preTime) const {
  const auto& counts = Core.Data().SampleCount[MEASURE_RHINO];
  const auto first = [&](short a, short b) -> short { return counts[Index(a)] > 0 ? a : counts[Index(b)] > 0 ? b : -1; };
  Core.Stamp().Format(MEASURE_RHINO, first(0, 1), actualDate, actualTime);
  Core.Stamp().Format(MEASURE_RHINO, first(2, 3), preDate, preTime);
}

void TMeasureNotes::SetDateTimeStr(std::string& date1, std::string& date2, std::string& time1, std::string& time2,
                                   short actualTrial) const {
  Core.Stamp().Format(Core.Data().MeasureMode, actualTrial != 0 ? static_cast<short>(actualTrial - 1) : short{-1},
                      date1, time1);
  Core.Stamp().Format(Core.Data().MeasureMode, 3, date2, time2);
}

void TMeasureNotes::SetDateTimeStrForProvView(std::string& date1, std::string& time1, std::string& date2,
                                              std::string& time2) const {
  Core.Stamp().Format(Core.Data().MeasureMode, 1, date1, time1);
  Core.Stamp().Format(Core.Data().MeasureMode, 2, date2, time2);
}

std::string TMeasureNotes::PrePostNoteText(std::string_view noteEdit) {
  // Unsaved results: what the user has just typed is the actual note.
  if (Core.WindowState().Dirty)
    SetNote(1, noteEdit);
  std::string date1, date2, time1, time2;
  // A nasal test's results stand in slot pairs of their own, not in the
  // trial order of the spirometric tests.
  if (Core.KindAnswers(Core.Data().ShownKind, &TMeasureSequence::DatedBySlotPair))
    SetRhinoDateTimeStr(date1, date2, time1, time2);
  else
    SetDateTimeStr(date1, date2, time1, time2, Core.TrialOrder()[0]);
  std::string text = date1 + " " + time1 + "\r\n" + GetNoteText(1) + "\r\n" + date2 + " " + time2 + "\r\n" +
                     GetNoteText(2);
  return std::string(Utf8::Truncate(text, 300));
}
