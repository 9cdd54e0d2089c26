/*
 * Holds the trend's lines and decides the trend commands without any window. Requests go out
 * through Request, and the main program answers inside that call by invoking
 * AddDataToTrendListBox. A plain answer is appended; an answer to an Earlier or Later request is
 * placed at the front or back unless a line with identical text is already present. A reload
 * collects every line's key, empties the list and asks again in the same order under one Hold.
 * Percentages come from the reference (the first line answered outside predicted mode), from
 * predicted values, or in relative mode from the previous line. Recompute then rebuilds each
 * line's text from its data.
 */
#include "trend/TrendModel.h"

#include "common/CommandNumbers.h"
#include "trend/TrendParams.h"

#include <algorithm>

TTrendModel::TTrendModel(TRequest request) : Request(std::move(request)) {}

short TTrendModel::FilterFlags() const {
  // Both include flags on gives 0x01 | 0x02 = 0x03.
  return static_cast<short>((IncludeProvoked ? TrendFlags::IncludeProvoked : 0) |
                            (IncludeLysis ? TrendFlags::IncludeLysis : 0));
}

std::string TTrendModel::GetTrendParam(int slot) const {
  // A slot outside 0..TrendSlots-1 yields an empty string rather than an index into Params.
  return slot >= 0 && slot < TrendSlots ? std::string(TrendParams::Name(Params[static_cast<std::size_t>(slot)])) : std::string();
}

std::string TTrendModel::GetTrendParamUnit(int slot) const {
  return slot >= 0 && slot < TrendSlots ? std::string(TrendParams::Unit(Params[static_cast<std::size_t>(slot)])) : std::string();
}

int TTrendModel::ZoomFactor(int zoom) {
  constexpr std::array<int, 3> Factors = {1, 2, 5};
  // The clamp maps any index onto a factor: 7 gives 5 and -1 gives 1.
  return Factors[static_cast<std::size_t>(std::clamp(zoom, 0, 2))];
}

void TTrendModel::Clear() {
  // Modes, zoom, grid, parameters and the reached flags keep their values.
  List.clear();
  RefTaken = false;
  RefIndex = 0;
  Marker = 0;
  Selected = -1;
}

void TTrendModel::AddDataToTrendListBox(const std::string& date, const std::string& time,
                                        const std::array<float, TrendSlots>& values,
                                        const std::array<float, TrendSlots>& predicted, char marker,
                                        short flags, const std::string& examination) {
  TREND_DATA data{date, time, values, marker, examination};
  // After RefTaken is reset, the next answered line becomes the reference. In predicted mode no
  // reference is taken, and percentages use each answer's predicted values instead.
  if (!PredictedMode && !RefTaken) {
    Ref = data;
    RefTaken = true;
  }
  std::array<float, TrendSlots> percents{};
  for (int slot = 0; slot < TrendSlots; ++slot)
    percents[slot] = TrendLine::PercentOf(values[slot], PredictedMode ? predicted[slot] : Ref.Values[slot]);
  TTrendLine line = TrendLine::Make(data, percents, Params);

  const bool earlier = flags & TrendFlags::Earlier;
  const bool later = flags & TrendFlags::Later;
  // With neither neighbour bit, the answer belongs to a reload and is appended in request order.
  if (!earlier && !later) {
    List.push_back(std::move(line));
    return;
  }
  // Lines are matched by their whole text. An identical line means the neighbour request found
  // nothing new at that end.
  const bool present = std::any_of(List.begin(), List.end(),
                                   [&](const TTrendLine& other) { return other.Text == line.Text; });
  if (earlier) {
    FirstReached = present;
    if (!present) {
      List.insert(List.begin(), std::move(line));
      // The marker and the selection stay on the same examination.
      ++Marker;
      if (Selected >= 0)
        ++Selected;
    }
  } else {
    LastReached = present;
    if (!present)
      List.push_back(std::move(line));
  }
}

bool TTrendModel::ReadParametersFromDatabase() {
  RefTaken = false;
  RefIndex = 0;
  Marker = 0;
  if (List.empty())
    return true;
  std::vector<std::string> keys;
  keys.reserve(List.size());
  for (const TTrendLine& line : List) {
    // Every line is checked before anything is cleared, so a false return leaves the list and the
    // selection untouched.
    if (line.Data.Date.empty() || line.Data.Time.empty())
      return false;
    keys.push_back(TrendLine::Key(line.Data));
  }
  // The list is emptied before asking, because each answer appends itself; keeping the old lines
  // would double them.
  List.clear();
  Selected = -1;
  const short flags = FilterFlags();
  {
    // The hold object lives until the end of this block. It is therefore released after the last
    // request and before the relative recompute.
    const std::shared_ptr<void> held = Hold ? Hold() : nullptr;
    for (const std::string& key : keys)
      if (Request)
        Request(flags, key);
  }
  // Answers arrive as percentages of the reference, so relative mode must be recomputed after the
  // reload.
  ApplyRelativeIfOn();
  return true;
}

bool TTrendModel::ReadOneParameterFromDatabase(short flags) {
  if (List.empty() || !Request)
    return false;
  // An Earlier request is keyed on the first line; any other request is keyed on the last.
  const TREND_DATA& data = (flags & TrendFlags::Earlier) ? List.front().Data : List.back().Data;
  if (data.Date.empty() || data.Time.empty())
    return false;
  // The filter bits are added so that a neighbour obeys the same filter as a reload.
  Request(static_cast<short>(flags | FilterFlags()), TrendLine::Key(data));
  return true;
}

void TTrendModel::Recompute(const std::function<float(int line, int slot)>& percent) {
  // All percentages are computed first. Each line is then rebuilt from its unchanged data, so its
  // text matches the new numbers.
  std::vector<std::array<float, TrendSlots>> percents(List.size());
  for (int line = 0; line < Count(); ++line)
    for (int slot = 0; slot < TrendSlots; ++slot)
      percents[static_cast<std::size_t>(line)][slot] = percent(line, slot);
  for (std::size_t line = 0; line < List.size(); ++line)
    List[line] = TrendLine::Make(List[line].Data, percents[line], Params);
}

void TTrendModel::CalculateNewRef(int index) {
  if (index < 0 || index >= Count())
    return;
  // The reference is a copy, so it outlives the deletion or reload of its line.
  Ref = List[static_cast<std::size_t>(index)].Data;
  RefTaken = true;
  Recompute([this](int line, int slot) {
    return TrendLine::PercentOf(List[static_cast<std::size_t>(line)].Data.Values[slot], Ref.Values[slot]);
  });
}

void TTrendModel::CalculateRelative() {
  Recompute([this](int line, int slot) {
    const std::size_t previous = static_cast<std::size_t>(std::max(line - 1, 0));
    return TrendLine::ChangeFrom(List[static_cast<std::size_t>(line)].Data.Values[slot],
                                 List[previous].Data.Values[slot]);
  });
}

void TTrendModel::ApplyRelativeIfOn() {
  // A reload answers with percentages of the reference; relative mode shows changes.
  if (RelativeMode && !PredictedMode)
    CalculateRelative();
}

bool TTrendModel::DeleteLine(int index) {
  if (index < 0 || index >= Count())
    return false;
  List.erase(List.begin() + index);
  Selected = -1;
  // The reload asks again for the remaining lines and takes the reference anew from the first
  // answer.
  ReadParametersFromDatabase();
  return true;
}

void TTrendModel::SetSelection(int index) {
  // Any index outside the list clears the selection to -1.
  Selected = (index >= 0 && index < Count()) ? index : -1;
  // In relative mode the marker stays where it was.
  if (!RelativeMode && Selected >= 0)
    Marker = Selected;
}

bool TTrendModel::LoadNeighbour(unsigned id) {
  switch (id) {
  case CM_LEFT_PRE:
  case CM_RIGHT_NEXT: {
    const bool earlier = id == CM_LEFT_PRE;
    // The answer arrives during this call and sets FirstReached or LastReached, so the next test
    // already sees whether anything new was added.
    if (!ReadOneParameterFromDatabase(earlier ? TrendFlags::Earlier : TrendFlags::Later))
      return false;
    // A neighbour already present means the end was reached; the list stays as it is and no reload
    // follows.
    if (earlier ? FirstReached : LastReached)
      return false;
    CurveDrawn.fill(false);
    // Reloading over the widened list takes the reference and percentages afresh.
    return ReadParametersFromDatabase();
  }
  case CM_LEFT_NEXT:
    // Dropping the first line leaves an earlier examination to fetch, so the left-earlier command
    // opens again. The same reasoning applies to LastReached below.
    FirstReached = false;
    List.erase(List.begin());
    return ReadParametersFromDatabase();
  case CM_RIGHT_PRE:
    LastReached = false;
    List.pop_back();
    return ReadParametersFromDatabase();
  default:
    return false;
  }
}

bool TTrendModel::IsEnabled(unsigned id) const {
  const bool hasLines = !List.empty();
  switch (id) {
  case CM_NEW_REF:
    // A new reference needs a selection and is offered only in absolute percentage mode.
    return Selected >= 0 && !RelativeMode && !PredictedMode;
  case CM_NORMREL:
    return hasLines && !PredictedMode;
  case CM_PREDICTED:
    return hasLines;
  case CM_ZOOM:
    // This is the condition under which the painter shows the graph.
    return !RelativeMode || PredictedMode;
  case CM_GRID:
    return !RelativeMode;
  case CM_LEFT_PRE:
    return hasLines && !FirstReached;
  case CM_RIGHT_NEXT:
    return hasLines && !LastReached;
  case CM_LEFT_NEXT:
  case CM_RIGHT_PRE:
    // Shrinking needs more than two lines, so at least two remain afterwards.
    return Count() > 2;
  case CM_DDE:
  case CM_TREND_DELETE:
    return true;
  default:
    return false;
  }
}

bool TTrendModel::Command(unsigned id) {
  if (!IsEnabled(id))
    return false;
  switch (id) {
  case CM_NEW_REF:
    // RefIndex is kept so that leaving relative mode returns to this reference.
    RefIndex = Selected;
    CalculateNewRef(Selected);
    return true;
  case CM_NORMREL:
    RelativeMode = !RelativeMode;
    // Entering relative mode shows changes from the previous line. Leaving it recomputes against
    // the reference stored at RefIndex.
    if (RelativeMode)
      CalculateRelative();
    else
      CalculateNewRef(RefIndex);
    return true;
  case CM_PREDICTED:
    PredictedMode = !PredictedMode;
    // Predicted values arrive only with each answer, so a toggle must ask again for every line.
    ReadParametersFromDatabase();
    return true;
  case CM_ZOOM:
    // The zoom index cycles 0, 1, 2, 0.
    Zoom = (Zoom + 1) % 3;
    return true;
  case CM_GRID:
    Grid = !Grid;
    return true;
  case CM_TREND_DELETE:
    return DeleteLine(Selected);
  case CM_LEFT_PRE:
  case CM_LEFT_NEXT:
  case CM_RIGHT_PRE:
  case CM_RIGHT_NEXT:
    LoadNeighbour(id);
    return true;
  default:
    return false;
  }
}
