// The reading half: every line a record, every delimited value a text field.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "databases/dlmdb/dlmdb.h"
#include "framework/common/fileobj.h"
#include "framework/sheet/limits.h"
#include "framework/sheet/messages.h"
#include "framework/sheet/module.h"
#include "framework/sheet/names.h"

namespace {

void emptyInput(DldbContext* context) {
  context->inputPosition = 0;
  context->inputCount = 0;
  context->atEnd = 0;
}

void rewind(DldbContext* context) {
  if (fileSeek(context->file, 0, FILE_SEEK_START) != 0) ssThrow(ERR_IO);
  emptyInput(context);
}

template <class T>
T* allocLocked(SizedHandle* handle, int32_t size) {
  // Made and locked once; it stays locked for the context's life.
  if (!*handle) {
    *handle = memAlloc(size);
    if (!*handle) ssThrow(ERR_NO_MEMORY);
    if (!memLock(*handle)) {
      memFree(*handle);
      *handle = 0;
      ssThrow(ERR_NO_MEMORY);
    }
  }
  void* p = memLock(*handle);
  memUnlock(*handle);
  std::memset(p, 0, static_cast<size_t>(size));
  return static_cast<T*>(p);
}

void storeChar(DldbContext* context, int c) {
  if (context->textLength < DLDB_VALUE_MAX) context->text[context->textLength++] = static_cast<char>(c);
}

void endText(DldbContext* context) { context->text[context->textLength] = 0; }

}  // namespace

int16_t dldbTest(SizedHandle file) {
  int16_t answer = 1;
  OSType type = 0, creator = 0;
  fileGetMacType(file, &type, &creator);
  if (type == DLDB_TYPE) {
    answer = 0;
  } else {
    char extension[8];
    ssPathExtension(file, extension, sizeof extension);
    auto is = [](char c, char letter) { return c == letter || c == letter + ('a' - 'A'); };
    if (is(extension[0], 'C') && is(extension[1], 'S') && is(extension[2], 'V')) answer = 0;
  }
  uint8_t head[DLDB_TEST_BYTES];
  int32_t at = fileTell(file);
  int16_t n = fileRead(file, head, sizeof head);
  if (at >= 0) fileSeek(file, at, FILE_SEEK_START);
  if (n <= 0) return 1;
  if (!std::memchr(head, DLDB_CR, static_cast<size_t>(n)) && !std::memchr(head, DLDB_LF, static_cast<size_t>(n)))
    return 1;
  return answer;
}

int dldbGetChar(DldbContext* context) {
  if (context->inputPosition >= context->inputCount) {
    int16_t n = fileRead(context->file, context->io, DLDB_IO_BUFFER);
    context->inputPosition = 0;
    context->inputCount = n > 0 ? n : int16_t{0};
    if (n <= 0) {
      // Read errors end the data like its end does.
      context->atEnd = 1;
      return -1;
    }
  }
  context->atEnd = 0;
  return context->io[context->inputPosition++];
}

void dldbUngetChar(DldbContext* context) {
  // After the end of the data there is no character to give back.
  if (context->atEnd) return;
  if (context->inputPosition > 0) --context->inputPosition;
}

int dldbNextField(DldbContext* context) {
  context->textLength = 0;
  endText(context);
  bool quoted = false;
  for (;;) {
    int c = dldbGetChar(context);
    if (c < 0) {
      // A last line without a line end still ends its field.
      if (context->textLength > 0 || quoted) {
        endText(context);
        return DLDB_TOKEN_FIELD;
      }
      return DLDB_TOKEN_EOF;
    }
    if (c == context->lineEnd) {
      if (context->textLength > 0) {
        endText(context);
        dldbUngetChar(context);
        return DLDB_TOKEN_FIELD;
      }
      return DLDB_TOKEN_LINE_END;
    }
    if (c == DLDB_QUOTE) {
      if (!quoted) {
        context->textLength = 0;  // what came before the opening quote is dropped
        quoted = true;
        continue;
      }
      int c2 = dldbGetChar(context);
      if (c2 == context->separator) {
        endText(context);
        return DLDB_TOKEN_FIELD;
      }
      if (c2 == DLDB_QUOTE) {
        storeChar(context, DLDB_QUOTE);  // a doubled quote stands for one
        continue;
      }
      if (c2 >= 0) dldbUngetChar(context);
      endText(context);
      return DLDB_TOKEN_FIELD;
    }
    if (c == context->separator && !quoted) {
      if (context->textLength == 0) return DLDB_TOKEN_EMPTY;
      endText(context);
      return DLDB_TOKEN_FIELD;
    }
    if (c != DLDB_CR) storeChar(context, c);
  }
}

int16_t dldbReadBegin(DldbContext* context, InterchangeRecord* record) {
  // The open's result was left for the first read: a source that did not
  // open fails here with the open's code, not as a source without data.
  errThrowFileError(context->file, ssCatchPoint());
  emptyInput(context);
  context->text = allocLocked<char>(&context->textHandle, DLDB_TEXT_BUFFER);
  context->widths = allocLocked<int16_t>(&context->widthHandle, DLDB_WIDTH_BUFFER);
  context->fileSize = fileSize(context->file);

  int c;
  do c = dldbGetChar(context);
  while (c >= 0 && c != DLDB_CR && c != DLDB_LF);
  if (c < 0) return -1;
  context->lineEnd = DLDB_LF;
  if (c == DLDB_CR && dldbGetChar(context) != DLDB_LF) context->lineEnd = DLDB_CR;

  rewind(context);
  context->fieldCount = 0;
  int column = 0;
  for (int token; (token = dldbNextField(context)) != DLDB_TOKEN_EOF;) {
    if (token == DLDB_TOKEN_LINE_END) {
      column = 0;
      continue;
    }
    if (column >= DLDB_MAX_FIELDS)
      ssRefuseSource({"A database of comma or tab text", DLDB_MAX_FIELDS, SS_LIMIT_FIELDS});
    if (context->textLength > context->widths[column]) context->widths[column] = context->textLength;
    ++column;
    if (column > context->fieldCount) context->fieldCount = static_cast<int16_t>(column);
  }

  for (int i = 0; i < context->fieldCount; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Field%d", i);
    int16_t width = std::min<int16_t>(context->widths[i], DLDB_MAX_WIDTH);
    ResultCode defined = dbRecDefineField(record, static_cast<int16_t>(i), DB_FIELD_TEXT, width, 0, 0, name);
    if (defined != 0) ssThrow(defined);
  }
  rewind(context);
  return 0;
}

int16_t dldbReadNext(DldbContext* context, InterchangeRecord* record) {
  if (!context->text) return -1;  // READ_BEGIN found no data
  dbRecCommand(record, DBREC_CMD_START, nullptr, nullptr);
  int column = 0;
  bool any = false;
  int16_t answer = 1;
  for (;;) {
    int token = dldbNextField(context);
    if (token == DLDB_TOKEN_LINE_END) break;
    if (token == DLDB_TOKEN_EOF) {
      // The end of the data; a last line without a line end was delivered
      // by the call before.
      if (!any) answer = -1;
      break;
    }
    any = true;
    if (token == DLDB_TOKEN_FIELD && column < DLDB_MAX_FIELDS) {
      uint8_t value[DB_VALUE_SIZE];
      value[0] = static_cast<uint8_t>(context->textLength);
      for (int k = 0; k < context->textLength; ++k)
        value[1 + k] = static_cast<uint8_t>(ssCharsetMap(static_cast<uint8_t>(context->text[k]), 0));
      auto index = static_cast<int16_t>(column);
      dbRecCommand(record, DBREC_CMD_PUT, &index, value);
    }
    ++column;
  }
  if (answer < 0) return answer;  // the record is not touched
  dbRecCommand(record, DBREC_CMD_END, nullptr, nullptr);
  return answer;
}
