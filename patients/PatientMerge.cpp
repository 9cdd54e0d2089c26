// The merge of another database into the sheet's, with its progress window.

#include "patients/Patient.h"
#include "patients/PatientTransfer.h"
#include "patients/WaitingDialog.h"
#include "platform/basekit/Message.h"

namespace {

constexpr int MergeCaptionText = 1;
constexpr int FirstLineText = 416;
constexpr int SecondLineText = 417;
constexpr int StoppedText = 9777;
constexpr int NoPatientsText = 9778;
constexpr int NothingMergedText = 9779;
constexpr int StoppedAfterText = 9782;

}  // namespace

void TPatient::MergeDatabases(const std::string& folder) {
  // The progress window is created and shown before the merge starts, so the progress callback
  // already has a gauge to update.
  Waiting = std::make_unique<TWaitingDialog>(TextStore->LoadStringA(MergeCaptionText),
                                             TextStore->LoadStringA(FirstLineText),
                                             TextStore->LoadStringA(SecondLineText), this);
  Waiting->Execute();
  Waiting->SetStep(1);
  // The merge reports its progress in percent through the callback, which moves the gauge.
  const PatientTransfer::TMergeEnd end =
      PatientTransfer::MergeDatabases(folder, PatientTransfer::TablesOf(this, Measures), TextStore,
                                      [this](int percent) { Waiting->UpdateGauge(static_cast<short>(percent)); });
  // A full gauge says that the merge went through.
  if (end.Result == 0)
    Waiting->UpdateGauge(100);
  // The progress window is destroyed and released before any error message appears.
  Waiting->Destroy(0);
  Waiting.reset();
  // Told means the merge has already shown its own message; only failures it did not report are
  // shown here.
  if (end.Result != 0 && !end.Told) {
    // The path of the other database's names table, with a separator added only when the folder
    // lacks one: "dir" and "dir/" both give "dir/names.db".
    const std::string names = folder + (folder.ends_with('\\') || folder.ends_with('/') ? "" : "/") + "names.db";
    std::string what;
    // The message is chosen in this order: a named row the merge stopped at, then the one it
    // stopped after, then a missing table, then the general text.
    if (!end.StoppedAt.empty())
      what = TextStore->Format(StoppedText, {folder, end.StoppedAt});
    else if (!end.StoppedAfter.empty())
      what = TextStore->Format(StoppedAfterText, {folder, end.StoppedAfter});
    else if (end.Result == DbResult::NoSuchTable)
      what = TextStore->Format(NoPatientsText, {folder});
    else
      what = TextStore->Format(NothingMergedText, {folder});
    ShowError({end.Result, what, names});
  }
  // The sheet returns to the first row and redraws whether or not the merge succeeded.
  GoTop(1);
  UpdateDisplay();
}
