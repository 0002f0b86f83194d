// The Works for DOS and Works for Windows 2.0 reader's own state, shared by
// its files only: the document is the whole file.
#pragma once
#include <cstdint>

#include "framework/common/memblock.h"

inline constexpr uint16_t WKSW2_SIGNATURE = 0xFE01;

struct Wksw2State {
  SizedHandle file = 0;  // the source FileObject
  bool opened = false;   // by this reader, which closes it again
};

extern Wksw2State wksw2;

// --- entry.cpp
int16_t wksw2Identify(SizedHandle file);

// --- open.cpp
int16_t wksw2Open(SizedHandle file, void* pointer, int16_t topLevel);
int16_t wksw2Close(int16_t topLevel);

// --- pictures.cpp
void wksw2EmitPicture();
// The offset, inside an embedded object's data, of the Windows metafile its
// presentation holds; 0 when there is none.
int32_t wksw2FindMetafilePict(int32_t offset, int32_t length);
