// The reader side: one field of the text per cell.
#include <cstring>

#include "framework/sheet/fonts.h"
#include "framework/sheet/formula.h"
#include "framework/sheet/limits.h"
#include "framework/sheet/module.h"
#include "sheets/lotus/dlmss/dlmss.h"

namespace {

constexpr const char* DLSS_NAME = "A sheet of comma or tab text";

// The field tokenizer's state for one field.
struct FieldState {
  int stored = 0;        // characters in the field buffer
  bool started = false;  // something of the field was read
  bool quoted = false;   // the field began with a quote
};

void store(DlssContext* c, FieldState* f, int byte) {
  f->started = true;
  if (f->stored < DLSS_FIELD_MAX) c->field[f->stored++] = static_cast<char>(byte);
}

// A CR right before the LF that ends lines belongs to the line end.
bool crBeforeLineEnd(DlssContext* c, int byte) {
  if (byte != DLSS_CR || c->lineEnd != DLSS_LF) return false;
  int next = dlssReadByte(&c->reader);
  if (next >= 0) dlssUnreadByte(&c->reader);
  return next == DLSS_LF;
}

int classify(DlssContext* c, CellBlock* block, const FieldState& f) {
  c->field[f.stored] = 0;
  double value = 0;
  switch (dlssIsNumber(c->field, &value)) {
    case 0: return CELL_BLANK;
    case 1: block->integer = dlssIntegerValue(c->field); return CELL_INTEGER;
    case 2: block->value = value; return CELL_NUMBER;
    default: return CELL_LABEL;
  }
}

// Rows the reader will deliver: line ends outside quoted fields, and a last
// line without a line end.
int32_t countLines(DlssContext* c) {
  int32_t lines = 0;
  bool fieldStart = true, inQuote = false, pending = false;
  for (int byte; (byte = dlssReadByte(&c->reader)) >= 0;) {
    pending = true;
    if (inQuote) {
      if (byte == DLSS_QUOTE) {
        int next = dlssReadByte(&c->reader);
        if (next != DLSS_QUOTE) {
          inQuote = false;
          if (next >= 0) dlssUnreadByte(&c->reader);
        }
      }
      continue;
    }
    if (byte == c->lineEnd) {
      ++lines;
      pending = false;
      fieldStart = true;
    } else if (byte == c->separator) {
      fieldStart = true;
    } else if (byte == DLSS_QUOTE && fieldStart) {
      inQuote = true;
      fieldStart = false;
    } else if (!(byte == DLSS_CR && c->lineEnd == DLSS_LF)) {
      fieldStart = false;
    }
  }
  return pending ? lines + 1 : lines;
}

}  // namespace

int16_t dlssReadBegin(DlssContext* c, CellBlock* block) {
  if (!block) return ERR_IO;
  // The open's result was left for the first read: a source that did not
  // open fails here with the open's code, not with the seek's.
  errThrowFileError(c->file, ssCatchPoint());
  dlssReaderInit(c->file, 0, &c->reader);
  c->fileSize = c->reader.size;
  // Texts are in the Macintosh character set unless the option marks the
  // source as a PC file, whose texts are Windows ANSI already.
  c->charset = c->crlf ? CHRSET_ANSI : CHRSET_MAC_TO_ANSI;
  c->separator = dlssSeparator(c->variant);
  if (!c->fieldHandle) {
    c->fieldHandle = memAlloc(DLSS_FIELD_BUFFER);
    errThrowNoMemory(c->fieldHandle, ssCatchPoint());
    c->field = static_cast<char*>(memLock(c->fieldHandle));
  }
  ssAddSourceFont(block, 0, "Geneva");

  c->lineEnd = DLSS_LF;
  for (int byte; (byte = dlssReadByte(&c->reader)) >= 0;) {
    if (byte == DLSS_LF) break;
    if (byte == DLSS_CR) {
      if (dlssReadByte(&c->reader) != DLSS_LF) c->lineEnd = DLSS_CR;
      break;
    }
  }
  dlssReaderSeek(&c->reader, 0);
  int32_t lines = countLines(c);
  if (lines > DLSS_ROW_MASK + 1) lines = DLSS_ROW_MASK + 1;
  c->lineCount = static_cast<int16_t>(lines);

  block->colMask = DLSS_LAST_COLUMN;
  block->rowMask = DLSS_ROW_MASK;
  block->columns = DLSS_LAST_COLUMN;
  block->rows = c->lineCount;
  block->column = -1;
  for (int i = 0; i < DLSS_LAST_COLUMN; ++i) block->colWidths[i] = DLSS_COLUMN_WIDTH;
  dlssReaderSeek(&c->reader, 0);
  return 0;
}

int16_t dlssReadNext(DlssContext* c, CellBlock* block) {
  if (!block || !c->field) return ERR_IO;
  block->kind = CELL_NONE;
  block->alignment = SS_ALIGN_LEFT;
  block->format = SS_FORMAT_GENERAL;
  block->decimals = 0;
  block->formulaLength = 0;
  block->formula[0] = 0;
  block->text[0] = 0;
  for (;;) {
    int r = dlssNextField(c, block);
    if (r == DLSS_NO_MORE) return 0;
    if (r == DLSS_LINE_END) {
      if (block->row >= DLSS_ROW_MASK) {
        c->pastLastRow = 1;
        continue;
      }
      ++block->row;
      block->column = -1;
      continue;
    }
    // A cell past the last row or column of the sheet: a result without
    // the rest is no conversion of the source.
    if (c->pastLastRow) ssRefuseSource({DLSS_NAME, DLSS_ROW_MASK + 1, SS_LIMIT_ROWS});
    if (block->column >= DLSS_LAST_COLUMN) ssRefuseSource({DLSS_NAME, DLSS_LAST_COLUMN + 1, SS_LIMIT_COLUMNS});
    ++block->column;
    if (r == CELL_LABEL) {
      dlssFieldText(c, c->field, DLSS_FIELD_BUFFER, false);
      ssSetCellText(block, c->field, std::strlen(c->field));
    }
    block->kind = static_cast<int16_t>(r);
    return static_cast<int16_t>(r);
  }
}

int dlssNextField(DlssContext* c, CellBlock* block) {
  FieldState f;
  std::memset(c->field, 0, DLSS_FIELD_MAX + 1);
  DlssByteReader* in = &c->reader;
  if (in->position >= in->size) return DLSS_NO_MORE;
  bool inQuote = false;
  while (in->position < in->size) {
    int byte = dlssReadByte(in);
    if (byte < 0) break;
    if (inQuote) {
      if (byte == DLSS_QUOTE) {
        int next = dlssReadByte(in);
        if (next == DLSS_QUOTE) {
          store(c, &f, DLSS_QUOTE);  // a doubled quote stands for one
          continue;
        }
        inQuote = false;  // the closing quote; what follows continues the field
        if (next >= 0) dlssUnreadByte(in);
        continue;
      }
      store(c, &f, byte);  // separators and line ends are text inside quotes
      continue;
    }
    if (byte == c->lineEnd) {
      if (!f.started) return DLSS_LINE_END;
      dlssUnreadByte(in);
      return classify(c, block, f);
    }
    if (crBeforeLineEnd(c, byte)) continue;
    if (byte == DLSS_QUOTE && !f.started) {
      inQuote = true;
      f.started = f.quoted = true;
      continue;
    }
    if (byte == c->separator) {
      if (!f.started) return CELL_BLANK;
      return classify(c, block, f);
    }
    store(c, &f, byte);
  }
  // The data ended inside the field: it is the last one.
  if (!f.started) return DLSS_NO_MORE;
  return classify(c, block, f);
}

void dlssReaderInit(SizedHandle file, int32_t position, DlssByteReader* reader) {
  reader->file = file;
  fileSeek(file, position, FILE_SEEK_START);
  errThrowFileError(file, ssCatchPoint());
  reader->size = fileSize(file);
  if (reader->size < 0) errThrow(ssCatchPoint(), ERR_IO);
  reader->position = reader->filePosition = position;
  reader->index = reader->count = 0;
}

void dlssReaderSeek(DlssByteReader* reader, int32_t position) {
  fileSeek(reader->file, position, FILE_SEEK_START);
  errThrowFileError(reader->file, ssCatchPoint());
  reader->position = reader->filePosition = position;
  reader->index = reader->count = 0;
}

int dlssReadByte(DlssByteReader* reader) {
  if (reader->position >= reader->size) {
    ++reader->position;
    return -1;
  }
  if (reader->index >= reader->count) {
    fileSeek(reader->file, reader->filePosition, FILE_SEEK_START);
    errThrowFileError(reader->file, ssCatchPoint());
    int32_t n = reader->size - reader->filePosition;
    if (n > DLSS_READ_BUFFER) n = DLSS_READ_BUFFER;
    if (n <= 0) {
      ++reader->position;
      return -1;
    }
    int16_t got = fileRead(reader->file, reader->buffer, static_cast<int16_t>(n));
    errThrowFileError(reader->file, ssCatchPoint());
    reader->count = got > 0 ? got : int16_t{0};
    reader->index = 0;
    reader->position = reader->filePosition;
    reader->filePosition = fileTell(reader->file);
  }
  ++reader->position;
  if (reader->count <= 0) return -1;
  return reader->buffer[reader->index++];
}

void dlssUnreadByte(DlssByteReader* reader) {
  if (reader->index == 0) {
    dlssReaderSeek(reader, reader->position - 1);
  } else {
    --reader->position;
    --reader->index;
  }
}
