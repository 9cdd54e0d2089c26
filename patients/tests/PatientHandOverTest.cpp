// A patient another program hands over, pushed into the sheet: a new one
// fills the cleared sheet, a stored one takes height and weight.

#include "patients/tests/PatientSheetFixture.h"

#include "common/CommandNumbers.h"

namespace {

using namespace PatientControl;
using TDoctorRow = TPatientDatabase::TDoctorRow;

// Adds to PatientSheetTest a sheet already cleared for a new patient, a complete hand-over block,
// and a lookup of stored rows by name. The tests push the block in with SetNewPatientData and then
// check the edits, the Save enabler and the stored row.
class PatientHandOverTest : public PatientSheetTest {
protected:
  // The sheet on a table of one patient with two treating doctors, cleared
  // for a new patient as the program does before it hands one over.
  TPatientSheet& NewPatientSheet(TPatientSheetSettings settings = {}) {
    // The one stored patient gives the sheet a row to start on, so a later check of one row means
    // the handed-over patient was not stored.
    Database.Add(Patient("Anna Kovacs", "A-1", "1980.05.20."));
    TPatientSheet& sheet = StartSheet(std::move(settings));
    // The doctor table is filled after StartSheet. Dr. Home is the only entry not marked as a
    // treating doctor. The two treating doctors make the clearing choose nobody, so the treating
    // doctor comes only from the block's name.
    Database.Doctors = {{1, "Dr. Fekete Ágnes", "", true, false, false},
                        {2, "Dr. Weiss", "", true, false, false},
                        {3, "Dr. Home", "Main Street 1", false, true, false}};
    sheet.FillDoctorTable(Database.Doctors);
    // CmPatientNew must follow FillDoctorTable, because the clearing uses the doctor list. Called
    // earlier, it would clear against an empty list.
    sheet.CmPatientNew();
    return sheet;
  }

  // A block with every field given. Each address field holds three entries and the third is left
  // empty. Year 1950, month 3 and day 7 appear as "1950.03.07." in the default picture.
  static TTPatientRecord Block() {
    TTPatientRecord r;
    r.Name = "Ödön Szabó";
    r.MotherName = "Mária Kiss";
    r.MaidenName = "Erika Szabó";
    r.Postcode = {"6720", "1051", ""};
    r.County = {"", "Pest", ""};
    r.City = {"Szeged", "Budapest", ""};
    r.Street = {"Tisza u. 3.", "Nádor u. 9.", ""};
    r.Phone = {"", "+36 1 555 0101", ""};
    r.Id = "SZ-1950";
    r.Occupation = "Miner";
    r.BirthYear = 1950;
    r.BirthMonth = 3;
    r.BirthDay = 7;
    r.Sex = 1;
    r.HeightCm = 172;
    r.WeightKg = 81;
    r.Population = 2;
    r.Doctor = "dr. fekete";  // the beginning of a listed name, in other letters
    return r;
  }

  // Returns a reference into Database.Rows, so it is valid only until the rows change or Database
  // is reset. A missing name records a non-fatal failure rather than stopping the test.
  const TPatientFields& Stored(const std::string& name) {
    for (const TPatientFields& row : Database.Rows)
      if (row.Name == name)
        return row;
    // The static empty row lets a missing name still return a reference that outlives the call.
    static const TPatientFields none;
    ADD_FAILURE() << name << " is not stored";
    return none;
  }
};

TEST_F(PatientHandOverTest, ANewPatientFillsTheFullSheetAndIsSavedWhole) {
  // The lab enters patients in inches and pounds; the other program measures in cm and kg.
  TPatientSheet& sheet =
      NewPatientSheet({.Layout = TPageLayout::Full, .DefaultUnit = TUnitSystem::Imperial, .DefaultHeight = 66});
  // Precondition: before the hand-over, the cleared sheet shows the lab's default height in the
  // lab's units.
  ASSERT_EQ(sheet.GetText(Height), "5 ft 6 in");
  sheet.SetNewPatientData(Block());

  EXPECT_EQ(sheet.GetText(Name), "Ödön Szabó");
  EXPECT_EQ(sheet.GetText(MotherName), "Mária Kiss");
  EXPECT_EQ(sheet.GetText(MaidenName), "Erika Szabó");
  EXPECT_EQ(sheet.GetText(City), "Szeged");
  EXPECT_EQ(sheet.GetText(Street), "Tisza u. 3.");
  EXPECT_EQ(sheet.GetText(Identifier), "SZ-1950");
  EXPECT_EQ(sheet.GetText(Date), "1950.03.07.");
  EXPECT_EQ(sheet.GetText(Occupation), "Miner");
  EXPECT_EQ(sheet.GetText(Height), "172 cm");
  EXPECT_EQ(sheet.GetText(Weight), "81 kg");
  EXPECT_EQ(sheet.GetText(Age), "74");  // on 2024-06-15
  EXPECT_EQ(sheet.GetSex(), 1);
  EXPECT_EQ(sheet.GetPopulation(), 2);
  EXPECT_FLOAT_EQ(sheet.GetPopulationFactor(), 0.8f);
  EXPECT_EQ(sheet.GetTreatingDoctorKey(), 1);
  EXPECT_EQ(sheet.GetDoctorName(), "Dr. Fekete Ágnes");
  // The hand-over turns each paged group back to its first page, so the edits show the first
  // address, identifier and date.
  for (const int tab : {AddressTab, IdentifierTab, DateTab})
    EXPECT_EQ(sheet.GetTabPage(tab), 0) << tab;
  // Page 1 shows the block's second address, including the phone that the first address leaves
  // empty.
  sheet.TChangeAddress(1);
  EXPECT_EQ(sheet.GetText(City), "Budapest");
  EXPECT_EQ(sheet.GetText(Phone), "+36 1 555 0101");
  EXPECT_TRUE(sheet.IsNewRecord());
  EXPECT_TRUE(sheet.IsModified());
  // The single row is the fixture's own patient.
  EXPECT_EQ(Database.Rows.size(), 1u);  // nothing stored until the user saves

  ASSERT_TRUE(SaveEnabled());
  sheet.CmPatientSave();
  const TPatientFields& row = Stored("Ödön Szabó");
  EXPECT_EQ(row.Ids[0], "SZ-1950");
  EXPECT_EQ(row.Dates[0], "1950.03.07.");
  EXPECT_EQ(row.MotherName, "Mária Kiss");
  EXPECT_EQ(row.Occupation, "Miner");
  EXPECT_EQ(row.Addresses[0].Postcode, "6720");
  EXPECT_EQ(row.Addresses[1].County, "Pest");
  EXPECT_EQ(row.Addresses[1].Street, "Nádor u. 9.");
  EXPECT_EQ(row.Unit, 0);
  EXPECT_EQ(row.Height, 172);
  EXPECT_EQ(row.Weight, 81);
  EXPECT_EQ(row.Sex, 1);
  EXPECT_EQ(row.Population, 2);
  EXPECT_EQ(row.TreatingDoctorKey, 1);
  // A complete block saves without any warning.
  EXPECT_TRUE(Sink.Messages.empty());
}

TEST_F(PatientHandOverTest, WhatTheBlockLeavesOutStaysAsTheClearingLeftIt) {
  // An Expected of nullptr means the placeholder. The rows show three rules. A zero height or
  // weight keeps the default. A height of 70000 also keeps the default 170 cm. Values of 301 and
  // 201, though past the arrows, are shown as given, and 300 is still taken.
  const struct {
    const char* Case;
    void (*Change)(TTPatientRecord&);
    int Edit;
    const char* Expected;  // nullptr: the placeholder
  } cases[] = {
      {"no birth day", [](TTPatientRecord& r) { r.BirthDay = 0; }, Date, nullptr},
      {"no birth year", [](TTPatientRecord& r) { r.BirthYear = 0; }, Date, nullptr},
      {"no name", [](TTPatientRecord& r) { r.Name.clear(); }, Name, nullptr},
      {"no identifier", [](TTPatientRecord& r) { r.Id.clear(); }, Identifier, nullptr},
      {"no height", [](TTPatientRecord& r) { r.HeightCm = 0; }, Height, "170 cm"},
      {"no weight", [](TTPatientRecord& r) { r.WeightKg = 0; }, Weight, "70 kg"},
      {"a height no field holds", [](TTPatientRecord& r) { r.HeightCm = 70000; }, Height, "170 cm"},
      // Beyond the arrows' range the value is shown as given, for the
      // sheet's checks to judge (below).
      {"a height beyond the arrows' range", [](TTPatientRecord& r) { r.HeightCm = 301; }, Height, "301 cm"},
      {"a weight beyond the arrows' range", [](TTPatientRecord& r) { r.WeightKg = 201; }, Weight, "201 kg"},
      {"the tallest height", [](TTPatientRecord& r) { r.HeightCm = 300; }, Height, "300 cm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    // A fresh database per case, so each NewPatientSheet starts from one stored row and its own
    // doctor table.
    Database = {};
    TPatientSheet& sheet = NewPatientSheet({.DefaultHeight = 170, .DefaultWeight = 70});
    TTPatientRecord block = Block();
    c.Change(block);
    sheet.SetNewPatientData(block);
    // An empty required field is left showing the placeholder, as the clearing put it.
    EXPECT_EQ(sheet.GetText(c.Edit), c.Expected ? std::string(c.Expected) : Text(394));
    // Each case changes a field other than the doctor, so the doctor match must still pick key 1.
    EXPECT_EQ(sheet.GetTreatingDoctorKey(), 1);
  }
  // Without a birth date there is no age, and no save.
  Database = {};
  TPatientSheet& sheet = NewPatientSheet();
  TTPatientRecord block = Block();
  // Month 0 leaves the birth date incomplete, even with year and day given.
  block.BirthMonth = 0;
  sheet.SetNewPatientData(block);
  EXPECT_EQ(sheet.GetText(Age), "");
  EXPECT_FALSE(SaveEnabled());
}

// The sheet takes a handed-over weight as it takes a typed one, 1 to 400
// kg, and refuses one beyond, naming it; the file's 0 (a weight left out
// or no number) gives none, and the lab's default stays.
TEST_F(PatientHandOverTest, AHandedOverWeightIsTakenWithinTheSheetsLimitsAndNamedWhenRefused) {
  // Weight 0 shows and stores the lab default of 70. Values from 1 to 400 are stored as given. 401
  // is shown but refused only when saved.
  const struct {
    int WeightKg;
    const char* Shown;
    bool Saves;
  } cases[] = {
      {0, "70 kg", true},    {1, "1 kg", true},     {200, "200 kg", true},
      {201, "201 kg", true}, {400, "400 kg", true}, {401, "401 kg", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.WeightKg);
    Database = {};
    // Messages from an earlier case are cleared so that Shown() sees only this case's message.
    Sink.Messages.clear();
    TPatientSheet& sheet = NewPatientSheet({.DefaultHeight = 170, .DefaultWeight = 70});
    TTPatientRecord block = Block();
    block.WeightKg = c.WeightKg;
    sheet.SetNewPatientData(block);
    EXPECT_EQ(sheet.GetText(Weight), c.Shown);
    // Save stays enabled even for 401, because the weight limit is checked when saving, not when
    // the value is shown.
    ASSERT_TRUE(SaveEnabled());
    sheet.CmPatientSave();
    // A refused save leaves the sheet modified, and a stored one clears it.
    EXPECT_EQ(sheet.IsModified(), !c.Saves);
    if (c.Saves) {
      EXPECT_EQ(Stored("Ödön Szabó").Weight, c.WeightKg == 0 ? 70 : c.WeightKg);
      EXPECT_TRUE(Shown().empty());
    } else {
      EXPECT_EQ(Database.Rows.size(), 1u) << "nothing stored";
      // The refusal names the field, the value as shown, the bounds 1 and 400 and the unit.
      EXPECT_EQ(Shown(), std::vector<std::string>{Texts.Format(6215, {Text(211), "401 kg", "1", "400", "kg"})});
    }
  }
}

TEST_F(PatientHandOverTest, ADoctorTheListDoesNotBeginWithChoosesNobody) {
  // Matching is against the start of a listed treating name, ignoring letter case. "Fekete" fails
  // because "Dr. Fekete Ágnes" begins with "Dr.", and an empty name matches nobody.
  for (const char* doctor : {"Dr. Nobody", "", "<new", "Fekete"}) {
    SCOPED_TRACE(doctor);
    Database = {};
    TPatientSheet& sheet = NewPatientSheet();
    TTPatientRecord block = Block();
    block.Doctor = doctor;
    sheet.SetNewPatientData(block);
    EXPECT_EQ(sheet.GetTreatingDoctorKey(), 0);
    // With no doctor chosen, GetDoctor returns the placeholder text.
    EXPECT_EQ(sheet.GetDoctor(31), Text(394));
    EXPECT_FALSE(SaveEnabled());  // until the user chooses a doctor
    // A choice from the list supplies the missing treating doctor, and that alone turns Save on.
    sheet.CmChangeDoctor(2);
    EXPECT_TRUE(SaveEnabled());
  }
}

// The small layout shows no mother's name and stores none. It still stores both handed-over
// addresses, the height and the matched doctor.
TEST_F(PatientHandOverTest, TheSmallSheetTakesItsOwnFieldsAndKeepsOnlyTheAddressesBesides) {
  TPatientSheet& sheet = NewPatientSheet({.Layout = TPageLayout::Small});
  sheet.SetNewPatientData(Block());
  EXPECT_EQ(sheet.GetText(Name), "Ödön Szabó");
  EXPECT_EQ(sheet.GetText(Date), "1950.03.07.");
  EXPECT_EQ(sheet.GetText(MotherName), "");
  ASSERT_TRUE(SaveEnabled());
  sheet.CmPatientSave();
  const TPatientFields& row = Stored("Ödön Szabó");
  EXPECT_EQ(row.MotherName, "");
  EXPECT_EQ(row.Occupation, "");
  EXPECT_EQ(row.Addresses[0].City, "Szeged");
  EXPECT_EQ(row.Addresses[1].City, "Budapest");
  EXPECT_EQ(row.Height, 172);
  EXPECT_EQ(row.TreatingDoctorKey, 1);
}

TEST_F(PatientHandOverTest, TheBirthDateIsWrittenInTheDatabasesPicture) {
  // The date picture reorders the same day 7, month 3 and year 1950. Save stays on, so the written
  // date passes the sheet's check in that picture.
  TPatientSheet& sheet = NewPatientSheet({.DatePicture = "DD/MM/YYYY"});
  sheet.SetNewPatientData(Block());
  EXPECT_EQ(sheet.GetText(Date), "07/03/1950");
  EXPECT_TRUE(SaveEnabled());
}

TEST_F(PatientHandOverTest, AStoredPatientTakesHeightAndWeightInHisOwnUnits) {
  Database.Add(Patient("Anna Kovacs", "A-1", "1980.05.20."));
  Database.Add(Patient("Bela Nagy", "B-2", "1970.01.01."));
  // Unit 1 marks the second patient's row as inches and pounds. The first patient keeps the
  // fixture's metric unit and shows 180 cm.
  Database.Rows[1].Unit = 1;
  Database.Rows[1].Height = 70;   // inches
  Database.Rows[1].Weight = 150;  // pounds
  TPatientSheet& sheet = StartSheet();

  // SetHandedOverMeasures always takes centimetres and kilograms. It converts them to the shown
  // patient's unit and changes the record like a typed edit, taking the row lock.
  sheet.SetHandedOverMeasures(180, 80);
  EXPECT_EQ(sheet.GetText(Height), "180 cm");
  EXPECT_EQ(sheet.GetText(Weight), "80 kg");
  EXPECT_TRUE(sheet.IsModified());
  EXPECT_TRUE(Database.Locked);  // changed like any edit of a stored patient
  sheet.CmPatientSave();
  EXPECT_EQ(Stored("Anna Kovacs").Height, 180);
  EXPECT_EQ(Stored("Anna Kovacs").Weight, 80);

  // 180 cm / 2.54 = 70.87 in, 80 kg / 0.45359237 = 176.37 lb.
  sheet.CmPatientNext();
  sheet.SetHandedOverMeasures(180, 80);
  // 70.87 in rounds to 71, which shows as 5 ft 11 in and is stored as 71.
  EXPECT_EQ(sheet.GetText(Height), "5 ft 11 in");
  // 176.37 lb rounds down to 176.
  EXPECT_EQ(sheet.GetText(Weight), "176 lb");
  sheet.CmPatientSave();
  EXPECT_EQ(Stored("Bela Nagy").Height, 71);
  EXPECT_EQ(Stored("Bela Nagy").Weight, 176);
  EXPECT_EQ(Stored("Bela Nagy").Unit, 1);

  // A measure the file does not give stays as stored.
  sheet.SetHandedOverMeasures(std::nullopt, 75);
  EXPECT_EQ(sheet.GetText(Height), "5 ft 11 in");
  EXPECT_EQ(sheet.GetText(Weight), "165 lb");  // 75 / 0.45359237 = 165.35
}

}  // namespace
