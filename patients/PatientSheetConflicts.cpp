// The patient sheet when its edit meets another workstation's: the patient
// changed or deleted since the sheet showed him, or the edit's lock gone
// with the link to the database server. The values typed stay on the sheet
// in every case; the user hears which patient it is and chooses the way on.

#include "patients/PatientSheet.h"
#include "platform/basekit/Message.h"

namespace {

constexpr int ChangedOnSaveText = 6240;
constexpr int DeletedOnSaveText = 6241;
constexpr int LockLostText = 6242;
constexpr int ChangedNoticeText = 6243;
constexpr int DeletedNoticeText = 6244;

// The ECG identifier is the program's own (written by this workstation
// while the patient is shown), not a change another user made.
bool SameStoredPatient(TPatientFields stored, TPatientFields shown) {
  stored.EcgId.clear();
  shown.EcgId.clear();
  return stored == shown;
}

}  // namespace

void TPatientSheet::CheckLocks() {
  if (!Database || !Modified || NewRecord)
    return;
  // Asked at every action: each ask takes a lost lock again where it can.
  if (Database->VerifyLocks() != PatientDb::LockLost || LockLostTold)
    return;
  LockLostTold = true;
  Database->WinMsg(Texts.Format(LockLostText, {ShownRow.Name}), PatientDb::Exclamation);
}

void TPatientSheet::NoticeTableChanged() {
  if (!Database || !Modified || NewRecord || Filling)
    return;
  CheckLocks();
  if (ChangeTold)
    return;
  TPatientFields stored;
  const short result = Database->GetData(stored, TPatientDatabase::NoLock);
  const bool gone = result == DbResult::NoCurrentRow;
  if (!gone && (result != PatientDb::Ok || SameStoredPatient(stored, ShownRow)))
    return;
  ChangeTold = true;
  Database->WinMsg(Texts.Format(gone ? DeletedNoticeText : ChangedNoticeText, {ShownRow.Name}),
                   PatientDb::Exclamation);
}

bool TPatientSheet::OfferChangedRecord(TPatientFields record) {
  ChangeTold = true;
  TPatientFields stored;
  const short read = Database->GetData(stored, TPatientDatabase::NoLock);
  if (read != PatientDb::Ok && read != DbResult::NoCurrentRow)
    return false;  // the engine has said why
  if (read == DbResult::NoCurrentRow) {
    // Deleted: the values typed may become a new patient.
    const std::string question = Texts.Format(DeletedOnSaveText, {ShownRow.Name});
    if (Database->WinMsg(question, PatientDb::Exclamation | PatientDb::YesNo) != IDYES)
      return false;
    record.PatientKey = 0;
    record.EcgId.clear();
    const short result = Database->AddPatientRecord(record, true);
    if (result == PatientDb::Duplicate)
      OfferStoredPatient(record);
    if (result != PatientDb::Ok)
      return false;
    SendCloseAllTempFiles();
    return true;
  }
  const int answer = Database->WinMsg(Texts.Format(ChangedOnSaveText, {ShownRow.Name}),
                                      PatientDb::Exclamation | PatientDb::YesNo | PatientDb::SecondButtonDefault);
  Database->UnLockRecord();
  if (answer == IDYES) {
    // The user chose to see the other change: the stored patient is shown.
    const TFlagScope filling(Filling, true);
    EndNewRec();
    return false;
  }
  // The values stay; the stored row, now seen, becomes the edit's base, so
  // that the next Save stores them over it.
  TPatientFields base;
  if (Database->GetData(base, TPatientDatabase::ReadLock) == PatientDb::Ok) {
    ShownRow = base;
    Database->LockRecord();
  }
  return false;
}
