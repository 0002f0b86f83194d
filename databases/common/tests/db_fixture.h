// Database converter libraries loaded through the kernel's module loader,
// with helpers that read a file into fields and records through the shell's
// driver and drive a writer with records of a test's own.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "databases/common/interchange.h"
#include "framework/sheet/protocol.h"
#include "platform/kernel/module.h"
#include "tests/support/messages.h"
#include "tests/support/scratch_drive.h"

// One value of a record, as the interchange record carries it.
struct DbValue {
  int16_t index = 0;
  int16_t type = 0;
  double number = 0;
  std::string text;
  InterchangeDateTime when{};
  bool logical = false;

  static DbValue num(int16_t i, double v);
  static DbValue str(int16_t i, const std::string& t);
  static DbValue date(int16_t i, int y, int m, int d);
  static DbValue time(int16_t i, int h, int m, int s);
  static DbValue flag(int16_t i, bool v);
  bool operator==(const DbValue& o) const;
};
std::ostream& operator<<(std::ostream& os, const DbValue& v);
using DbRow = std::vector<DbValue>;

struct DbField {
  int16_t type = DB_FIELD_TEXT;
  int16_t length = 10;
  int16_t decimals = 0;
  int16_t format = 0;
  std::string name;
};

struct DbTable {
  std::vector<InterchangeField> fields;
  std::vector<DbRow> rows;
};

// The values of the record now held, without moving its read position.
DbRow dbRowOf(InterchangeRecord* record);

class DbLibraries : public ScratchDriveWithWindir {
 protected:
  void SetUp() override;
  void TearDown() override;

  SheetEntry entry(const std::string& dll, const char* name = "rdrMain");
  std::string modules() const { return modules_; }
  // A file on drive D: made from the bytes, as a new FileObject.
  SizedHandle newFile(const std::string& name, const std::string& bytes);

  // The reader of the library over the bytes, through the conversion driver
  // (the reader's library makes the block); the driver's result.
  DbTable read(const std::string& dll, const std::string& bytes, int16_t* result = nullptr,
               const std::string& name = "source.dat", int32_t option = 0);
  // The writer of the library given the fields and rows directly, as a
  // reader of another library would hand them over; the bytes written.
  std::string write(const std::string& dll, const std::vector<DbField>& fields, const std::vector<DbRow>& rows,
                    int32_t option = 0, int16_t* result = nullptr, MessageSink sink = nullptr);
  // A writer's limits: a database of as many records, and one of as many
  // number fields, are written whole (as the library reads them back); one
  // record or field more refuses the conversion (ERR_DOCUMENT_TOO_LARGE)
  // with the message that the format named holds no more, and no file is
  // left.
  void expectWriterLimits(const std::string& dll, const std::string& format, int records, int fields);
  // One library's file into another's, through the conversion driver.
  int16_t convert(const std::string& from, const std::string& to, const std::string& inName, const std::string& outName,
                  int32_t readerOption = 0, int32_t writerOption = 0);

  std::string modules_;
  std::vector<kern::ModuleHandle> loaded_;
  unsigned blocks_ = 0, handles_ = 0;
};
