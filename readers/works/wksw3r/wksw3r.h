// The Works for Windows 3.0 reader's own state, shared by its files only:
// the compound file whose "MN0" stream holds the document, and whose
// "MatOST" storage holds its embedded objects.
#pragma once
#include <cstdint>

#include "framework/common/memblock.h"

inline constexpr uint16_t WKSW3_SIGNATURE = 0xFE04;
inline constexpr char WKSW3_STREAM[] = "MN0";
inline constexpr char WKSW3_OBJECTS[] = "MatOST";
inline constexpr char WKSW3_OBJECT_PREFIX[] = "MatadorObject";

struct Wksw3State {
  SizedHandle file = 0;     // the source FileObject
  SizedHandle storage = 0;  // its StorageBlock
  int16_t slot = -1;        // the "MN0" stream's
  bool oleStarted = false;
};

extern Wksw3State wksw3;

// --- entry.cpp
int16_t wksw3Identify(SizedHandle file);

// --- open.cpp
int16_t wksw3Open(SizedHandle file, void* pointer, int16_t topLevel);
int16_t wksw3Close(int16_t topLevel);

// --- objects.cpp
void wksw3EmitObject();
