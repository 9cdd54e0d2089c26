// The checks that run when the focus leaves a field of the patient sheet,
// and the height and weight in their units.

#include "common/Utf8.h"
#include "patients/PatientAge.h"
#include "patients/PatientSheet.h"
#include "patients/PatientText.h"
#include "platform/basekit/Message.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

using namespace PatientControl;

namespace {

constexpr int ErrorCaptionText = 0;
constexpr int UnreadableMeasureText = 239;
constexpr int UnreadableDateText = 270;
constexpr int DatePictureText = 271;
constexpr int TooLongText = 6214;
constexpr int ControlCharacterText = 6213;
constexpr int HeightLabelText = 210;
constexpr int BirthDateLabelText = 217;
constexpr int FutureBirthText = 6216;
constexpr int WeightLabelText = 211;

// The label that names a field in a message, by the page its tab shows.
int LabelText(int controlId, int page) {
  // Identifier and Date have one label per tab page. For Date, any page other than 0 or 1 gives
  // 231. The default case counts up from Name, so Name gives 200 and each control id after it
  // gives the next text.
  switch (controlId) {
    case Identifier:
      return page == 0 ? 218 : 229;
    case Date:
      return page == 0 ? 217 : page == 1 ? 230 : 231;
    case Occupation:
      return 208;
    default:
      return 200 + (controlId - Name);  // name, mother's name ... telephone
  }
}

// Width is one less than the control's Limit, so a Limit of 31 allows 30 bytes of UTF-8.
// FieldRefusal measures against it, and the height and weight readers cut their text to it.
std::size_t Width(int controlId) { return static_cast<std::size_t>(FindPatientControl(controlId)->Limit - 1); }

}  // namespace

std::string TPatientSheet::CorrectingString(std::string_view text) const {
  return PatientText::CorrectingString(text, Placeholder);
}

std::string TPatientSheet::FilterOnlyDigits(std::string_view text) { return PatientText::FilterOnlyDigits(text); }

bool TPatientSheet::VerifyDate(std::string_view text) const { return PatientAge::VerifyDate(text, Settings.DatePicture); }

// Returns true once a refusal has been shown and the save must stop, and false when nothing blocks
// it. The checks run in a fixed order and stop at the first failure, so the user meets one message
// at a time.
bool TPatientSheet::ExplainRefusedSave() {
  if (ReadOnly || TableInUse) {
    ShowTableInUse();
    return true;
  }
  // The name is cut to 299 bytes only for this test. The width check in FirstRefusal still sees
  // the whole text.
  if (IsMissing(CorrectingString(Utf8::Truncate(GetText(Name), 299)))) {
    Refuse(Name, RequiredMessage(Name));
    return true;
  }
  const bool full = Settings.Layout == TPageLayout::Full;
  // In the full layout, while the identifier tab shows the second page, the edit holds the second
  // identifier. The required first one is then read from KeptIds[0], and only its first IdWidth
  // characters are compared with the placeholder.
  if (IsMissing(CorrectingString(full && IdPage != 0 ? KeptIds[0] : GetText(Identifier)), TPatientFields::IdWidth)) {
    Refuse(Identifier, RequiredMessage(Identifier));
    return true;
  }
  // The birth date must be a date; the other two may be empty.
  for (std::size_t page = 0; page < KeptDates.size(); ++page) {
    // The page the date tab shows is read from the edit, completed by TypedDate. The other pages
    // come from KeptDates.
    const std::string date = DatePage == static_cast<int>(page) ? TypedDate() : KeptDates[page];
    // Only the birth date on page 0 is required. A placeholder there counts as empty.
    if (page == 0 && (date.empty() || date == Placeholder)) {
      Refuse(Date, RequiredMessage(Date));
      return true;
    }
    if (!date.empty() && !VerifyDate(date)) {
      Refuse(Date, Texts.Format(UnreadableDateText, {date}) + "\n" +
                       Texts.Format(DatePictureText, {Settings.DatePicture}));
      return true;
    }
    // Only the birth date is tested against today. The other dates may lie in the future.
    if (const auto refusal = page == 0 ? BirthDateRefusal(date) : std::nullopt) {
      Refuse(Date, *refusal);
      return true;
    }
  }
  // MeasureRefusal gives nothing for a field the sheet does not have. For a present field, an
  // empty text is refused here, while leaving the field empty is not.
  for (const int id : {Height, Weight})
    if (const auto refusal = MeasureRefusal(id)) {
      Refuse(id, *refusal);
      return true;
    }
  // Height and weight must be written in agreeing units. The refusal always points at Height and
  // lists height examples in RecordUnit.
  if (!VerifyUnitOfMeasurements()) {
    Refuse(Height, Load(UnreadableMeasureText) + BodyMeasures::HeightExamples(RecordUnit));
    return true;
  }
  // A key of 0 means no treating doctor was chosen.
  if (TreatingDoctorKey == 0) {
    Refuse(TreatingDoctor, RequiredMessage(TreatingDoctor));
    return true;
  }
  // The field that fails may sit on a page or in a field that is not shown. So the message is
  // shown without moving the focus.
  if (const auto refusal = FirstRefusal()) {
    ShowFieldMessage(*refusal);
    return true;
  }
  return false;
}

// The kill-focus handlers test MessageShowing, so while this box is up they do nothing. This keeps
// one box from opening another.
void TPatientSheet::ShowFieldMessage(const std::string& text) {
  if (MessageShowing)
    return;
  const TFlagScope showing(MessageShowing, true);
  Texts.MessageBoxText(text, ErrorCaptionText, TMessageIcon::Stop);
}

void TPatientSheet::Refuse(int controlId, const std::string& text) {
  if (MessageShowing)
    return;
  const TFlagScope showing(MessageShowing, true);
  Texts.MessageBoxText(text, ErrorCaptionText, TMessageIcon::Stop);
  // The focus moves while MessageShowing is still set. As a result, the field losing the focus
  // does not run its own check and stack a second message.
  Focus(controlId);
}

std::string TPatientSheet::RequiredMessage(int controlId) const {
  constexpr int TreatingDoctorText = 216;
  // The label follows the page that Identifier or Date currently shows. The other fields use page
  // 0.
  const int page = controlId == Identifier ? IdPage : controlId == Date ? DatePage : 0;
  return Texts.Format(RequiredText, {Load(controlId == TreatingDoctor ? TreatingDoctorText : LabelText(controlId, page))});
}

// A text is missing when it is empty or when its first compared characters equal those of the
// placeholder. With compared set to IdWidth, an identifier that only starts like the placeholder
// also counts as missing.
bool TPatientSheet::IsMissing(std::string_view text, std::size_t compared) const {
  return text.empty() || text.substr(0, compared) == std::string_view(Placeholder).substr(0, compared);
}

// --- Field widths and characters ------------------------------------------------
// The table keeps each text in a field of fixed bytes of UTF-8, so a letter
// outside the English alphabet takes two or more of them. A text that does
// not fit is never cut (that would lose part of a name), and a control
// character is never stored; the user is told, and the record cannot be
// saved until the text can be.

std::optional<std::string> TPatientSheet::FieldRefusal(int controlId, std::string_view text) const {
  // A control character is reported before the length. Length is counted in bytes: with a width of
  // 30, a 32-byte name is refused, and the message names 30 and how many of its characters fit.
  const int page = controlId == Identifier ? IdPage : controlId == Date ? DatePage : 0;
  const std::string label = Load(LabelText(controlId, page));
  if (PatientText::HasControlCharacter(text))
    return Texts.Format(ControlCharacterText, {label});
  if (text.size() > Width(controlId))
    return Texts.Format(TooLongText, {label, std::to_string(Width(controlId)),
                                      std::to_string(PatientText::CharactersThatFit(text, Width(controlId)))});
  return std::nullopt;
}

void TPatientSheet::CheckWidth(int controlId, std::string_view text) {
  // One report per text: a tab switch checks the fields its page shows
  // again right after the focus left them.
  const std::pair<int, std::string> report{controlId, std::string(text)};
  // The last report keeps the field and its exact text. Leaving the same field again with the same
  // text stays silent, while any edit to it is reported again.
  const std::optional<std::string> refusal = FieldRefusal(controlId, text);
  if (!refusal) {
    // Once the field passes, its record is dropped, so the same too-long text typed back later is
    // reported anew.
    if (ReportedTooLong.first == controlId)
      ReportedTooLong = {};
  } else if (ReportedTooLong != report && !MessageShowing) {
    ReportedTooLong = report;
    Refuse(controlId, *refusal);
  }
}

// The shown fields are checked first, then every kept address page, every identifier, every date
// and the hidden names. The first refusal found is returned.
std::optional<std::string> TPatientSheet::FirstRefusal() const {
  for (const int id : {Name, MotherName, MaidenName, Postcode, County, City, Street, Phone, Identifier, Date, Occupation})
    if (auto refusal = FieldRefusal(id, GetText(id)))
      return refusal;
  // The pages the tabs do not show, and the fields the layout does not show.
  for (const TPatientAddress& address : KeptAddresses)
    for (const auto& [text, id] : {std::pair{&address.Postcode, Postcode}, std::pair{&address.County, County},
                                   std::pair{&address.City, City}, std::pair{&address.Street, Street},
                                   std::pair{&address.Phone, Phone}})
      if (auto refusal = FieldRefusal(id, *text))
        return refusal;
  for (const std::string& id : KeptIds)
    if (auto refusal = FieldRefusal(Identifier, id))
      return refusal;
  for (const std::string& date : KeptDates)
    if (auto refusal = FieldRefusal(Date, date))
      return refusal;
  for (const auto& [text, id] : {std::pair{&KeptMotherName, MotherName}, std::pair{&KeptMaidenName, MaidenName},
                                 std::pair{&KeptOccupation, Occupation}})
    if (auto refusal = FieldRefusal(id, *text))
      return refusal;
  return std::nullopt;
}

// --- Names -------------------------------------------------------------------------

void TPatientSheet::EvKillFocus(int controlId) {
  // Only controls that carry a check are dispatched. Any other id is ignored.
  switch (controlId) {
    case Name:
      return EvKillFocusName();
    case MotherName:
      return EvKillFocusMotherName();
    case MaidenName:
      return EvKillFocusGirlName();
    case Postcode:
      return EvKillFocusPost();
    case County:
      return EvKillFocusState();
    case City:
      return EvKillFocusCity();
    case Street:
      return EvKillFocusAddress();
    case Phone:
      return EvKillFocusPhone();
    case Identifier:
      return EvKillFocusID();
    case Date:
      return EvKillFocusDate();
    case Occupation:
      return EvKillFocusJob();
    case Height:
      return EvKillFocusHeight();
    case Weight:
      return EvKillFocusWeight();
    default:
      return;
  }
}

// Only a modified name is checked. The corrected text is written back so the edit shows what will
// be stored.
void TPatientSheet::EvKillFocusName() {
  if (!MayCheck() || MessageShowing || !Modified)
    return;
  const std::string text = CorrectingString(GetText(Name));
  if (IsMissing(text)) {
    Refuse(Name, RequiredMessage(Name));
    return;
  }
  WriteEdit(Name, text);
  CheckWidth(Name, text);
}

// Mother's and maiden names may stay empty. They are only corrected, written back and measured.
void TPatientSheet::KillFocusPlainName(int controlId) {
  if (!MayCheck() || !Modified)
    return;
  const std::string text = CorrectingString(GetText(controlId));
  WriteEdit(controlId, text);
  CheckWidth(controlId, text);
}

void TPatientSheet::EvKillFocusMotherName() { KillFocusPlainName(MotherName); }
void TPatientSheet::EvKillFocusGirlName() { KillFocusPlainName(MaidenName); }

// Unlike the name handlers, this runs whether or not Modified is set.
void TPatientSheet::EvKillFocusJob() {
  if (!MayCheck())
    return;
  const std::string text = CorrectingString(GetText(Occupation));
  WriteEdit(Occupation, text);
  CheckWidth(Occupation, text);
}

// --- Addresses ---------------------------------------------------------------------

std::string& TPatientSheet::KeptAddressField(int controlId, int page) {
  // Returns a reference into KeptAddresses for the given page, so assigning through it updates the
  // kept page. Any control id other than the first four selects Phone.
  TPatientAddress& address = KeptAddresses[static_cast<std::size_t>(page)];
  switch (controlId) {
    case Postcode:
      return address.Postcode;
    case County:
      return address.County;
    case City:
      return address.City;
    case Street:
      return address.Street;
    default:
      return address.Phone;
  }
}

void TPatientSheet::KillFocusAddressField(int controlId) {
  // Has skips a field the layout does not show, which keeps its kept value untouched.
  if (!MayCheck() || !Has(controlId))
    return;
  const std::string text = CorrectingString(GetText(controlId));
  std::string& kept = KeptAddressField(controlId, AddressPage);
  // The edit is rewritten only when the corrected text differs from the kept one. The width check
  // runs either way.
  if (text != kept) {
    kept = text;
    WriteEdit(controlId, text);
  }
  CheckWidth(controlId, text);
}

void TPatientSheet::EvKillFocusPost() { KillFocusAddressField(Postcode); }
void TPatientSheet::EvKillFocusState() { KillFocusAddressField(County); }
void TPatientSheet::EvKillFocusCity() { KillFocusAddressField(City); }
void TPatientSheet::EvKillFocusAddress() { KillFocusAddressField(Street); }
void TPatientSheet::EvKillFocusPhone() { KillFocusAddressField(Phone); }

// --- Identifier ----------------------------------------------------------------------

void TPatientSheet::EvKillFocusID() {
  if (!MayCheck() || MessageShowing)
    return;
  const std::string text = CorrectingString(GetText(Identifier));
  // Only the first identifier is required, and only after an edit. As in ExplainRefusedSave, just
  // IdWidth characters are compared.
  if (IdPage == 0 && Modified && IsMissing(text, TPatientFields::IdWidth)) {
    Refuse(Identifier, RequiredMessage(Identifier));
    return;
  }
  std::string& kept = KeptIds[static_cast<std::size_t>(IdPage)];
  if (text != kept) {
    kept = text;
    WriteEdit(Identifier, text);
    // Birth date and sex are derived only when the first identifier actually changed and
    // Settings.TypeOfId is set.
    if (IdPage == 0 && Settings.TypeOfId)
      CalculateBornDateAndSex();
  }
  CheckWidth(Identifier, text);
  // A new patient needs the first identifier: typing only the second one
  // brings the first back.
  if (Settings.Layout == TPageLayout::Full && NewRecord && IdPage == 1 && !MessageShowing && KeptIds[0].empty()) {
    SetPage(IdentifierTab, IdPage, 0);
    WriteEdit(Identifier, KeptIds[0]);
    Focus(Identifier);
  }
}

// --- Dates -----------------------------------------------------------------------------

void TPatientSheet::EvKillFocusDate() {
  if (!MayCheck() || MessageShowing)
    return;
  // ChangeDate has already shown its message. The focus returns to Date with MessageShowing held,
  // so the field being entered does not run its own check on the way.
  if (!ChangeDate()) {
    const TFlagScope showing(MessageShowing, true);
    Focus(Date);
    return;
  }
  // Ages are derived from the birth date, so they are recalculated only for page 0.
  if (DatePage == 0)
    CalculateAges();
}

std::optional<std::string> TPatientSheet::BirthDateRefusal(const std::string& text) const {
  const TCalendarDate birth = DatePicture::Read(text, Settings.DatePicture);
  const TCalendarDate today = Clock();
  // The tuples compare by year, then month, then day. A birth date of today is accepted.
  if (std::tie(birth.Year, birth.Month, birth.Day) <= std::tie(today.Year, today.Month, today.Day))
    return std::nullopt;
  char stored[16];
  // Today is padded into the YYYYMMDD picture so that Recode can rewrite it in the user's picture
  // for the message. Eight digits and the terminator fit in the 16 bytes.
  std::snprintf(stored, sizeof stored, "%04d%02d%02d", today.Year, today.Month, today.Day);
  return Texts.Format(FutureBirthText, {Load(BirthDateLabelText), text,
                                        DatePicture::Recode(stored, "YYYYMMDD", Settings.DatePicture)});
}

// A partly typed date is completed according to Settings.DatePicture before any check.
std::string TPatientSheet::TypedDate() const { return PatientAge::CompleteDate(GetText(Date), Settings.DatePicture); }

// Returns false after showing a message and true once the date is stored or cleared. The required
// test is skipped while Filling is set.
bool TPatientSheet::ChangeDate() {
  const std::string text = TypedDate();
  if (!MessageShowing && Modified && !Filling && DatePage == 0 && IsMissing(text)) {
    ShowFieldMessage(RequiredMessage(Date));
    return false;
  }
  std::string& kept = KeptDates[static_cast<std::size_t>(DatePage)];
  if (text.empty()) {
    // The second and third dates may be cleared; the cleared date is kept
    // so that switching pages does not bring the old one back.
    kept.clear();
    return true;
  }
  if (VerifyDate(text)) {
    if (const auto refusal = DatePage == 0 ? BirthDateRefusal(text) : std::nullopt) {
      ShowFieldMessage(*refusal);
      return false;
    }
    kept = text;
    // The completed date is written back only when it differs from the edit, so the user sees the
    // full date.
    if (GetText(Date) != text)
      WriteEdit(Date, text);
    return true;
  }
  ShowFieldMessage(Texts.Format(UnreadableDateText, {text}) + "\n" +
                   Texts.Format(DatePictureText, {Settings.DatePicture}));
  return false;
}

// --- Height and weight ----------------------------------------------------------------

namespace {

constexpr int OutOfRangeText = 6215;

}  // namespace

std::optional<std::string> TPatientSheet::TypedMeasureRefusal(int controlId, const std::string& text,
                                                              const std::optional<TMeasureEntry>& entry) const {
  const bool height = controlId == Height;
  // An unreadable entry is answered with example entries in RecordUnit.
  if (!entry)
    return Load(UnreadableMeasureText) +
           (height ? BodyMeasures::HeightExamples(RecordUnit) : BodyMeasures::WeightExamples(RecordUnit));
  // A bare number is in the unit the field had.
  const TUnitSystem unit = entry->Unit.value_or(height ? HeightUnit : WeightUnit);
  // A height of 180 typed with no unit while HeightUnit is metric is checked against
  // HeightBounds(metric). If it is out of range, the message gives those bounds with the word cm.
  const BodyMeasures::TMeasureBounds bounds =
      height ? BodyMeasures::HeightBounds(unit) : BodyMeasures::WeightBounds(unit);
  if (bounds.Holds(entry->Value))
    return std::nullopt;
  const std::string unitWord = height ? (unit == TUnitSystem::Imperial ? "in" : "cm")
                                      : (unit == TUnitSystem::Imperial ? "lb" : "kg");
  return Texts.Format(OutOfRangeText, {Load(height ? HeightLabelText : WeightLabelText), text,
                                       std::to_string(bounds.Low), std::to_string(bounds.High), unitWord});
}

// The reader and the setter are passed in so that height and weight share one path: read, refuse,
// adopt the typed unit, then redisplay.
void TPatientSheet::KillFocusMeasure(int controlId, TUnitSystem& entryUnit,
                                     std::optional<TMeasureEntry> (*read)(std::string_view),
                                     void (TPatientSheet::*show)(int, bool)) {
  if (!MayCheck())
    return;
  // The text is cut to the field width before reading, as MeasureRefusal and GetHeight also do, so
  // all of them read the same value.
  const std::string text = CorrectingString(Utf8::Truncate(GetText(controlId), Width(controlId)));
  const std::optional<TMeasureEntry> entry = read(text);
  // Leaving the field empty may wait for the value (Save asks for it).
  if (const auto refusal = text.empty() ? std::nullopt : TypedMeasureRefusal(controlId, text, entry)) {
    Refuse(controlId, *refusal);
    return;
  }
  // A unit typed with the value becomes the field's unit. The value is then shown again in that
  // unit, and the up-down follows it.
  if (entry->Unit)
    entryUnit = *entry->Unit;
  (this->*show)(entry->Value, true);
}

// Used when saving. It gives nothing when the sheet may not be checked or lacks the field.
std::optional<std::string> TPatientSheet::MeasureRefusal(int controlId) const {
  if (!MayCheck() || !Has(controlId))
    return std::nullopt;
  const bool height = controlId == Height;
  const std::string text = CorrectingString(Utf8::Truncate(GetText(controlId), Width(controlId)));
  // Storing an empty field may not wait: it is stored as 0, which no
  // patient measures.
  if (text.empty())
    return Load(UnreadableMeasureText) +
           (height ? BodyMeasures::HeightExamples(RecordUnit) : BodyMeasures::WeightExamples(RecordUnit));
  return TypedMeasureRefusal(controlId, text,
                             height ? BodyMeasures::ReadHeightEntry(text) : BodyMeasures::ReadWeightEntry(text));
}

void TPatientSheet::EvKillFocusHeight() {
  KillFocusMeasure(Height, HeightUnit, BodyMeasures::ReadHeightEntry, &TPatientSheet::SetHeight);
}

void TPatientSheet::EvKillFocusWeight() {
  KillFocusMeasure(Weight, WeightUnit, BodyMeasures::ReadWeightEntry, &TPatientSheet::SetWeight);
}

// The up-down follows the value even when the text already showed it (as
// when the user typed it so), or its next step would start from a stale value.
void TPatientSheet::ShowMeasure(int controlId, std::string text, int upDownId, int& position, int value,
                                bool moveUpDown) {
  WriteEdit(controlId, std::move(text));
  if (moveUpDown) {
    // The position is clamped to the up-down's range. A value above Limit leaves the arrows at
    // Limit while the text keeps the typed value.
    position = std::clamp(value, 0, FindPatientControl(upDownId)->Limit);
    View->ControlChanged(upDownId);
  }
}

void TPatientSheet::SetHeight(int value, bool moveUpDown) {
  ShowMeasure(Height, BodyMeasures::HeightText(value, HeightUnit), HeightUpDown, HeightPosition, value, moveUpDown);
}

void TPatientSheet::SetWeight(int value, bool moveUpDown) {
  ShowMeasure(Weight, BodyMeasures::WeightText(value, WeightUnit), WeightUpDown, WeightPosition, value, moveUpDown);
}

// The arrows move to the new position themselves (as they are allowed to).
void TPatientSheet::TUpDownHeight(int delta) {
  // At position 0 a step down stays at 0. The up-down has already moved, so SetHeight is told not
  // to move it again.
  HeightPosition = std::clamp(HeightPosition + delta, 0, FindPatientControl(HeightUpDown)->Limit);
  View->ControlChanged(HeightUpDown);
  SetHeight(HeightPosition, false);
}

void TPatientSheet::TUpDownWeight(int delta) {
  // Same as for height: clamp the position, notify the view, then rewrite the text without moving
  // the arrows again.
  WeightPosition = std::clamp(WeightPosition + delta, 0, FindPatientControl(WeightUpDown)->Limit);
  View->ControlChanged(WeightUpDown);
  SetWeight(WeightPosition, false);
}

short TPatientSheet::GetHeight() const {
  // Gives 0 when the sheet may not be checked. Otherwise the value in HeightUnit is narrowed to
  // short.
  if (!MayCheck())
    return 0;
  const std::string text = CorrectingString(Utf8::Truncate(GetText(Height), Width(Height)));
  return static_cast<short>(BodyMeasures::HeightValue(text, HeightUnit));
}

short TPatientSheet::GetWeight() const {
  if (!MayCheck())
    return 0;
  const std::string text = CorrectingString(Utf8::Truncate(GetText(Weight), Width(Weight)));
  // The weight is read from the truncated, corrected text and narrowed to short.
  return static_cast<short>(BodyMeasures::WeightValue(text));
}

bool TPatientSheet::VerifyUnitOfMeasurements() const {
  // When MayCheck is false this returns false. ExplainRefusedSave then refuses at the units step
  // even though MeasureRefusal passed.
  return MayCheck() && BodyMeasures::UnitsAgree(GetText(Height), GetText(Weight));
}
