/*
 * Raises result codes as exceptions.
 */
#include "framework/common/catchpoint.h"

#include "framework/common/fileobj.h"

// The innermost active errCatch stops this, whatever cp it was given.
void errThrow(CatchPoint* cp, ResultCode code) { throw ErrThrown{cp, code}; }

void errThrowFileError(SizedHandle fileObject, CatchPoint* cp) {
  ResultCode code = fileLastError(fileObject);
  if (code != 0) errThrow(cp, code);
}
