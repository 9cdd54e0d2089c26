#include "measure/run/shutter/ShutterScale.h"

#include "measure/core/MeasureView.h"
#include "measure/screen/ShutterGeometry.h"

#include "platform/portkit/MeasureData.h"

#include <algorithm>
#include <span>

void FitShutterScale(TMeasureData& data, TMeasureView& view) {
  short scale = 3;
  for (std::size_t slot = 0; slot < 3; ++slot) {
    const std::size_t n =
        std::min({static_cast<std::size_t>(std::max<short>(data.SampleCount[MEASURE_SHUTTER][slot], 0)),
                  data.Flow[slot].size(), data.Third[slot].size()});
    if (n > 0)
      scale = std::min(scale, ShutterGeometry::FittingScaleIndex(std::span<const float>(data.Flow[slot]).first(n),
                                                                 std::span<const float>(data.Third[slot]).first(n)));
  }
  data.ZoomLevel = scale;
  view.SetCurrentFactor();
}
