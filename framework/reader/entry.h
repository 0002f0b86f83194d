// The exported entries of every word-processing reader library. They are
// the framework's, the same in every library; a library supplies only its
// format code and its handler table (dispatch.h). The shell finds them by
// name after loading the library.
#pragma once
#include <cstdint>

#include "framework/reader/conversion_block.h"
#include "framework/reader/reader_commands.h"

#define RDR_EXPORT extern "C" __attribute__((visibility("default")))

// Converts block->inputPath into the intermediate record file
// block->outputPath: 0, or the first failure's result code. Sends the format
// END and CLOSE in every case once the output is open, also after a failure
// or a cancel, and frees everything it made before it returns.
RDR_EXPORT int16_t QX2RDR(ConversionBlock* block);
// Tests one file for the library's format: 0 not, 1 possibly, 2 this format;
// 0 also when the file cannot be looked at.
RDR_EXPORT int16_t QX2VALID(const char* path);
// The library's start-up and exit procedures: 1.
RDR_EXPORT int16_t LIBMAIN(uint16_t instance, uint16_t dataSegment, uint16_t heapSize, const char* commandLine);
RDR_EXPORT int16_t WEP(int16_t exitCode);

// The progress callback the entry hands to the format code with the block:
// half of the format's percentage to the block's status callback (readers
// fill 0 to 50 of the shell's bar). Its answer, 0 when there is none.
int16_t rdrProgressThunk(int16_t percent, const char* message, void* block);

// The entries' work over a given dispatcher; QX2RDR and QX2VALID run them
// with the library's own (rdrLibraryDispatcher). Nothing is thrown.
int16_t rdrConvert(RdrDispatchProc dispatch, ConversionBlock* block);
int16_t rdrValidate(RdrDispatchProc dispatch, const char* path);
