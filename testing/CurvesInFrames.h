#pragma once

// What a reader sees wrong with the curves of a recorded picture: a curve
// that runs out of its diagram's frame, or one drawn over a text (a scale's
// label, a quadrant's name, a unit). The curves are the lines drawn with
// the pens the caller names; each is taken as it shows, cut to the clip
// rectangle in force when it was drawn.

#include "testing/RecordingSurface.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace CurvesInFrames {

struct TSegment {
  TPoint From, To;
  int Width = 1;
  std::size_t Call = 0;  // the recorded call that drew it
};

inline std::string Describe(TPoint p) { return "(" + std::to_string(p.X) + ", " + std::to_string(p.Y) + ")"; }
inline std::string Describe(const TRect& r) {
  return "[" + std::to_string(r.Left) + ", " + std::to_string(r.Top) + " to " + std::to_string(r.Right) + ", " +
         std::to_string(r.Bottom) + "]";
}

// The part of the segment inside the closed box (both edges included), or
// nothing when it misses the box.
inline std::optional<std::pair<TPoint, TPoint>> CutToBox(TPoint from, TPoint to, const TRect& box) {
  double t0 = 0.0, t1 = 1.0;
  const double dx = to.X - from.X, dy = to.Y - from.Y;
  // Keeps p * t <= q.
  const auto keep = [&](double p, double q) {
    if (p == 0.0)
      return q >= 0.0;
    const double t = q / p;
    if (p < 0.0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    return t0 <= t1;
  };
  if (!keep(-dx, from.X - box.Left) || !keep(dx, box.Right - from.X) || !keep(-dy, from.Y - box.Top) ||
      !keep(dy, box.Bottom - from.Y))
    return std::nullopt;
  const auto at = [&](double t) {
    return TPoint{static_cast<int>(std::lround(from.X + t * dx)), static_cast<int>(std::lround(from.Y + t * dy))};
  };
  return std::pair{at(t0), at(t1)};
}

// The segments of the lines drawn with a curve's pen, in device pixels.
inline std::vector<TSegment> CurveSegments(const TRecordingSurface& surface,
                                           const std::function<bool(const TPen&)>& isCurve) {
  std::vector<TSegment> out;
  bool clipped = false;
  TRect clip;
  for (std::size_t n = 0; n < surface.Calls.size(); ++n) {
    const auto& call = surface.Calls[n];
    if (call.Kind == TRecordingSurface::TKind::Clip) {
      clipped = true;
      clip = call.Rect;
    }
    if (call.Kind == TRecordingSurface::TKind::ResetClip)
      clipped = false;
    const bool line = call.Kind == TRecordingSurface::TKind::Line || call.Kind == TRecordingSurface::TKind::Polyline;
    if (!line || call.Pen.Style == TPenStyle::Null || !isCurve(call.Pen))
      continue;
    for (std::size_t i = 1; i < call.Points.size(); ++i) {
      TPoint from = call.Points[i - 1], to = call.Points[i];
      if (clipped) {
        // A clip rectangle keeps the pixels left of its right edge and
        // above its bottom one.
        const auto cut = CutToBox(from, to, {clip.Left, clip.Top, clip.Right - 1, clip.Bottom - 1});
        if (!cut)
          continue;
        std::tie(from, to) = *cut;
      }
      out.push_back({from, to, std::max(1, call.Pen.Width), n});
    }
  }
  return out;
}

// Every segment that leaves the frames: each must lie in one frame, its
// pen's half width over the frame's lines allowed. At most `limit` faults.
inline std::vector<std::string> OutsideTheirFrames(const std::vector<TSegment>& segments,
                                                   const std::vector<TRect>& frames, std::size_t limit = 5) {
  std::vector<std::string> faults;
  for (const TSegment& s : segments) {
    const int half = s.Width / 2 + 1;
    const bool inside = std::any_of(frames.begin(), frames.end(), [&](const TRect& f) {
      const auto in = [&](TPoint p) {
        return p.X >= f.Left - half && p.X <= f.Right + half && p.Y >= f.Top - half && p.Y <= f.Bottom + half;
      };
      return in(s.From) && in(s.To);
    });
    if (!inside && faults.size() < limit)
      faults.push_back("a curve from " + Describe(s.From) + " to " + Describe(s.To) + " outside its frame");
  }
  return faults;
}

// Every text whose ink a curve crosses or touches; `ink` gives the box of
// a text call's glyphs, edges included. A text written opaque after the
// curve covers it; one filled over before the curve is gone; a text
// `crossable` names is left out. At most `limit` faults.
inline std::vector<std::string> OverTexts(const TRecordingSurface& surface, const std::vector<TSegment>& segments,
                                          const std::function<TRect(const TRecordingSurface::TCall&)>& ink,
                                          std::size_t limit = 5,
                                          const std::function<bool(const std::string&)>& crossable = {}) {
  std::vector<std::string> faults;
  for (std::size_t n = 0; n < surface.Calls.size(); ++n) {
    const auto& call = surface.Calls[n];
    if (call.Kind != TRecordingSurface::TKind::TextAt && call.Kind != TRecordingSurface::TKind::TextInRect)
      continue;
    if (call.Text.find_first_not_of(' ') == std::string::npos || (crossable && crossable(call.Text)))
      continue;
    // Edges included: a glyph one pixel wide has its right edge on its left.
    const TRect box = ink(call);
    if (box.Right < box.Left || box.Bottom < box.Top)
      continue;
    std::size_t erased = surface.Calls.size();
    for (std::size_t m = n + 1; m < surface.Calls.size() && erased == surface.Calls.size(); ++m) {
      const TRect& fill = surface.Calls[m].Rect;
      if (surface.Calls[m].Kind == TRecordingSurface::TKind::FillRect && fill.Left <= box.Left &&
          box.Right < fill.Right && fill.Top <= box.Top && box.Bottom < fill.Bottom)
        erased = m;
    }
    for (const TSegment& s : segments) {
      if ((call.Style.Opaque && s.Call < n) || s.Call > erased)
        continue;
      const int half = s.Width / 2;
      const TRect near{box.Left - half, box.Top - half, box.Right + half, box.Bottom + half};
      if (CutToBox(s.From, s.To, near)) {
        if (faults.size() < limit)
          faults.push_back("a curve from " + Describe(s.From) + " to " + Describe(s.To) + " over \"" + call.Text +
                           "\" " + Describe(box));
        break;
      }
    }
  }
  return faults;
}

}  // namespace CurvesInFrames
