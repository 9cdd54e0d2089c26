// A kind's row that leaves out a fact, one case per definition: the build
// of this file must stop and name what is missing (see common/CMakeLists.txt).
// A row written like the registry's, as a maintainer adds a stored kind.

#include "common/KindTraits.h"

#if defined(LEAVES_OUT_SEQUENCE)
// A designated initializer that skips a fact without a default.
inline constexpr std::array<TKindTraits, 1> Rows{{
    {.Instrument = TKindInstrument::Spirometer,
     .ForcedExpiration = true,
     .Stored = true,
     .Calibration = TKindCalibration::OfInstalledInstrument,
     .Command = 3001,
     .CaptionText = 9001,
     .DemoFile = "PeakDemo.bin",
     .DemoFileText = 9002,
     .LogFile = {},
     .WrittenLog = {},
     .TableFile = "peak.db",
     .TableName = "peak",
     .Table = 11,
     .MeetFlag = 0x1000,
     .ShortName = "PEF",
     .StoreSlot = 6,
     .WorkFileSuffix = " (PEF)"},
}};
#elif defined(STORED_WITHOUT_SUFFIX)
// Every field written, but a stored kind without the name its work file's
// messages carry.
inline constexpr std::array<TKindTraits, 1> Rows{{
    {.Instrument = TKindInstrument::Spirometer,
     .ForcedExpiration = true,
     .Stored = true,
     .Sequence = TKindSequence::Fvc,
     .Calibration = TKindCalibration::OfInstalledInstrument,
     .Command = 3001,
     .CaptionText = 9001,
     .DemoFile = "PeakDemo.bin",
     .DemoFileText = 9002,
     .LogFile = {},
     .WrittenLog = {},
     .TableFile = "peak.db",
     .TableName = "peak",
     .Table = 11,
     .MeetFlag = 0x1000,
     .ShortName = "PEF",
     .StoreSlot = 6,
     .WorkFileSuffix = {}},
}};
#else
#error "name the case: LEAVES_OUT_SEQUENCE or STORED_WITHOUT_SUFFIX"
#endif

static_assert(KindRowsComplete<Rows>());
