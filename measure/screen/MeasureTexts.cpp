/*
 * Builds the texts, tooltips and range marks that the measurement screen places around its table
 * and diagrams. The header builders return text items with fixed positions, plus the list column
 * each heading lines up with, using message texts and the ParamColumns value columns. NormalRanges
 * turns predicted values and their RSD into boxes and lines on the flow-volume and volume-time
 * diagrams, scaled through MeasureLayout the same way for screen and print. BigTableLayout spreads
 * 734 units over weighted column widths. GetMaxCols and GetColWidth rebuild that layout on each
 * call, so they need no shared state.
 */
#include "measure/screen/MeasureTexts.h"

#include "measure/results/ParamColumns.h"

#include "common/KindTraits.h"
#include "common/MeasureMode.h"
#include "common/ParameterBlocks.h"
#include "common/Utf8.h"
#include "platform/basekit/Message.h"

#include <cmath>
#include <cstdio>
#include <numeric>

namespace MeasureTexts {

namespace {

constexpr int TitleX = 321;
constexpr int HeaderY = 68;

// Formats into a 160-byte buffer; snprintf cuts any longer result and still ends it with a
// terminator, so the returned string is at most 159 characters.
std::string Printf(const char* format, auto... values) {
  char text[160];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// The column a heading starts on so that it ends where the values of the
// column it names end.
int OverValues(int valueColumn, const std::string& heading) {
  // A heading of 6 characters over a value column at 40 starts at 40 + ValueWidth - 6, so both end
  // on the same column.
  return valueColumn + ParamColumns::ValueWidth - static_cast<int>(heading.size());
}

}  // namespace

std::array<int, 3> HeaderColumns(short screenIndex) {
  // Any index other than 0 and 1, negatives included, takes the default positions.
  switch (screenIndex) {
  case 0:
    return {431, 606, 657};
  case 1:
    return {431, 611, 666};
  default:
    return {431, 596, 648};
  }
}

// Screen 0 uses 10 points and every other index uses 11.
int HeaderPoints(short screenIndex) { return screenIndex == 0 ? 10 : 11; }

std::string ThirdStageShort(const TMessage& messages) {
  // The first three characters of message 299 followed by a dot, used wherever the third stage is
  // named in short.
  return std::string(Utf8::Truncate(messages.LoadStringA(299), 3)) + ".";
}

std::vector<TTextItem> TableHeader(const THeaderState& state, const TMessage& messages) {
  const int points = HeaderPoints(state.ScreenIndex);
  const std::string title = messages.LoadStringA(44);
  std::vector<TTextItem> items;
  // Result kind 0 puts the whole header on one line in a single item at list column 0, padded by
  // the format widths.
  if (state.ResultKind == 0) {
    items.push_back({{TitleX, HeaderY},
                     Printf("%-22s %-4s %-6s %5s %3s", title.c_str(), " Ref.", messages.LoadStringA(47).c_str(),
                            messages.LoadStringA(46).c_str(), " % "),
                     TextColor, PanelColor, points, "Courier New", 0});
    return items;
  }
  // Any other kind writes the title alone, and then one item per heading column.
  items.push_back({{TitleX, HeaderY}, Printf("%-11s", title.c_str()), TextColor, PanelColor, points, "Courier New", 0});
  const std::array<int, 3> columns = HeaderColumns(state.ScreenIndex);
  constexpr std::array<int, 3> valueColumns{ParamColumns::Actual, ParamColumns::Second, ParamColumns::Third};
  for (std::size_t c = 0; c < columns.size(); ++c) {
    std::string text;
    // Column 0 holds the first value together with Ref., % and RSD. Without the stage view, %.4s
    // keeps " Akt" and the count follows, so column 1 reads " Akt1.". With the stage view, column
    // 1 is "Prov." and column 2 is the shortened third stage.
    if (c == 0)
      text = Printf("%5s %5s %3s %s", state.StageView ? "Base" : " Akt.", " Ref.", " % ", "RSD");
    else if (!state.StageView)
      text = Printf("%.4s%d.", " Akt.", static_cast<int>(c));
    else if (c == 1)
      text = Printf("%5s", "Prov.");
    else
      text = Printf("%5s", ThirdStageShort(messages).c_str());
    const short trial = state.TrialOrder[c];
    // Only trials 1 to 3 get their own colour. A 0 or any value out of range keeps the text
    // colour.
    const std::size_t color = trial >= 1 && trial <= 3 ? TrialColor(trial) : TextColor;
    // Column 0 starts on the Actual column itself. The others are placed so that their heading
    // ends where their values end.
    const int listColumn = c == 0 ? ParamColumns::Actual : OverValues(valueColumns[c], text);
    items.push_back({{columns[c], HeaderY}, std::move(text), color, PanelColor, points, "Courier New", listColumn});
  }
  return items;
}

std::vector<TTextItem> PrePostHeader(const TPrePostState& state, const TMessage& messages) {
  constexpr int ChangeText = 73;
  // Ten characters of the header's font to the right of the previous
  // column, as the list's change field stands ten after the previous value.
  constexpr int ChangeOffset = 91;
  const int points = HeaderPoints(state.ScreenIndex);
  const short index = state.ScreenIndex;
  // Screens 1 and 2 put the heading line at 105, the others at 103.
  const int lineY = index == 1 || index == 2 ? 105 : 103;
  const int actualX = 431;
  const int previousX = index <= 1 ? 576 : 570;
  // The previous test's texts take their own colour only when that test has samples.
  const std::size_t previousColor = state.PreviousHasSamples ? PreviousColor : TextColor;
  const std::string face = "Courier New";
  constexpr int actual = ParamColumns::Actual;
  constexpr int previous = ParamColumns::Previous;
  return {
      {{actualX, 68}, state.ActualDate, TextColor, PanelColor, points, face, actual},
      {{actualX, 85}, state.ActualTime, TextColor, PanelColor, points, face, actual},
      {{previousX, 68}, state.PreviousDate, previousColor, PanelColor, points, face, previous},
      {{previousX, 85}, state.PreviousTime, previousColor, PanelColor, points, face, previous},
      {{TitleX, lineY}, Printf("%-11s", messages.LoadStringA(44).c_str()), TextColor, PanelColor, points, face, 0},
      {{actualX, lineY}, Printf("%5s %5s %3s", " Akt.", " Ref.", " % "), TextColor, PanelColor, points, face, actual},
      {{previousX, lineY}, Printf("%5s %3s", " Pre.", " % "), previousColor, PanelColor, points, face, previous},
      // The change of the percent of predicted has a column of its own
      // after the previous test's: it is headed like the other columns.
      {{previousX + ChangeOffset, lineY}, messages.LoadStringA(ChangeText), TextColor, PanelColor, points, face,
       ParamColumns::Change},
  };
}

std::string PatientLine(const PREDICTED_DATA& patient, const TMessage& messages) {
  return PatientLine(patient, messages, patient.GetName());
}

std::string PatientLine(const PREDICTED_DATA& patient, const TMessage& messages, const std::string& name) {
  // Unit 0 passes the height as it is to message 50. Any other unit splits it into whole twelves
  // and a remainder for message 51, so 70 gives 5 and 10.
  if (patient.Unit == 0)
    return messages.Format(50, {name, std::to_string(patient.Age), std::to_string(patient.Height),
                                std::to_string(patient.Weight)});
  return messages.Format(51, {name, std::to_string(patient.Age), std::to_string(patient.Height / 12),
                              std::to_string(patient.Height % 12), std::to_string(patient.Weight)});
}

std::optional<std::string> TLargeParam::Next(float value, bool rhino) {
  // A non-finite value is skipped without touching Shown, so the last text shown stays.
  if (!std::isfinite(value))
    return std::nullopt;
  const float step = rhino ? 1.0f : 0.01f;
  // The first finite value is always shown. After that a new text comes only when the value moves
  // by at least one step: from 1.234 a value of 1.240 differs by 0.006, which is under 0.01, so it
  // returns nothing.
  if (Shown && std::fabs(value - *Shown) < step)
    return std::nullopt;
  Shown = value;
  return rhino ? Printf("%3.0f s", static_cast<double>(value)) : Printf("%5.2f", static_cast<double>(value));
}

namespace {

struct TDiagram {
  TPoint Origin;     // the flow-volume diagram's zero point
  int K = 1;
  int BaseY = 406;   // the volume-time diagram's zero-volume line
  MeasureLayout::TZoomStep Zoom;
};

// On paper the origin comes from the print line, moved right by PrintOffset, and the zero-volume
// line stands 112 below that print line.
TDiagram DiagramOf(const TRangeGeometry& g) {
  TDiagram d{MeasureLayout::FlowVolumeOrigin(g.ScreenMode), MeasureLayout::ScreenMultiplier(g.ScreenMode),
             MeasureLayout::VolumeTimeBase, MeasureLayout::Zoom(g.Zoom)};
  if (g.Printing) {
    d.Origin = MeasureLayout::PrintFlowVolumeOrigin(g.PrintLine);
    d.Origin.X += g.PrintOffset;
    d.BaseY = g.PrintLine + 112;
  }
  return d;
}

float At(std::span<const float> values, std::size_t index) {
  // An index out of range and a non-finite value both read as 0, which the callers treat as no
  // predicted value.
  return index < values.size() && std::isfinite(values[index]) ? values[index] : 0.0f;
}

// Truncates toward zero, so a fraction of a pixel is dropped.
int Px(float value) { return static_cast<int>(value); }

}  // namespace

void PredictedLine(const TRangeGeometry& g, float flowLps, float volumeL, float rsd, TRangeMarks& marks) {
  const TDiagram d = DiagramOf(g);
  const float high = flowLps + NormalRangeZ * rsd;
  const float low = flowLps - NormalRangeZ * rsd;
  // The whole mark is left out when the band goes above the zoom's flow maximum, goes below zero,
  // or lies beyond its volume maximum.
  if (high > d.Zoom.FlowMaxLps || low < 0.0f || volumeL > d.Zoom.VolumeMaxL)
    return;
  const auto k = static_cast<float>(d.K);
  const int x = d.Origin.X + Px(volumeL * MeasureLayout::VolumePixelsPerL * k / d.Zoom.Volume);
  const int top = d.Origin.Y - Px(high * MeasureLayout::FlowPixelsPerLps * k / d.Zoom.Flow);
  const int bottom = d.Origin.Y - Px(low * MeasureLayout::FlowPixelsPerLps * k / d.Zoom.Flow);
  // A vertical bar from the low to the high flow, with caps from x-2 to x+3 at both ends.
  marks.Lines.push_back({{x, top}, {x, bottom}});
  marks.Lines.push_back({{x - 2, top}, {x + 3, top}});
  marks.Lines.push_back({{x - 2, bottom}, {x + 3, bottom}});
}

TRangeMarks NormalRanges(const TRangeGeometry& g, std::span<const float> predicted, std::span<const float> rsd) {
  TRangeMarks marks;
  const TDiagram d = DiagramOf(g);
  const auto k = static_cast<float>(d.K);
  const auto volumePx = [&](float litres) { return Px(litres * MeasureLayout::VolumePixelsPerL * k / d.Zoom.Volume); };
  const auto flowPx = [&](float lps) { return Px(lps * MeasureLayout::FlowPixelsPerLps * k / d.Zoom.Flow); };

  // A calibration gets only the two target-flow boxes, 7 by 5 pixels, placed the same distance
  // above and below the origin.
  if (g.MeasureMode == MEASURE_CALIBRATION) {
    // The target flow of the syringe strokes, both ways.
    constexpr float target = 8.0f;
    if (target > d.Zoom.FlowMaxLps)
      return marks;
    const int y = flowPx(target);
    marks.Boxes.push_back({d.Origin.X - 3, d.Origin.Y - y - 2, d.Origin.X + 4, d.Origin.Y - y + 3});
    marks.Boxes.push_back({d.Origin.X - 3, d.Origin.Y + y - 2, d.Origin.X + 4, d.Origin.Y + y + 3});
    return marks;
  }

  // A predicted value of 0 gives no band. A missing RSD gives a band of zero width around the
  // value.
  const auto range = [&](std::size_t index) -> std::optional<std::pair<float, float>> {
    const float value = At(predicted, index);
    if (value == 0.0f)
      return std::nullopt;
    const float spread = NormalRangeZ * At(rsd, index);
    return std::pair{value - spread, value + spread};
  };

  if (IsForcedExpiration(g.MeasureMode)) {
    // The FVC band lies along the volume axis, 3 pixels high at the origin, and is drawn only when
    // its upper end fits the zoom.
    if (const auto fvc = range(0); fvc && fvc->second <= d.Zoom.VolumeMaxL)
      marks.Boxes.push_back({d.Origin.X + volumePx(fvc->first), d.Origin.Y - 1, d.Origin.X + volumePx(fvc->second),
                             d.Origin.Y + 2});
    constexpr std::size_t pef = 7;
    // Index 7 is marked as a band up the flow axis.
    if (const auto peak = range(pef); peak && peak->second <= d.Zoom.FlowMaxLps)
      marks.Boxes.push_back({d.Origin.X - 1, d.Origin.Y - flowPx(peak->second), d.Origin.X + 2,
                             d.Origin.Y - flowPx(peak->first)});
    // MEF75, MEF50 and MEF25: the flows with 75, 50 and 25 % of the FVC
    // still to breathe out.
    const float fvc = At(predicted, 0);
    // With a predicted FVC of 4 L, index 9 is marked at 3 L, index 10 at 2 L and index 11 at 1 L.
    if (fvc != 0.0f) {
      constexpr std::array<std::pair<std::size_t, float>, 3> points{{{9, 0.75f}, {10, 0.5f}, {11, 0.25f}}};
      for (const auto& [index, share] : points)
        if (At(predicted, index) != 0.0f)
          PredictedLine(g, At(predicted, index), share * fvc, At(rsd, index), marks);
    }
  }

  // The volume-time band: the slow vital capacity of VC and DFC, the FVC
  // beneath the loop; MVV has no volume to mark.
  std::optional<std::size_t> volume;
  // Forced expiration gets a band only in screen mode 1. VC uses index 0, DFC uses index 1, and
  // any other mode gets none.
  if (IsForcedExpiration(g.MeasureMode) && g.ScreenMode == 1)
    volume = 0;
  else if (g.MeasureMode == MEASURE_VC)
    volume = 0;
  else if (g.MeasureMode == MEASURE_DFC)
    volume = 1;
  if (volume) {
    if (const auto band = range(*volume); band && band->second <= d.Zoom.VolumeMaxL) {
      // Across the time axis: on a printed page the right column's, at
      // half the screen's time scale.
      const int left = g.Printing ? MeasureLayout::PrintVolumeTimeLeft : MeasureLayout::VolumeTimeLeft;
      // Integer division makes the printed band 361 units long.
      const int length = g.Printing ? 723 / 2 : 723;
      const auto timeAxisPx = [&](float litres) {
        // This axis leaves out the screen multiplier that the flow-volume scaling applies.
        return Px(litres * MeasureLayout::VolumePixelsPerL / d.Zoom.Volume);
      };
      marks.Boxes.push_back(
          {left, d.BaseY - timeAxisPx(band->second), left + length, d.BaseY - timeAxisPx(band->first)});
    }
  }
  return marks;
}

std::vector<TToolTip> ToolTips(short screenMode, bool bigTable, bool prePost, bool stageView,
                               const TMessage& messages) {
  // Screen mode 0 gets no tooltips. Otherwise the table kind selects a fixed set of ids,
  // rectangles and formulas.
  if (screenMode == 0)
    return {};
  const std::string actualRef = "(Akt. / Ref.) * 100";
  const std::string preRef = "(Pre. / Ref.) * 100";
  const std::string change = "((Akt.[%] - Ref.[%]) / Ref.[%]) * 100";
  if (!bigTable && !prePost)
    return {{5600, {535, 67, 565, 86}, actualRef}};
  if (!bigTable)
    return {{5601, {535, 106, 565, 120}, actualRef}, {5602, {627, 106, 663, 120}, preRef},
            {5603, {692, 106, 741, 120}, change}};
  if (!stageView)
    return {{5604, {273, 67, 309, 120}, actualRef},      {5605, {445, 67, 481, 120}, preRef},
            {5606, {482, 67, 531, 120}, "Akt. - Pre."}, {5607, {532, 67, 569, 120}, change},
            {5608, {619, 67, 654, 120}, "(Akt1. / Ref.) * 100"}, {5610, {706, 67, 741, 120}, "(Akt2. / Ref.) * 100"}};
  return {{5611, {304, 67, 353, 120}, "(Base / Ref.) * 100"},
          {5612, {466, 67, 516, 120}, "(Prov. / Base) * 100"},
          {5613, {517, 67, 579, 120}, "Prov. - Base"},
          {5614, {580, 67, 628, 120}, "((Prov. - Base) / Base) * 100"},
          {5615, {692, 67, 741, 120}, "((" + ThirdStageShort(messages) + " - Base) / Base) * 100"}};
}

std::vector<TTextItem> RhinoDateTime(const TRhinoDates& dates, const TMessage& messages) {
  constexpr std::array<int, 2> SideX{200, 370};
  std::vector<TTextItem> items;
  for (std::size_t side = 0; side < SideX.size(); ++side) {
    const int x = SideX[side];
    if (dates.SideShown[side]) {
      items.push_back({{x, 68}, dates.Date[side]});
      items.push_back({{x, 85}, dates.Time[side]});
    } else {
      // A hidden side shows only a message on the time row: 294 or 295 in the provocation view,
      // 302 or 303 otherwise.
      const int text = dates.ProvocationView ? 294 + static_cast<int>(side) : 302 + static_cast<int>(side);
      items.push_back({{x, 85}, messages.LoadStringA(text)});
    }
  }
  return items;
}

int TBigTableLayout::Edge(std::size_t column) const {
  // A column past the end is clamped to the total width. In the provocation layout the widths sum
  // to 104, so Edge(1) = 8 + 734 × 24 / 104, which truncates to 177.
  const std::size_t end = std::min(column, Widths.size());
  const int before = std::accumulate(Widths.begin(), Widths.begin() + static_cast<std::ptrdiff_t>(end), 0);
  return 8 + static_cast<int>(Unit * before);
}

TBigTableLayout BigTableLayout(bool provocationView, bool rhino) {
  TBigTableLayout layout;
  if (provocationView) {
    layout.Widths = {24, 9, 9, 7, 7, 9, 7, 9, 7, 9, 7};
    layout.ThickAfter = {0, 4, 6, 8};
  } else if (rhino) {
    // The zero-width columns keep the count at 15 but take no room.
    layout.Widths = {27, 8, 8, 8, 8, 8, 8, 10, 10, 10, 0, 0, 0, 0, 0};
  } else {
    layout.Widths = {23, 7, 7, 5, 5, 7, 7, 5, 7, 5, 7, 5, 7, 5};
    layout.ThickAfter = {0, 4, 7, 9, 11};
  }
  // Unit is chosen so that all the columns together span 734 units, from 8 to 742.
  layout.Unit = 734.0 / std::accumulate(layout.Widths.begin(), layout.Widths.end(), 0);
  return layout;
}

short GetMaxCols(bool provocationView, bool rhino) {
  return static_cast<short>(BigTableLayout(provocationView, rhino).Widths.size());
}

int GetColWidth(bool provocationView, bool rhino, short column) {
  const auto widths = BigTableLayout(provocationView, rhino).Widths;
  // A negative column or one past the end gives 0.
  return column >= 0 && static_cast<std::size_t>(column) < widths.size() ? widths[static_cast<std::size_t>(column)]
                                                                         : 0;
}

// The width of one weight unit, not that of a column.
double GetColWidth(bool provocationView, bool rhino) { return BigTableLayout(provocationView, rhino).Unit; }

}  // namespace MeasureTexts
