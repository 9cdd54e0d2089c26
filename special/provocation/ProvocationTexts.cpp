/*
 * Builds the provocation's user-facing messages from numbered texts in the message table. Each
 * function loads its texts through TMessage and fills their fields from a set-up issue, a
 * parameter issue, or the model's steps and given dose. The functions do not depend on one another
 * and can be called in any order. LimitCrossedText and GivenDoseText return an empty string when
 * there is nothing to report.
 */
#include "special/provocation/ProvocationTexts.h"

#include "common/ProvocationDose.h"
#include "platform/basekit/Message.h"
#include "special/provocation/ProvocationCodes.h"
#include "special/provocation/ProvocationModel.h"
#include "special/provocation/ProvocationSetup.h"
#include "special/provocation/ProvocationStep.h"

#include <array>
#include <cstdio>

namespace ProvocationTexts {

namespace {

// The MaterialName case breaks out of the switch to the final return, so it gets the material-name
// reason, and so does any value the switch does not list.
int ReasonOf(TSetupIssue::TKind kind) {
  switch (kind) {
  case TSetupIssue::TKind::QueueTooLong:
    return QueueTooLongReason;
  case TSetupIssue::TKind::QueueEntry:
    return QueueEntryReason;
  case TSetupIssue::TKind::TooLong:
    return TooLongReason;
  case TSetupIssue::TKind::NotANumber:
    return NotANumberReason;
  case TSetupIssue::TKind::NoSuchType:
    return NoSuchTypeReason;
  case TSetupIssue::TKind::MaterialName:
    break;
  }
  return MaterialNameReason;
}

}  // namespace

// The four fields are filled in this order: the setting's key, its value, the material's name and
// the reason text chosen by the issue's kind.
std::string IssueText(const TMessage& texts, const TSetupIssue& issue, const std::string& material) {
  return texts.Format(SettingUnusable, {issue.Key, issue.Value, material, texts.LoadStringA(ReasonOf(issue.Kind))});
}

// The key's last character minus '1' gives a zero-based column, so "Limit3" gives 2. An empty key
// gives 0. "Param0" gives -1, which wraps to a huge size_t, fails the test below and keeps the
// no-parameter text.
std::string IssueText(const TMessage& texts, const TParamIssue& issue, const TProvocationModel& model) {
  // "Param2", "Limit3": the column is the key's last digit.
  const std::size_t column = issue.Key.empty() ? 0 : static_cast<std::size_t>(issue.Key.back() - '1');
  std::string shown = texts.LoadStringA(NoParameterShown);
  if (column < 3) {
    // A column whose code has no display name also keeps the no-parameter text.
    if (const std::string name = ProvocationCodes::DisplayName(model.ParamCode(column)); !name.empty())
      shown = texts.Format(ParameterWithLimit, {name, std::to_string(model.Limit(column))});
  }
  return texts.Format(ParamUnusable, {issue.Key, issue.Value, shown});
}

std::string LimitCrossedText(const TMessage& texts, const TProvocationModel& model) {
  if (!model.LimitReached() || model.StepList().empty())
    return {};
  const TProvStep& last = model.StepList().back();
  std::string lines;
  for (std::size_t k = 0; k < last.Changes.size(); ++k) {
    if (!model.LimitHit(k))
      continue;
    std::array<char, 16> change{};
    // The format writes the change with a sign and no decimals, so 12.4 becomes "+12" and -3.6
    // becomes "-4".
    std::snprintf(change.data(), change.size(), "%+.0f", static_cast<double>(last.Changes[k]));
    // The newline goes only between lines, so a single crossed parameter yields one line with no
    // trailing break.
    if (!lines.empty())
      lines += "\n";
    lines += texts.Format(LimitCrossedLine, {ProvocationCodes::DisplayName(model.ParamCode(k)),
                                             std::to_string(model.Limit(k)), change.data()});
  }
  return texts.Format(LimitCrossedWarning, {lines});
}

std::string GivenDoseLine(const TMessage& texts, const TProvStep& step) {
  const std::array<std::string, 8> cells = ProvocationStep::Cells(step);
  return cells[0] + ' ' + cells[1] + ' ' + texts.LoadStringA(GivenDoseRowText);
}

std::string GivenDoseText(const TMessage& texts, const TProvocationModel& model) {
  const std::optional<TProvStep> given = model.GivenDose();
  if (!given)
    return {};
  const std::string unit = ' ' + model.DoseUnit();
  // Both doses are formatted before they are compared. If they read alike, as with "0.13 ml" for
  // the first dose, only the step's dose is shown. Doses that differ only below the shown
  // precision also count as equal.
  const std::string step = ProvocationDose::Text(given->StepDose) + unit;
  const std::string inAll = ProvocationDose::Text(given->Dose) + unit;
  return inAll == step ? step : texts.Format(GivenDoseInAllText, {step, inAll});
}

}  // namespace ProvocationTexts
