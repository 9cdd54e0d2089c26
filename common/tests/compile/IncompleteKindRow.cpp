// A kind's row that leaves out a fact, one case per definition: the build
// of this file must stop and name what is missing (see common/CMakeLists.txt).
// The row is written as a maintainer adds a stored kind to the registry.
//   LEAVES_OUT_SEQUENCE: a designated initializer skips a fact that has no
//     default.
//   STORED_WITHOUT_SUFFIX: every field is written, but the stored kind's
//     work file has no name for its messages.

#include "common/KindTraits.h"

#if !defined(LEAVES_OUT_SEQUENCE) && !defined(STORED_WITHOUT_SUFFIX)
#error "name the case: LEAVES_OUT_SEQUENCE or STORED_WITHOUT_SUFFIX"
#endif

inline constexpr std::array<TKindTraits, 1> Rows{{
    {.Instrument = TKindInstrument::Spirometer,
     .ForcedExpiration = true,
     .Stored = true,
#if !defined(LEAVES_OUT_SEQUENCE)
     .Sequence = TKindSequence::Fvc,
#endif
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
#if defined(STORED_WITHOUT_SUFFIX)
     .WorkFileSuffix = {}},
#else
     .WorkFileSuffix = " (PEF)"},
#endif
}};

static_assert(KindRowsComplete<Rows>());
