// Unsaved results that a run which ended without closing left behind:
// offered back when their patient is opened.

#include "shell/app/MdiClient.h"

#include "common/KindTraits.h"
#include "patients/Patient.h"
#include "platform/basekit/Message.h"
#include "platform/framework/WindowMessages.h"
#include "records/ExaminationStore.h"
#include "records/StoredRhinoMatch.h"
#include "records/StoredTrialMatch.h"
#include "shell/app/HalvetraApp.h"
#include "shell/client/UnsavedResults.h"

#include <QTimer>

namespace {

constexpr int OfferText = 9860;      // %1 patient, %2 tests, %3 moment
constexpr int DiscardText = 9861;    // the same
constexpr int NotRestoredText = 9862;
constexpr int StagesKeptText = 9864;  // %1 patient
constexpr int ConfirmCaption = 2;

}  // namespace

void THalvetraMDIClient::EvCloseAllTempFiles() {
  Control.EvCloseAllTempFiles();
  // The sheet has moved to another patient, or saved the one it shows.
  QTimer::singleShot(0, this, &THalvetraMDIClient::OfferUnsavedResults);
}

void THalvetraMDIClient::OfferUnsavedResults() {
  TPatient* sheet = GetPatient();
  // One question at a time; a test window open means the patient is being
  // examined already.
  if (!sheet || OfferingUnsaved || Frame(TClientSlot::Measure) || Frame(TClientSlot::Provocation))
    return;
  OfferingUnsaved = true;
  TMessage& texts = App.GetMessages();
  TWorkFiles& workFiles = App.GetWorkFiles();
  FollowSheetIndex();
  TMeasureIndex* index = Records->GetIndex();
  for (const TWorkFiles::TLeftRun& run : workFiles.LeftRuns()) {
    if (run.PatientKey != sheet->GetPatientKey() || Frame(TClientSlot::Measure) || Frame(TClientSlot::Provocation))
      continue;
    TUnsavedOffer offer = UnsavedResults::Inspect(run);
    UnsavedResults::DropStored(
        offer,
        [&](short kind, const TWorkFileImage& image) {
          return index && StoredTrialMatch::IsStored(*index, kind, image);
        },
        [&](const TRhinoWorkImage& image) { return index && StoredRhinoMatch::IsStored(*index, image); });
    // A damaged file is never restored, nor deleted with its run.
    UnsavedResults::SetAsideDamaged(offer);
    for (const TDamagedFile& damaged : offer.Damaged)
      texts.MessageBoxText(UnsavedResults::DamagedText(texts, damaged), 0, TMessageIcon::Stop);
    if (!offer.HasResults()) {
      // Stored already, or nothing of it can be read.
      TWorkFiles::Forget(run);
      continue;
    }
    const std::string what = UnsavedResults::What(texts, offer);
    const std::string when = UnsavedResults::When(offer, index ? index->Meet() : nullptr);
    const int answer = texts.MessageBoxText(texts.Format(OfferText, {run.PatientName, what, when}), ConfirmCaption,
                                            TMessageIcon::Question, TMessageButtons::YesNoCancel);
    if (answer == IDNO) {
      TUserMessage confirm{texts.LoadStringA(ConfirmCaption), texts.Format(DiscardText, {run.PatientName, what, when}),
                           TMessageIcon::Warning, TMessageButtons::YesNo, 2};
      if (texts.GetSink().Show(confirm) == IDYES)
        TWorkFiles::Forget(run);
      continue;
    }
    if (answer != IDYES)
      continue;
    const bool resumes = offer.ResumesProvocation();
    // The provocation window opens first: its opening clears this run's
    // temporary files, whose names the restored files then take.
    if (resumes) {
      CmProvocation();
      if (!IsProvocationTestOpen())
        continue;
    }
    std::string error;
    if (!UnsavedResults::Restore(offer, workFiles, error)) {
      texts.MessageBoxText(texts.Format(NotRestoredText, {error}), 0, TMessageIcon::Stop);
      continue;
    }
    // The provocation goes on in its window, the measurement window open
    // for its next step; a measurement of that step which the run left
    // comes into the measurement window below, to be filed by the step.
    if (resumes)
      Provocations().Resume(*offer.Series);
    else if (!offer.StageSets().empty())
      texts.MessageBoxText(texts.Format(StagesKeptText, {run.PatientName}), 0, TMessageIcon::Information);
    const std::vector<short> kinds = offer.Kinds();
    if (kinds.empty())
      continue;
    // The window opens on the first kind and reads its work file; every
    // kind restored waits for Save as a new result.
    const bool wasQuiet = QuietLoad;
    QuietLoad = true;
    CmMeasure(KindTraits(kinds.front()).Command);
    QuietLoad = wasQuiet;
    TMeasureWindow* shown = GetMeasure();
    if (RunsOnRhinomanometer(kinds.front())) {
      // The rhinomanometry window reads no work file as it opens.
      if (TMeasureAccess* window = RecordWindows->Measure())
        Records->GetWorkFiles().ReadRhinoFile(*window);
      // One nostril the run stored before it ended: Save adds the other to
      // that examination rather than storing the first twice.
      for (const TUnsavedFile& file : offer.Files)
        if (RunsOnRhinomanometer(file.Kind) && index && Records->GetStore())
          if (auto stored = StoredRhinoMatch::Completes(*index, file.RhinoImage))
            Records->GetStore()->KeepStoredRhino(std::move(*stored));
    } else if (TExaminationStore* store = Store(); store && shown && kinds.size() > 1) {
      // The other kinds' trials into the window too (their dates and
      // values, which a save keeps with each row); the curves are those
      // of the first kind again at the end.
      for (auto kind = kinds.rbegin(); kind != kinds.rend(); ++kind)
        store->ReadMeasureFile(*shown, *kind, *kind == kinds.front());
    }
    if (TMeasureAccess* window = RecordWindows->Measure()) {
      TMeasureRecordState& state = window->State();
      for (const short kind : kinds)
        state.NewResult[static_cast<std::size_t>(kind)] = true;
      state.ChangedData = true;
      window->State();
    }
    if (TMeasureWindow* window = GetMeasure())
      window->Repaint();
  }
  OfferingUnsaved = false;
}
