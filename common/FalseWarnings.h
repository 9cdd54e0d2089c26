#pragma once

// Compiler warnings known to be false, silenced only around the functions
// where they fire, never for the whole build.
//
// GCC 12, optimising as Release builds do (-O3), warns that the copy inside
// std::string::insert may overlap itself when "text" + std::string&& is
// inlined (GCC bug 105329): the two ranges never overlap. Later versions do
// not warn.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#define HALVETRA_STRING_INSERT_WARNING_OFF                                                                             \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wrestrict\"")
#define HALVETRA_STRING_INSERT_WARNING_ON _Pragma("GCC diagnostic pop")
#else
#define HALVETRA_STRING_INSERT_WARNING_OFF
#define HALVETRA_STRING_INSERT_WARNING_ON
#endif
