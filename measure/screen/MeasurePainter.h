#pragma once

// The painting of the measurement window on any drawing surface: the
// window's frame image, a printer page, a PDF or a recording in the tests.
// It reads the trials and results of the core and the window's display
// state, and draws in the 800 x 600 reference layout scaled by the
// window's factors. The parts painted by other widgets (the BTPS panel's
// text) and the screens of the special tests come in as hooks.

#include "measure/screen/LiveStrip.h"
#include "measure/screen/MeasureAnimations.h"
#include "measure/screen/MeasureLayout.h"
#include "measure/screen/MeasurePaintPlan.h"
#include "measure/screen/MeasureTexts.h"
#include "measure/screen/PlethyPrintLoops.h"
#include "platform/basekit/Util.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TMeasureCore;
class TMessage;

// What the window shows, beside the core's trials.
struct TMeasureDisplay {
  float XScale = 1.0f;
  float YScale = 1.0f;
  short ScreenIndex = 1;
  short ScreenMode = 1;       // 1 the curve screen, 0 the full-width screen
  short ResultKind = 1;       // 1 test results, 0 calibration results
  bool BigTable = false;
  bool PrePost = false;
  bool StageView = false;
  bool ProvocationPrint = false;
  short Grid = 1;
  bool VolumeTimeOnFullScreen = false;  // a full-width FVC picture with its volume-time diagram
  // Rhinomanometry's two sides above its big table, as its test sets them.
  MeasureTexts::TRhinoDates RhinoDates;
  // Volume levels of the slow VC: the actual and previous result, each
  // trial of a provocation's stages, and the base level of the diagram.
  float VolumeLevel = 0.0f;
  float PreVolumeLevel = 0.0f;
  std::array<float, 3> StageLevels{};
  float BaseLevel = 0.0f;
  // The printout: the printer's current line takes the place of the
  // screen's fixed top, and the origins shift by the print offset.
  bool Printing = false;
  int PrintLine = 0;
  short PrintOffset = 0;
  // The printed time axis's seconds over its 60: the printout chooses the
  // span that holds its curves (an FVC of 6 s reads on 12 s, not 60).
  float PrintTimeFactor = 1.0f;
  // The highest volume of the printed calibration strokes, where their
  // loop meets the flow axis (as an FVC's loop does at its FVC).
  float PrintedCalibrationTopL = 0.0f;
  // The plethysmograph's loops on paper: their scales and offsets.
  PlethyPrintLoops::TPrintLoops PlethyPrint;
  // The parameter list's character grid on the screen; the headings of the
  // result table stand on it. Without one (a printout) they take their
  // reference places.
  std::optional<MeasureTexts::TListGrid> ListGrid;
};

class TMeasurePainter {
public:
  TMeasurePainter(TMeasureCore& core, const TUtil& util, const TMessage& messages,
                  std::shared_ptr<const TPictureSource> pictures);

  TMeasureDisplay Display;
  // Painted by the window itself (the BTPS panel's text, the zero hand's
  // frame, the special tests' screens); a missing hook draws nothing.
  std::map<TPaintStep, std::function<void(TDrawSurface&)>> Hooks;
  // The shutter test's or rhinomanometry's breathing strip of the last run.
  TLiveStrip Strip;
  // Flags of the plan the painter cannot know.
  bool ZeroActive = false;
  bool AnimationPending = false;
  bool AnyAnimationActive = false;
  bool RhinoResults = false;
  bool PressureCurves = false;

  TPaintFlags Flags(bool fromFramework) const;
  // The full repaint; answers the steps it took.
  std::vector<TPaintStep> MeasurePaint(TDrawSurface& surface, bool fromFramework);
  void RunStep(TDrawSurface& surface, TPaintStep step);

  void FillFields(TDrawSurface& surface) const;
  void ClearFullScreen(TDrawSurface& surface) const;
  void ClearMeasureScreen(TDrawSurface& surface);
  void ClearLoopScreen(TDrawSurface& surface) const;
  void ClearVolumeScreen(TDrawSurface& surface) const;
  // A line of a running sequence (the gas sequence's count-downs and
  // prompts) in its reference rectangle, on the curve area's background.
  void WriteSequenceText(TDrawSurface& surface, const TRect& rect, std::string_view text) const;
  // A picture at a reference point, scaled by the window's factors by
  // nearest neighbour; OR-painting lays a black bar under it first. A
  // missing picture is skipped.
  void DrawBitmap(TDrawSurface& surface, std::string_view name, int x, int y, TRasterOp op) const;
  void DrawPictures(TDrawSurface& surface, const TPictureDraws& draws) const;
  // A picture of the source, or null when it is missing.
  std::shared_ptr<const TPicture> Picture(std::string_view name) const;
  void WriteScreenCoordinate(TDrawSurface& surface, TPoint point) const;

  // --- Axes and curves -----------------------------------------------------
  void SetCurrentFactor();
  void ChangePrintOffset();
  const MeasureLayout::TFactors& CurrentFactors() const { return Factors; }
  void DrawLine(TDrawSurface& surface, int x, int y, int dx, int dy, int pen) const;
  // A segment between two layout points in pen `pen` of Pens() (DrawLine
  // numbers its pens its own way).
  void SegmentTo(TDrawSurface& surface, int pen, TPoint from, TPoint to) const;
  // The same for a curve: left out where it would cross a noted label.
  bool CurveTo(TDrawSurface& surface, int pen, TPoint from, TPoint to) const;
  void DrawGrid(TDrawSurface& surface, int x, int y, int width, int height, float stepX, float stepY, int kind) const;
  // `plainLabels`: every step labelled as its value (a vertical scale's
  // labels on the plot's background, over any line through them), whatever the test's
  // own rule (rhinomanometry's volume strip under its diagram).
  void DrawScale(TDrawSurface& surface, int x, int y, float pixelsPerUnit, bool vertical, int first, int last,
                 int step, float zoomFactor, bool plainLabels = false) const;
  // A vertical scale at the window's left edge writes its labels inside,
  // right of the axis up to this many layout pixels: a unit written beside
  // such a scale's top label starts past them.
  static constexpr int InsideLabelsEnd = 34;
  void WriteScaleUnit(TDrawSurface& surface, int x, int y, std::string_view unit) const;
  // Where a labelled tick's label stands on the surface, and how it is
  // aligned in its box: below a horizontal scale, beside a vertical one.
  struct TScaleLabel {
    TRect Box;
    TTextAlign Align = TTextAlign::Left;
  };
  TScaleLabel ScaleLabelPlace(const TDrawSurface& surface, const MeasureLayout::TTick& tick, bool vertical) const;
  TFontSpec ScaleFont() const;
  // The labels and units of the diagrams' scales, where they stand on the
  // surface (screen and paper apart): a curve leaves a gap where it would
  // cross one, as it does at its frame. Forgotten when the axes are drawn
  // afresh.
  void NoteLabel(const TRect& footprint) const;
  // A text written in its device box in `font`, aligned as the surface
  // aligns it.
  void NoteLabel(const TDrawSurface& surface, const TRect& box, std::string_view text, const TFontSpec& font,
                 TTextAlign align) const;
  void ForgetLabels() const { Labels[Display.Printing ? 1 : 0].clear(); }
  bool OverLabel(TPoint from, TPoint to, int penWidth) const;
  void DrawCoordinates(TDrawSurface& surface);
  // The segment of `trial` that ends at sample i; false when none was drawn.
  // On paper it is cut at its diagram's frame (the calibration strokes
  // print as a loop as well as against time); on the screen a segment
  // leaving its diagram's frame is left out. Neither crosses a label.
  bool DrawCurve(TDrawSurface& surface, short trial, int sample, bool final);
  // Every trial side by side (or the actual trial and the previous result).
  void DrawCurves(TDrawSurface& surface, bool prePost);
  // A trial the instrument link ended early whose kind keeps nothing of it.
  bool CutAndNotKept(short trial) const;
  // A running trial of the volume kinds stands in the volume-time diagram
  // on its lowest volume so far, as its evaluation will stand it on its
  // lowest turn: the live curve is drawn where the finished one will be.
  // True when sample i of `trial` lowers that level, and the diagram must
  // be drawn again (RedrawVolumeTime) before the sample's segment.
  bool FollowLiveLevel(short trial, int sample);
  // The volume-time diagram afresh: its area, axes and every trial's curve.
  void RedrawVolumeTime(TDrawSurface& surface);
  void ResetDashes() {
    Dashes = {};
    PanelDashes = {};
  }
  // Whether the next segment of a dashed printed curve is drawn: the
  // pattern moves on every `period` segments (the stages' second trial
  // dashes, their third draws four steps of five, the previous result
  // dashes). The body box's panels keep a pattern of their own beside its
  // loops' (`panels`).
  bool PenDown(short trial, int period, bool panels = false);
  void WritePredictedValue(TDrawSurface& surface, short measureMode);

  // --- Texts and tables ------------------------------------------------------
  void WriteTable(TDrawSurface& surface) const;
  void WritePrePostTable(TDrawSurface& surface) const;
  void UpdateTableTitle(TDrawSurface& surface) const;
  void WritePredictedData(TDrawSurface& surface) const;
  // The live value; false when the one shown stands.
  bool WriteLargeParam(TDrawSurface& surface, float value, short trialIndex);
  void ResetLargeParam() { LargeParam.Reset(); }
  void WriteDateTime(TDrawSurface& surface) const;
  void DrawBigTableFrame(TDrawSurface& surface, int rows) const;
  // The results of the current kind as one table across the window, its
  // cells from the shared result-cell model.
  void DrawBigTable(TDrawSurface& surface);
  void WriteBigTableText(TDrawSurface& surface, std::string_view text, const TRect& cell, int alignment,
                         std::size_t textColor, std::size_t background) const;
  void WriteText(TDrawSurface& surface, const MeasureTexts::TTextItem& item) const;

  // The nine pens: 0 axes, 1 to 3 trials 1 to 3, 4 the calibration
  // strokes, 5 the previous result, 6 and 7 the pressure lines, 8 the grid.
  std::array<TPen, MeasureLayout::PenCount> Pens() const;
  TColor Color(std::size_t entry) const { return Util.GetColor(entry); }

  TMeasureCore& Core() const { return MeasureCore; }
  const TMessage& Texts() const { return Messages; }

private:
  void Fill(TDrawSurface& surface, const TRect& rect, std::size_t colorEntry) const;
  // A layout box on the surface, widened about its anchor (the side
  // `align` names, or its centre) to hold `text` in the scale font.
  TRect TextBox(const TDrawSurface& surface, const TRect& layoutBox, std::string_view text, TTextAlign align) const;
  int TopY() const { return Display.Printing ? Display.PrintLine : MeasureLayout::DiagramTop; }
  void DrawVolumeTimeAxes(TDrawSurface& surface);
  // Whether `trial` is the running trial whose live level stands.
  bool OnLiveLevel(short trial) const;

  TMeasureCore& MeasureCore;
  const TUtil& Util;
  const TMessage& Messages;
  std::shared_ptr<const TPictureSource> PictureSource;
  // Pictures are read once; a missing one is remembered as missing.
  mutable std::map<std::string, std::shared_ptr<const TPicture>, std::less<>> PictureCache;
  MeasureLayout::TFactors Factors{1.0f, 1.0f, 1.0f};
  struct TLiveLevel {
    short Trial = -1;
    int Sample = -1;  // the newest sample followed
    float LowestL = 0.0f;
  } LiveLevel;
  bool VolumeTimeOnly = false;  // DrawCurve leaves the loop out
  MeasureTexts::TLargeParam LargeParam;
  // The labels' footprints on the screen (0) and on paper (1).
  mutable std::array<std::vector<TRect>, 2> Labels;
  struct TDashState {
    int Segments = 0;
    bool Down = true;
    int Dash = 0;
  } Dashes, PanelDashes;
};
