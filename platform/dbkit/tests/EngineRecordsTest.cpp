// Rows of every kind: stored, read back byte for byte, deleted; keys,
// duplicates, searches, dates, memos.

#include "platform/dbkit/NameCollation.h"
#include "platform/dbkit/tests/EngineTestSupport.h"
#include "platform/framework/DatePicture.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <random>
#include <span>

namespace {

using TEngineRecords = TEngineTest;

// FullPatient fills every field of a patient record, all three address slots included, with
// distinct non-empty text or numbers. A round trip through the table then shows any field that was
// lost, swapped or cut short. The birth date uses the engine's default picture "YYYY.MM.DD.".
PatientRecordType FullPatient() {
  PatientRecordType record = Patient("Kovács Éva", "2500101AB", "1950.03.07.");
  SetFieldText(record.Id2, "TAJ 123 456 789");
  SetFieldText(record.MotherName, "Nagy Ilona");
  SetFieldText(record.MaidenName, "Szabó Éva");
  // Each address slot carries its index in every field, so slot 1 gets "H-101", "Pest 1",
  // "Budapest 1" and "Fő utca 2". A slot stored in another slot's place would then not compare
  // equal.
  for (int i = 0; i < 3; ++i) {
    SetFieldText(record.Postcode[i], "H-10" + std::to_string(i));
    SetFieldText(record.County[i], "Pest " + std::to_string(i));
    SetFieldText(record.City[i], "Budapest " + std::to_string(i));
    SetFieldText(record.Street[i], "Fő utca " + std::to_string(i + 1));
    SetFieldText(record.Phone[i], "+36 1 555 000" + std::to_string(i));
  }
  // February 31 is no calendar date, yet SetDate accepts it as 20010231 further down. Only the
  // form of the text is checked, so this value must come back unchanged.
  SetFieldText(record.Date[1], "2001.02.31.");  // kept as written
  record.Sex = 0;
  record.Unit = 1;
  record.Height = 65;
  record.Weight = 130;
  record.Population = 4;
  SetFieldText(record.Occupation, "Ügyvéd");
  record.HomeDoctor = 2;
  record.Doctor = 3;
  SetFieldText(record.EcgId, "B8765432.");
  return record;
}

// Each of the three tables stores a full row and reads it back. ToBytes compares the whole record,
// so any field, padding or float that changed on the way fails the test.
TEST_F(TEngineRecords, PatientDoctorAndMeetRowsComeBackByteForByte) {
  auto names = Table("names.db", TableKind::Names);
  PatientRecordType patient = FullPatient();
  // A key set by the caller is overwritten: the first row of a fresh table gets key 1, whatever
  // was passed in.
  patient.Key = 999;  // the engine gives the key
  ASSERT_EQ(names->AddPatientRecord(patient, 1), 0);
  EXPECT_EQ(patient.Key, 1);
  PatientRecordType readPatient;
  ASSERT_EQ(names->GetData(readPatient, dbiREADLOCK), 0);
  // After the add, patient holds the key the engine gave, so the comparison checks that the stored
  // row is the written one with only the key changed.
  EXPECT_EQ(readPatient.ToBytes(), patient.ToBytes());

  auto doctors = Table("doctor.db", TableKind::Doctor);
  DoctorRecordType doctor = Doctor("Dr. Hargitai Pál", "D-017");
  SetFieldText(doctor.Address, "Kossuth tér 2.");
  doctor.Home = 1;
  doctor.Referring = 1;
  ASSERT_EQ(doctors->AddDoctorRecord(doctor, 1), 0);
  EXPECT_EQ(doctor.Key, 1);
  DoctorRecordType readDoctor;
  ASSERT_EQ(doctors->GetData(readDoctor), 0);
  EXPECT_EQ(readDoctor.ToBytes(), doctor.ToBytes());

  auto meets = Table("meet.db", TableKind::Meet);
  // The examination points at the patient by the key the engine just gave, and it combines two
  // flags so that a lost bit would show.
  MeetRecordType meet = Meet(patient.Key, "2024.02.29.", "09:15:00", MeetFlag::Fvc | MeetFlag::Provoked);
  SetFieldText(meet.Agent, "Methacholine");
  meet.Concentration = 2.5f;
  meet.Dose = 0.1f;  // not exact in binary: must come back as the same float
  SetFieldText(meet.Note, "Jól együttműködött.");
  meet.Algorithm = 5;
  ASSERT_EQ(meets->AddMeetRecord(meet, 1), 0);
  EXPECT_EQ(meet.MeetKey, 1);
  MeetRecordType readMeet;
  ASSERT_EQ(meets->GetData(readMeet), 0);
  EXPECT_EQ(readMeet.ToBytes(), meet.ToBytes());

  // Deleted, each table is empty again.
  for (TEngine* engine : {names.get(), doctors.get(), meets.get()}) {
    // DeleteRec removes the row under the cursor, which after each add is the row just added. Each
    // table is left with no rows.
    EXPECT_EQ(engine->DeleteRec(), 0);
    long rows = -1;
    EXPECT_EQ(engine->GetNumberOfRecords(rows), 0);
    EXPECT_EQ(rows, 0);
  }
  // GoTop on an empty table still succeeds, but GetData then answers BeginOfTable because there is
  // no row to read.
  EXPECT_EQ(names->GoTop(), 0);
  EXPECT_EQ(names->GetData(readPatient), DbResult::BeginOfTable);
}

// Keys grow by one per add and are never reused. Deleting the newest row, then every row, then
// reopening the file does not lower the next key, so the five adds give 1 to 5.
TEST_F(TEngineRecords, KeysAreNeverGivenTwice) {
  std::vector<std::int32_t> keys;
  {
    auto names = Table("names.db", TableKind::Names);
    for (const char* name : {"A", "B", "C"}) {
      PatientRecordType patient = Patient(name, "1");
      ASSERT_EQ(names->AddPatientRecord(patient, 1), 0);
      keys.push_back(patient.Key);
    }
    // The newest row goes, then all rows go: still no key comes back.
    ASSERT_EQ(names->GoBottom(), 0);
    // In name order the bottom row is "C" with key 3; D must still get 4 and not the freed 3.
    ASSERT_EQ(names->DeleteRec(), 0);
    PatientRecordType d = Patient("D", "1");
    ASSERT_EQ(names->AddPatientRecord(d, 1), 0);
    keys.push_back(d.Key);
    long rows = 0;
    // The loop deletes from the top until GetNumberOfRecords reports zero rows. It also stops if
    // the count itself fails.
    while (names->GetNumberOfRecords(rows) == 0 && rows > 0) {
      ASSERT_EQ(names->GoTop(), 0);
      ASSERT_EQ(names->DeleteRec(), 0);
    }
  }
  // A new engine, given no TableKind, opens the existing file after the first engine was destroyed
  // at the block's end. The key counter must therefore be kept in the file.
  auto names = Table("names.db");  // and after opening the table again
  PatientRecordType e = Patient("E", "1");
  ASSERT_EQ(names->AddPatientRecord(e, 1), 0);
  keys.push_back(e.Key);
  EXPECT_EQ(keys, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
}

// Each table kind refuses a second row with its unique key, and a refused add or rewrite leaves
// the row counts unchanged, as the closing loop checks.
TEST_F(TEngineRecords, ADuplicateKeyIsRefusedWith9729AndNothingIsWritten) {
  auto names = Table("names.db", TableKind::Names);
  PatientRecordType patient = Patient("Kovács Éva", "2500101AB");
  ASSERT_EQ(names->AddPatientRecord(patient, 1), 0);
  // Case and trailing blanks do not make another patient.
  PatientRecordType same = Patient("KOVÁCS ÉVA  ", "2500101ab");
  // Name and identifier compare without case and trailing blanks, so this record matches the first
  // one.
  EXPECT_EQ(names->AddPatientRecord(same, 1), DbResult::DuplicateKey);

  auto meets = Table("meet.db", TableKind::Meet);
  MeetRecordType meet = Meet(1, "2024.01.02.", "10:00:00");
  ASSERT_EQ(meets->AddMeetRecord(meet, 1), 0);
  // Flags are not part of the examination key: the same patient, date and time is a duplicate even
  // with other flags. Another patient at the same moment is accepted.
  MeetRecordType again = Meet(1, "2024.01.02.", "10:00:00", MeetFlag::Vc);
  EXPECT_EQ(meets->AddMeetRecord(again, 1), DbResult::DuplicateKey);
  MeetRecordType otherPatient = Meet(2, "2024.01.02.", "10:00:00");
  EXPECT_EQ(meets->AddMeetRecord(otherPatient, 1), 0);

  auto doctors = Table("doctor.db", TableKind::Doctor);
  DoctorRecordType doctor = Doctor("Dr. Kelemen", "K1");
  ASSERT_EQ(doctors->AddDoctorRecord(doctor, 1), 0);
  // Doctor names also compare without case, so this add clashes although the doctor identifiers
  // differ.
  DoctorRecordType namesake = Doctor("dr. kelemen", "K2");
  EXPECT_EQ(doctors->AddDoctorRecord(namesake, 1), DbResult::DuplicateKey);

  auto fvc = Table("fvc.db", TableKind::Fvc);
  const std::vector<float> values(19, 1.0f), curve = FlowCurve(100);
  ASSERT_EQ(fvc->AddSpiroRecord(values, values, values, 19, curve, 100, 1, 1), 0);
  // The second FVC row has the same meet key, 1, as the first and is refused.
  EXPECT_EQ(fvc->AddSpiroRecord(values, values, values, 19, curve, 100, 1, 1), DbResult::DuplicateKey);

  // A rewrite into another row's key is refused the same way.
  PatientRecordType second = Patient("Kis Anna", "1");
  ASSERT_EQ(names->AddPatientRecord(second, 1), 0);
  PatientRecordType renamed = Patient("Kovács Éva", "2500101AB");
  // A last argument of 0 rewrites the row under the cursor (Kis Anna) instead of adding one.
  // Taking the first patient's name and identifier is refused.
  EXPECT_EQ(names->AddPatientRecord(renamed, 0), DbResult::DuplicateKey);

  for (TEngine* engine : {names.get(), meets.get(), doctors.get(), fvc.get()}) {
    long rows = 0;
    engine->GetNumberOfRecords(rows);
    // Two patients and two examinations (of patients 1 and 2) remain, plus one doctor and one FVC
    // row.
    EXPECT_EQ(rows, engine == meets.get() || engine == names.get() ? 2 : 1);
  }
  PatientRecordType current;
  // After the refused rewrite, the cursor is still on Kis Anna and her stored name is unchanged.
  ASSERT_EQ(names->GetData(current), 0);
  EXPECT_EQ(FieldText(current.Name), "Kis Anna");
}

TEST_F(TEngineRecords, NameSearchesIgnoreTrailingBlanksAndCase) {
  auto names = Table("names.db", TableKind::Names);
  // Five patients; two of their names start with "Kov" in different case and with different
  // accented letters.
  for (const auto& [name, id] : std::vector<std::pair<const char*, const char*>>{
           {"Szabó Péter", "3"}, {"Kovács Éva", "2500101AB"}, {"kovács Ádám", "7"}, {"Ödön Béla", "4"}, {"Kiss Anna", "5"}}) {
    PatientRecordType patient = Patient(name, id);
    ASSERT_EQ(names->AddPatientRecord(patient, 1), 0);
  }
  PatientRecordType found;
  // The search dialog passes the name padded to 30 columns and the identifier to 16.
  ASSERT_EQ(names->Search(SearchEqual, 1, std::string("KOVÁCS ÉVA                    "), 2,
                          std::string("2500101ab       ")),
            0);
  ASSERT_EQ(names->GetData(found), 0);
  EXPECT_EQ(FieldText(found.Name), "Kovács Éva");
  // "Kovács Év" is only a prefix, so SearchEqual fails: equality ignores case and trailing blanks,
  // not missing letters.
  EXPECT_EQ(names->Search(SearchEqual, 1, std::string("Kovács Év"), 2, std::string("2500101AB")), DbResult::NotFound);
  // The cursor stays where a failed search found it.
  ASSERT_EQ(names->GetData(found), 0);
  EXPECT_EQ(FieldText(found.Name), "Kovács Éva");

  // A prefix: the first row not before it, in the one collation.
  ASSERT_EQ(names->Search(SearchGreaterOrEqual, 1, std::string("KOV")), 0);
  // The listing stops at the first name that NameCollation says does not start with "KOV". The
  // expected order puts "kovács Ádám" before "Kovács Éva" regardless of case.
  std::vector<std::string> listed;
  do {
    ASSERT_EQ(names->GetData(found), 0);
    if (!NameCollation::StartsWith(FieldText(found.Name), "KOV"))
      break;
    listed.push_back(FieldText(found.Name));
  } while (names->GetNextRec() == 0);
  EXPECT_EQ(listed, (std::vector<std::string>{"kovács Ádám", "Kovács Éva"}));

  // Only the identifier: from the table's start (empty name) on.
  ASSERT_EQ(names->Search(SearchGreaterOrEqual, 1, std::string(""), 2, std::string("4")), 0);
  // Every name sorts after the empty one, so the search lands on the first row in name order, Kiss
  // Anna.
  ASSERT_EQ(names->GetData(found), 0);
  EXPECT_EQ(FieldText(found.Name), "Kiss Anna");

  // The identifier order: "Field2".
  ASSERT_EQ(names->SetIndex("Field2"), 0);
  // In identifier order the texts sort as strings: "4" finds Ödön Béla, and the next row is Kiss
  // Anna with "5".
  ASSERT_EQ(names->Search(SearchGreaterOrEqual, 2, std::string("4")), 0);
  ASSERT_EQ(names->GetData(found), 0);
  EXPECT_EQ(FieldText(found.Name), "Ödön Béla");
  ASSERT_EQ(names->GetNextRec(), 0);
  ASSERT_EQ(names->GetData(found), 0);
  EXPECT_EQ(FieldText(found.Name), "Kiss Anna");
  // A greater-or-equal search on a field that does not lead the order is refused.
  EXPECT_EQ(names->Search(SearchGreaterOrEqual, 1, std::string("K")), DbResult::InvalidRequest);
  EXPECT_EQ(TakeMessages().size(), 1u);
  // An empty index name brings back the default name order for the rest of the engine's life.
  ASSERT_EQ(names->SetIndex(""), 0);
}

// Examination dates are ordered as dates even when the picture's text order differs. The fixed
// seed 7 makes the insertion order differ from date order while staying the same on every run.
TEST_F(TEngineRecords, APatientsExaminationsComeInDateAndTimeOrder) {
  // A picture whose text order is not the date order.
  auto meets = Engine("meet.db");
  // The picture is set before CreateTable, so every date text added below is read in "DD.MM.YYYY".
  meets->SetDatePicture("DD.MM.YYYY");
  std::uint32_t cursor = 0;
  ASSERT_EQ(meets->CreateTable(cursor, TableKind::Meet, ""), 0);
  std::vector<std::pair<std::string, std::string>> stamps = {
      {"05.01.2024", "08:00:00"}, {"31.12.2023", "23:59:59"}, {"05.01.2024", "07:59:59"}, {"01.02.2019", "12:00:00"},
      {"29.02.2024", "00:00:00"}, {"31.02.2023", "10:00:00"}, {"30.12.2023", "09:30:00"}};
  std::mt19937 random(7);
  std::shuffle(stamps.begin(), stamps.end(), random);
  for (const auto& [date, time] : stamps) {
    MeetRecordType meet = Meet(2, date, time);
    ASSERT_EQ(meets->AddMeetRecord(meet, 1), 0) << date;
  }
  // Rows of patients 1 and 3 surround patient 2's rows in key order, so the walk below has to stop
  // where the patient key changes.
  for (const std::int32_t other : {1, 3}) {
    MeetRecordType meet = Meet(other, "01.01.2020", "00:00:00");
    ASSERT_EQ(meets->AddMeetRecord(meet, 1), 0);
  }

  // A greater-or-equal search on patient key 2 lands on that patient's earliest examination.
  ASSERT_EQ(meets->Search(SearchGreaterOrEqual, 1, 2L), 0);
  std::vector<std::string> order;
  MeetRecordType meet;
  do {
    ASSERT_EQ(meets->GetData(meet, dbiWRITELOCK), 0);
    if (meet.PatientKey != 2)
      break;
    order.push_back(FieldText(meet.Date) + " " + FieldText(meet.Time));
  } while (meets->GetNextRec() == 0);
  // The order follows a numeric date YYYYMMDD, then the time. For example, 31.02.2023 becomes
  // 20230231 and falls between 20190201 and 20231230.
  EXPECT_EQ(order, (std::vector<std::string>{"01.02.2019 12:00:00", "31.02.2023 10:00:00", "30.12.2023 09:30:00",
                                             "31.12.2023 23:59:59", "05.01.2024 07:59:59", "05.01.2024 08:00:00",
                                             "29.02.2024 00:00:00"}));

  // By patient key, date and time: what the examination index does.
  long date = 0, time = 0;
  // SetDate reads the text in the current picture and gives a YYYYMMDD number; SetTime gives
  // HHMMSS. Here "30.12.2023" becomes 20231230 and "09:30:00" becomes 93000.
  ASSERT_EQ(meets->SetDate(date, "30.12.2023"), 0);
  ASSERT_EQ(meets->SetTime(time, "09:30:00"), 0);
  EXPECT_EQ(date, 20231230);
  EXPECT_EQ(time, 93000);
  // The three-field search matches patient key, date number and time number together. Patient 3
  // has no examination at that moment, so that search gives NotFound.
  ASSERT_EQ(meets->Search(SearchEqual, 1, 2L, 2, date, 3, time), 0);
  ASSERT_EQ(meets->GetData(meet), 0);
  EXPECT_EQ(FieldText(meet.Date), "30.12.2023");
  EXPECT_EQ(meets->Search(SearchEqual, 1, 3L, 2, date, 3, time), DbResult::NotFound);

  MeetRecordType wanted = Meet(2, "31.02.2023", "10:00:00", 0);
  // GetMeetRecordWithKey finds the row by patient, date and time and fills in the rest. The stored
  // flags (Fvc) come back although 0 was passed, and MeetKey gets the row's key.
  ASSERT_EQ(meets->GetMeetRecordWithKey(wanted), 0);
  EXPECT_EQ(wanted.Flags, MeetFlag::Fvc);
  EXPECT_NE(wanted.MeetKey, 0);
  MeetRecordType missing = Meet(2, "31.02.2023", "10:00:01", 0);
  // One second later there is no row: the time must match exactly.
  EXPECT_EQ(meets->GetMeetRecordWithKey(missing), DbResult::NotFound);
}

TEST_F(TEngineRecords, APatientsExaminationsAndTheirValuesComeAtOnce) {
  auto meets = Table("meet.db", TableKind::Meet);
  const std::array<std::pair<std::int32_t, const char*>, 6> rows{
      {{2, "2024.01.05. 08:00:00"}, {1, "2020.01.01. 00:00:00"}, {2, "2019.02.01. 12:00:00"},
       {3, "2018.01.01. 00:00:00"}, {2, "2024.01.05. 07:59:59"}, {2, "2023.12.31. 23:59:59"}}};
  std::map<std::string, std::int32_t> keys;
  for (const auto& [patient, when] : rows) {
    // The first 11 characters are the date "2024.01.05." and the text from position 12 on is the
    // time.
    MeetRecordType meet = Meet(patient, std::string_view(when).substr(0, 11), std::string_view(when).substr(12));
    ASSERT_EQ(meets->AddMeetRecord(meet, 1), 0) << when;
    // Each row's given key is kept under "patient date time", so a later check can tell that the
    // right row came back.
    keys[std::to_string(patient) + " " + when] = meet.MeetKey;
  }
  // The cursor stays on the row it stood on.
  ASSERT_EQ(meets->Search(SearchEqual, 1, 3L), 0);
  std::vector<MeetRecordType> read;
  // GetMeetRecords fills read with all of patient 2's examinations in date and time order, four of
  // the six rows.
  ASSERT_EQ(meets->GetMeetRecords(2, read, dbiWRITELOCK), 0);
  std::vector<std::string> order;
  for (const MeetRecordType& meet : read)
    order.push_back(std::to_string(meet.PatientKey) + " " + FieldText(meet.Date) + " " + FieldText(meet.Time));
  EXPECT_EQ(order, (std::vector<std::string>{"2 2019.02.01. 12:00:00", "2 2023.12.31. 23:59:59",
                                             "2 2024.01.05. 07:59:59", "2 2024.01.05. 08:00:00"}));
  ASSERT_EQ(read.size(), 4u);
  // The last of them, 2024.01.05. 08:00:00, must carry the key it was given when it was added.
  EXPECT_EQ(read[3].MeetKey, keys["2 2024.01.05. 08:00:00"]);
  EXPECT_EQ(read[3].Flags, MeetFlag::Fvc);
  MeetRecordType standing;
  ASSERT_EQ(meets->GetData(standing), 0);
  // The cursor is still on patient 3's row, which the search found before the batch read.
  EXPECT_EQ(standing.PatientKey, 3);
  // A patient with no examinations gives success and an empty vector; the previous four rows are
  // gone from read.
  EXPECT_EQ(meets->GetMeetRecords(9, read), 0);
  EXPECT_TRUE(read.empty());

  // More keys than one statement binds: the rows of all of them, the keys
  // without a row left out, a key given twice read once.
  auto fvc = Table("fvc.db", TableKind::Fvc);
  const std::vector<float> curve{1.0f, 2.0f};
  // Each FVC row's values come from its meet key: actual[i] = key + i and reference[i] =
  // -actual[i]. For key 3500, actual[18] is 3518 and reference[0] is -3500.
  for (const long meetKey : {1L, 3500L, 7050L}) {
    std::vector<float> actual(19), reference(19);
    for (std::size_t i = 0; i < 19; ++i) {
      actual[i] = static_cast<float>(meetKey) + static_cast<float>(i);
      reference[i] = -actual[i];
    }
    ASSERT_EQ(fvc->AddSpiroRecord(actual, reference, actual, 19, curve, 2, meetKey, 1), 0);
  }
  // wanted holds the keys 1 to 7100 plus a second 3500, 7101 keys in all, and only three of them
  // have rows.
  std::vector<std::int32_t> wanted(7100);
  std::iota(wanted.begin(), wanted.end(), 1);
  wanted.push_back(3500);
  std::map<std::int32_t, std::pair<float, float>> values;
  int taken = 0;
  // For each stored row it finds, GetSpiroValues calls back with the key, that row's 19 actual and
  // reference values, and a text that this test ignores.
  ASSERT_EQ(fvc->GetSpiroValues(wanted, 19,
                                [&](std::int32_t key, std::span<const float> actual, std::span<const float> reference,
                                    std::string_view) {
                                  ++taken;
                                  values[key] = {actual[18], reference[0]};
                                }),
            0);
  // Three calls: keys without a row are skipped, and the repeated 3500 is read only once.
  EXPECT_EQ(taken, 3);
  EXPECT_EQ(values, (std::map<std::int32_t, std::pair<float, float>>{
                        {1, {19.0f, -1.0f}}, {3500, {3518.0f, -3500.0f}}, {7050, {7068.0f, -7050.0f}}}));
  // An empty key list succeeds without any call, so taken stays at 3.
  EXPECT_EQ(fvc->GetSpiroValues(
                {}, 19, [&](std::int32_t, std::span<const float>, std::span<const float>, std::string_view) { ++taken; }),
            0);
  EXPECT_EQ(taken, 3);
}

// The moments that the rows of every kind of test table keep, for many
// meet keys at once: each row once, a row without a moment as empty, a
// key without a row left out, and nothing from a table of a layout that
// keeps none.
TEST_F(TEngineRecords, TheMomentsOfManyTestRowsComeAtOnce) {
  const std::vector<float> values(19, 2.5f), curve{1.0f, 2.0f};
  auto fvc = Table("fvc.db", TableKind::Fvc);
  // The moments are "first", an empty text and "fifth", for meet keys 1, 2 and 5.
  for (const auto& [key, moment] : {std::pair{1L, "first"}, std::pair{2L, ""}, std::pair{5L, "fifth"}})
    ASSERT_EQ(fvc->AddSpiroRecord(values, values, values, 19, curve, 2, key, 1, moment), 0);
  // Zero thresholds and cleared flags: only the moment of the audiogram row matters here.
  const std::array<int, 11> thresholds{};
  const std::array<bool, 11> flags{};
  auto audio = Table("audio.db", TableKind::Audio);
  // The audiogram row has 11 values per ear, meet key 3 and the moment "heard"; the rhinomanometry
  // row has meet key 4 and the moment "nasal".
  ASSERT_EQ(audio->AddAudioRecord(thresholds, thresholds, flags, flags, 11, 3, 1, "heard"), 0);
  auto rhino = Table("rhino.db", TableKind::Rhino);
  ASSERT_EQ(rhino->AddRhinoRecord(curve, 2, 4, 1, "nasal"), 0);
  auto vc = Table("vc.db", TableKind::Vc);
  ASSERT_EQ(vc->AddSpiroRecord(values, values, values, 5, curve, 2, 6, 1, "older"), 0);
  // The VC engine is released before DropColumn changes the file; reopening it then gives a table
  // whose layout keeps no moment.
  vc.reset();
  DropColumn("vc.db", "vc", "measured");
  vc = Table("vc.db");

  // The lambda gathers the callback's answers into a map and counts the calls. A key reported
  // twice would leave calls larger than the map's size.
  const auto moments = [](TEngine& table, std::vector<std::int32_t> keys) {
    std::map<std::int32_t, std::string> taken;
    int calls = 0;
    EXPECT_EQ(table.GetMoments(keys,
                               [&](std::int32_t key, std::string_view measured) {
                                 ++calls;
                                 taken[key] = std::string(measured);
                               }),
              0);
    EXPECT_EQ(calls, static_cast<int>(taken.size())) << "a row taken twice";
    return taken;
  };
  using TMoments = std::map<std::int32_t, std::string>;
  // Key 9 has no row and is left out, key 1 asked twice is reported once, and key 2 appears with
  // its empty moment.
  EXPECT_EQ(moments(*fvc, {5, 1, 2, 9, 1}), (TMoments{{1, "first"}, {2, ""}, {5, "fifth"}}));
  EXPECT_EQ(moments(*audio, {3, 4}), (TMoments{{3, "heard"}}));
  EXPECT_EQ(moments(*rhino, {4}), (TMoments{{4, "nasal"}}));
  // The VC table without the column reports nothing, not even for key 6, whose row exists.
  EXPECT_EQ(moments(*vc, {6}), TMoments{});
  EXPECT_EQ(moments(*fvc, {}), TMoments{});
}

TEST_F(TEngineRecords, DatesAndTimesAreTextsInTheEnginesPictures) {
  TEngine engine;
  EXPECT_EQ(engine.GetDatePicture(), "YYYY.MM.DD.");
  EXPECT_EQ(engine.GetTimePicture(), "HH:MM:SS");
  struct Case {
    const char* text;
    short result;
    long value;
  };
  // SetDate checks the form and the ranges of each part, but not the calendar. Month 13, month 00,
  // year 0999, one-digit parts and an empty text are refused, and the value is 0 after each of
  // them.
  for (const Case c : {Case{"2001.02.31.", 0, 20010231}, Case{"1000.01.01.", 0, 10000101},
                       Case{"2001.13.01.", DbResult::InvalidDate, 0}, Case{"0999.01.01.", DbResult::InvalidDate, 0},
                       Case{"2001.00.10.", DbResult::InvalidDate, 0}, Case{"2001.1.1.", DbResult::InvalidDate, 0},
                       Case{"", DbResult::InvalidDate, 0}}) {
    long value = 0;
    EXPECT_EQ(engine.SetDate(value, c.text), c.result) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  long time = 0;
  EXPECT_EQ(engine.SetTime(time, "23:59:59"), 0);
  EXPECT_EQ(time, 235959);
  // Hour 24 is refused; 23:59:59 is the last accepted time.
  EXPECT_EQ(engine.SetTime(time, "24:00:00"), DbResult::InvalidDate);

  // GetYear, GetMonth and GetDay cut the parts by their positions in the picture without judging
  // ranges. A text that does not follow the picture gives -1.
  EXPECT_EQ(engine.GetYear("2001.02.31."), 2001);
  EXPECT_EQ(engine.GetMonth("2001.02.31."), 2);
  EXPECT_EQ(engine.GetDay("2001.02.31."), 31);
  EXPECT_EQ(engine.GetDay("2001.13.45."), 45);  // the parts as written; the caller judges them
  EXPECT_EQ(engine.GetYear("31.02.2001"), -1);
  // The sheet's reader of a date gives the engine's answer, an unreadable
  // part included.
  for (const char* text : {"2001.02.31.", "2001.0x.10.", "31.02.2001", "2001.1.1.", ""}) {
    // DatePicture::Read must give exactly the engine's three parts for every text, including one
    // with a letter in the month and an empty one.
    const TCalendarDate read = DatePicture::Read(text, "YYYY.MM.DD.");
    EXPECT_EQ(read, (TCalendarDate{engine.GetYear(text), engine.GetMonth(text), engine.GetDay(text)})) << text;
  }
  EXPECT_EQ(engine.GetHour("07:08:09"), 7);
  EXPECT_EQ(engine.GetMinute("07:08:09"), 8);
  EXPECT_EQ(engine.GetSecond("07:08:09"), 9);

  // A row stored in one picture reads in another.
  {
    auto names = Table("names.db", TableKind::Names);
    PatientRecordType patient = Patient("Kis Anna", "1", "2001.02.31.");
    ASSERT_EQ(names->AddPatientRecord(patient, 1), 0);
    // An unreadable date is refused with a message, and nothing is written.
    PatientRecordType unreadable = Patient("Nagy Béla", "2", "31.02.2001");
    // The birth date "31.02.2001" does not fit the table's picture, so it is refused with
    // InvalidDate and a message that quotes both the text and the picture.
    EXPECT_EQ(names->AddPatientRecord(unreadable, 1), DbResult::InvalidDate);
    const auto messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Text.find("\"31.02.2001\" does not follow the picture YYYY.MM.DD."), std::string::npos)
        << messages[0].Text;
  }
  auto names = Engine("names.db");
  // The file is reopened under the picture "DD/MM/YYYY" before GetTable. The stored date then
  // reads as "31/02/2001" and an empty second date stays empty, so stored dates do not depend on
  // the picture.
  names->SetDatePicture("DD/MM/YYYY");
  std::uint32_t cursor = 0;
  ASSERT_EQ(names->GetTable(cursor), 0);
  ASSERT_EQ(names->GoTop(), 0);
  PatientRecordType read;
  ASSERT_EQ(names->GetData(read), 0);
  EXPECT_EQ(FieldText(read.Date[0]), "31/02/2001");
  EXPECT_EQ(FieldText(read.Date[1]), "");
  long rows = 0;
  names->GetNumberOfRecords(rows);
  // Only one row is in the file: the refused patient was not written.
  EXPECT_EQ(rows, 1);
}

// The memo of the row under the cursor is saved and read back as raw bytes. The notes tried are
// empty, one character, 100000 patterned bytes, and a text with CRLF, accents and a NUL.
TEST_F(TEngineRecords, TheMemoOfARowHoldsAnyBytes) {
  auto names = Table("names.db", TableKind::Names);
  PatientRecordType patient = Patient("Kis Anna", "1");
  ASSERT_EQ(names->AddPatientRecord(patient, 1), 0);
  std::string large(100000, '\0');
  for (std::size_t i = 0; i < large.size(); ++i)
    large[i] = static_cast<char>((i * 131) % 251);
  // The last note is built with an explicit length of 24, so the embedded NUL and the "end" after
  // it are kept in the string.
  for (const std::string& note : {std::string(), std::string("x"), large, std::string("Line 1\r\nÁrvíztűrő\0end", 24)}) {
    ASSERT_EQ(names->SaveBlob(note), 0);
    // read starts as "unchanged", so an empty memo that left the string untouched would fail the
    // comparison.
    std::string read = "unchanged";
    ASSERT_EQ(names->GetBlob(read, dbiWRITELOCK), 0);
    EXPECT_EQ(read, note) << note.size();
    long size = -1;
    ASSERT_EQ(names->GetBlobSize(size, dbiREADLOCK), 0);
    // GetBlobSize reports the memo's length in bytes, 0 for the empty note.
    EXPECT_EQ(size, static_cast<long>(note.size()));
  }
  // The memo is not part of the record: a rewrite keeps it.
  ASSERT_EQ(names->SaveBlob("kept"), 0);
  PatientRecordType changed = Patient("Kis Anna", "1", "1951.01.01.");
  // A rewrite (last argument 0) with a new birth date must leave the memo "kept" in place.
  ASSERT_EQ(names->AddPatientRecord(changed, 0), 0);
  std::string read;
  ASSERT_EQ(names->GetBlob(read), 0);
  EXPECT_EQ(read, "kept");
}

// An FVC row keeps its 19 values per array and its 6010-point curve bit for bit, including a NaN,
// an infinity and tiny numbers.
TEST_F(TEngineRecords, SpirometricRowsKeepValuesAndCurveExactly) {
  auto fvc = Table("fvc.db", TableKind::Fvc);
  std::vector<float> actual(19), reference(19), rsd(19);
  for (int i = 0; i < 19; ++i) {
    // Neither 1/3 nor 0.1 * i is exact in binary, so exact equality below proves that the floats
    // were stored without rounding.
    actual[static_cast<std::size_t>(i)] = 0.1f * static_cast<float>(i) + 1.0f / 3.0f;
    reference[static_cast<std::size_t>(i)] = -1.5f * static_cast<float>(i);
    rsd[static_cast<std::size_t>(i)] = 1e-7f * static_cast<float>(i);
  }
  actual[18] = std::numeric_limits<float>::quiet_NaN();  // a value that could not be computed
  reference[18] = std::numeric_limits<float>::infinity();
  const std::vector<float> curve = FlowCurve(6010);
  ASSERT_EQ(fvc->AddSpiroRecord(actual, reference, rsd, 19, curve, 6010, 17, 1), 0);

  // c is the largest curve buffer the rows use, prefilled with -1 so that any write past the
  // stored length shows.
  std::vector<float> a(19), r(19), s(19), c(TestRow::CurveBufferFloats, -1.0f);
  long length = 0;
  ASSERT_EQ(fvc->Search(SearchEqual, 1, 17L), 0);
  ASSERT_EQ(fvc->GetSpiroRec(a, r, s, 19, c, length, dbiREADLOCK), 0);
  ASSERT_EQ(length, 6010);
  EXPECT_TRUE(std::equal(curve.begin(), curve.end(), c.begin()));
  EXPECT_EQ(c[6010], -1.0f);  // nothing written past the curve
  // The first 18 values are compared with ==. Index 18 holds a NaN, which never equals itself, so
  // it is checked with isnan and isinf instead.
  for (std::size_t i = 0; i < 18; ++i) {
    EXPECT_EQ(a[i], actual[i]);
    EXPECT_EQ(r[i], reference[i]);
    EXPECT_EQ(s[i], rsd[i]);
  }
  EXPECT_TRUE(std::isnan(a[18]));
  EXPECT_TRUE(std::isinf(r[18]));
  long bytes = 0;
  ASSERT_EQ(fvc->GetBlobSize(bytes), 0);
  // The blob is the curve alone: 6010 floats of 4 bytes each, 24040 bytes.
  EXPECT_EQ(bytes, 6010 * 4);

  std::vector<float> onlyActual(19), onlyReference(19);
  // GetSpiroRecOnlyData reads only the actual and reference arrays of the current row, without the
  // curve.
  ASSERT_EQ(fvc->GetSpiroRecOnlyData(onlyActual, onlyReference, 19), 0);
  EXPECT_EQ(onlyActual[3], actual[3]);
  EXPECT_EQ(onlyReference[3], reference[3]);

  // A buffer too small for the stored curve is refused, not overrun.
  std::vector<float> small(2000, -1.0f);
  // A 2000-float buffer cannot take the 6010 stored points. The read answers CurveTooLong with one
  // message and leaves every float at -1.
  EXPECT_EQ(fvc->GetSpiroRec(a, r, s, 19, small, length, dbiNOLOCK), DbResult::CurveTooLong);
  EXPECT_EQ(TakeMessages().size(), 1u);
  EXPECT_TRUE(std::all_of(small.begin(), small.end(), [](float v) { return v == -1.0f; }));

  // A row without a curve is not written; a count that is not the table's is refused.
  EXPECT_EQ(fvc->AddSpiroRecord(actual, reference, rsd, 19, curve, 0, 18, 1), 0);
  EXPECT_EQ(fvc->Search(SearchEqual, 1, 18L), DbResult::NotFound);
  // A count of 5 does not match the FVC table's 19 values, so the add is refused with
  // InvalidRequest and one message.
  EXPECT_EQ(fvc->AddSpiroRecord(actual, reference, rsd, 5, curve, 10, 18, 1), DbResult::InvalidRequest);
  EXPECT_EQ(TakeMessages().size(), 1u);

  // Rewriting the row under the cursor (the FVC row after a VC with new FEV/IVC values).
  actual[0] = 4.25f;
  ASSERT_EQ(fvc->Search(SearchEqual, 1, 17L), 0);
  // A last argument of 0 rewrites the row the search found, here with a curve cut to 3000 points,
  // so the table still holds one row.
  ASSERT_EQ(fvc->AddSpiroRecord(actual, reference, rsd, 19, curve, 3000, 17, 0), 0);
  ASSERT_EQ(fvc->GetSpiroRec(a, r, s, 19, c, length), 0);
  EXPECT_EQ(a[0], 4.25f);
  EXPECT_EQ(length, 3000);
  long rows = 0;
  fvc->GetNumberOfRecords(rows);
  EXPECT_EQ(rows, 1);
}

TEST_F(TEngineRecords, AudiogramAndRhinomanometryRows) {
  auto audio = Table("audio.db", TableKind::Audio);
  int right[11], left[11];
  bool rightFlags[11], leftFlags[11];
  for (int i = 0; i < 11; ++i) {
    // The right ear runs from -10 to 40 in steps of 5 and the left ear from 120 down to 110. The
    // flags follow different patterns, so a swapped ear or array would show.
    right[i] = i * 5 - 10;
    left[i] = 120 - i;
    rightFlags[i] = i % 2 == 0;
    leftFlags[i] = i % 3 == 0;
  }
  // The audiogram row is stored with 11 values per ear under meet key 4.
  ASSERT_EQ(audio->AddAudioRecord(right, left, rightFlags, leftFlags, 11, 4, 1), 0);
  int r[11] = {}, l[11] = {};
  bool rf[11] = {}, lf[11] = {};
  ASSERT_EQ(audio->Search(SearchEqual, 1, 4L), 0);
  ASSERT_EQ(audio->GetAudioRec(r, l, rf, lf, 11, dbiREADLOCK), 0);
  EXPECT_TRUE(std::equal(right, right + 11, r));
  EXPECT_TRUE(std::equal(left, left + 11, l));
  EXPECT_TRUE(std::equal(rightFlags, rightFlags + 11, rf));
  EXPECT_TRUE(std::equal(leftFlags, leftFlags + 11, lf));

  auto rhino = Table("rhino.db", TableKind::Rhino);
  std::vector<float> data(TestRow::RhinoBufferFloats);
  for (std::size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<float>(i) * 0.25f - 7.0f;
  // 9002 floats are stored for meet key 4. For key 5, a length of 0 returns success but writes no
  // row.
  ASSERT_EQ(rhino->AddRhinoRecord(data, 9002, 4, 1), 0);
  EXPECT_EQ(rhino->AddRhinoRecord(data, 0, 5, 1), 0);  // nothing to store
  std::vector<float> read;
  long length = 0;
  ASSERT_EQ(rhino->Search(SearchEqual, 1, 4L), 0);
  ASSERT_EQ(rhino->GetRhinoRec(read, length), 0);
  ASSERT_EQ(length, 9002);
  // Every float read back must equal the data at the same index.
  EXPECT_TRUE(std::equal(read.begin(), read.end(), data.begin()));
  EXPECT_EQ(rhino->Search(SearchEqual, 1, 5L), DbResult::NotFound);

  // A record of another kind does not fit the table.
  PatientRecordType patient;
  // Reading a patient record from the rhinomanometry table is refused with InvalidRequest and one
  // message.
  EXPECT_EQ(rhino->GetData(patient), DbResult::InvalidRequest);
  EXPECT_EQ(TakeMessages().size(), 1u);
}

TEST_F(TEngineRecords, TheEcgIdentifierIsOneFieldThatARewriteKeeps) {
  auto names = Table("names.db", TableKind::Names);
  PatientRecordType patient = Patient("Kis Anna", "1");
  ASSERT_EQ(names->AddPatientRecord(patient, 1), 0);
  // WriteRecordField writes one field by its number: 20 is the ECG identifier and 1 is the name,
  // as the checks below show.
  ASSERT_EQ(names->WriteRecordField(std::string("K10000000."), 20), 0);
  // The sheet saves a record it filled itself: without the identifier.
  PatientRecordType edited = Patient("Kis Anna", "1", "1950.03.08.");
  // This rewrite carries an empty ECG identifier, yet the stored one must survive while the date
  // changes.
  ASSERT_EQ(names->AddPatientRecord(edited, 0), 0);
  PatientRecordType read;
  ASSERT_EQ(names->GetData(read), 0);
  EXPECT_EQ(FieldText(read.EcgId), "K10000000.");
  EXPECT_EQ(FieldText(read.Date[0]), "1950.03.08.");
  // Writing the name field keeps the search key with it.
  ASSERT_EQ(names->WriteRecordField(std::string("Kis Anna Mária"), 1), 0);
  ASSERT_EQ(names->Search(SearchEqual, 1, std::string("KIS ANNA MÁRIA"), 2, std::string("1")), 0);
  // A number given for field 20, and any value for field 19, are refused; each refusal adds a
  // message, two in all.
  EXPECT_EQ(names->WriteRecordField(7L, 20), DbResult::InvalidRequest);
  EXPECT_EQ(names->WriteRecordField(std::string("x"), 19), DbResult::InvalidRequest);
  EXPECT_EQ(TakeMessages().size(), 2u);
}

// One save covers rows in two tables: a rollback undoes the examination and its FVC row together,
// and a commit keeps both.
TEST_F(TEngineRecords, ASaveThatSpansTablesIsKeptWholeOrNotAtAll) {
  auto meets = Table("meet.db", TableKind::Meet);
  auto fvc = Table("fvc.db", TableKind::Fvc);
  const std::vector<float> values(19, 2.0f), curve = FlowCurve(6010);

  ASSERT_EQ(meets->BeginTransaction(), 0);
  MeetRecordType undone = Meet(1, "2024.03.01.", "10:00:00");
  ASSERT_EQ(meets->AddMeetRecord(undone, 1), 0);
  ASSERT_EQ(fvc->AddSpiroRecord(values, values, values, 19, curve, 6010, undone.MeetKey, 1), 0);
  // The save begun on meets is rolled back through fvc, so it is not bound to the engine that
  // began it.
  ASSERT_EQ(fvc->RollbackTransaction(), 0);
  long rows = -1;
  meets->GetNumberOfRecords(rows);
  EXPECT_EQ(rows, 0);
  fvc->GetNumberOfRecords(rows);
  EXPECT_EQ(rows, 0);

  ASSERT_EQ(meets->BeginTransaction(), 0);
  MeetRecordType kept = Meet(1, "2024.03.01.", "10:00:00");
  ASSERT_EQ(meets->AddMeetRecord(kept, 1), 0);
  // The FVC row refers to the examination key that was given inside the still-open save.
  ASSERT_EQ(fvc->AddSpiroRecord(values, values, values, 19, curve, 6010, kept.MeetKey, 1), 0);
  ASSERT_EQ(meets->CommitTransaction(), 0);
  meets->GetNumberOfRecords(rows);
  EXPECT_EQ(rows, 1);
  fvc->GetNumberOfRecords(rows);
  EXPECT_EQ(rows, 1);
}

// A save that carries an identity commits as any other; the server keeps
// the identity with it, the local store, whose commits always answer, none.
TEST_F(TEngineRecords, ASaveWithAnIdentityIsKeptAndTheServerRemembersTheIdentity) {
  auto meets = Table("meet.db", TableKind::Meet);
  const std::string identity = "5f0c6a8e-2d4b-4e51-9a7c-3b1f0e9d2c44";
  bool saved = true;
  // Before the save, the identity is unknown, so saved becomes false.
  ASSERT_EQ(meets->WasSaved(identity, saved), 0);
  EXPECT_FALSE(saved);
  ASSERT_EQ(meets->BeginTransaction(identity), 0);
  MeetRecordType meet = Meet(1, "2024.03.01.", "10:00:00");
  ASSERT_EQ(meets->AddMeetRecord(meet, 1), 0);
  ASSERT_EQ(meets->CommitTransaction(), 0);
  long rows = -1;
  meets->GetNumberOfRecords(rows);
  EXPECT_EQ(rows, 1);
  ASSERT_EQ(meets->WasSaved(identity, saved), 0);
  // The server remembers a committed identity; the local store does not, so saved becomes true
  // only on the server.
  EXPECT_EQ(saved, OnServer());
  if (OnServer()) {
    // The same save again (an attempt that did not ask first) is refused
    // whole.
    ASSERT_EQ(meets->BeginTransaction(identity), 0);
    MeetRecordType again = Meet(1, "2024.03.01.", "10:00:01");
    ASSERT_EQ(meets->AddMeetRecord(again, 1), 0);
    // On the server, committing a second save under a used identity answers DuplicateKey with a
    // "stored already" message, and the examination count stays 1.
    EXPECT_EQ(meets->CommitTransaction(), DbResult::DuplicateKey);
    const auto messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Text.find("stored already"), std::string::npos) << messages[0].Text;
    meets->GetNumberOfRecords(rows);
    EXPECT_EQ(rows, 1);
  }
  // A save rolled back keeps no identity.
  ASSERT_EQ(meets->BeginTransaction("rolled-back"), 0);
  MeetRecordType undone = Meet(1, "2024.03.02.", "10:00:00");
  ASSERT_EQ(meets->AddMeetRecord(undone, 1), 0);
  ASSERT_EQ(meets->RollbackTransaction(), 0);
  // The rolled-back identity is not remembered on either store.
  ASSERT_EQ(meets->WasSaved("rolled-back", saved), 0);
  EXPECT_FALSE(saved);
}

// The connection of a save cannot attach a table while the save holds it,
// and a table on another connection would wait for the save's locks: a
// table opened during the save fails at once, and the save keeps nothing.
TEST_F(TEngineRecords, ATableOpenedDuringASaveCannotJoinIt) {
  SKIP_ON_SERVER("On the server every table of the folder joins a save.");
  // The temporary engine creates fvc.db and is released at once, so the file exists before the
  // save begins.
  Table("fvc.db", TableKind::Fvc);
  auto meets = Table("meet.db", TableKind::Meet);
  const std::vector<float> values(19, 2.0f), curve = FlowCurve(6010);

  ASSERT_EQ(meets->BeginTransaction(), 0);
  MeetRecordType meet = Meet(1, "2024.03.01.", "10:00:00");
  ASSERT_EQ(meets->AddMeetRecord(meet, 1), 0);
  auto fvc = Table("fvc.db");
  const auto started = std::chrono::steady_clock::now();
  // The FVC engine opened after BeginTransaction cannot join the save. Its add is refused with
  // InvalidRequest.
  EXPECT_EQ(fvc->AddSpiroRecord(values, values, values, 19, curve, 6010, meet.MeetKey, 1), DbResult::InvalidRequest);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));  // no wait for a lock
  // The save then fails as a whole at commit, which also drops the examination written inside it.
  EXPECT_EQ(meets->CommitTransaction(), DbResult::TransactionFailed);
  const auto messages = TakeMessages();
  // Two messages are raised; the first names the table that was opened after the save began.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].Text.find("opened after the save began"), std::string::npos) << messages[0].Text;

  long rows = -1;
  meets->GetNumberOfRecords(rows);
  EXPECT_EQ(rows, 0);
  fvc->GetNumberOfRecords(rows);
  EXPECT_EQ(rows, 0);
  // Opened again before the next save, the table joins it.
  fvc.reset();
  // Opened again before BeginTransaction, the FVC table joins the next save, and the commit keeps
  // its row.
  fvc = Table("fvc.db");
  ASSERT_EQ(meets->BeginTransaction(), 0);
  ASSERT_EQ(meets->AddMeetRecord(meet, 1), 0);
  ASSERT_EQ(fvc->AddSpiroRecord(values, values, values, 19, curve, 6010, meet.MeetKey, 1), 0);
  EXPECT_EQ(meets->CommitTransaction(), 0);
  fvc->GetNumberOfRecords(rows);
  EXPECT_EQ(rows, 1);
}

}  // namespace
