#include "db_fixture.h"

#include <cstring>

#include "framework/common/fileobj.h"
#include "framework/sheet/driver.h"
#include "platform/kernel/dosfile.h"
#include "platform/kernel/dospath.h"
#include "platform/kernel/memory.h"

// Each of these makers sets the index, the type and the one member that type uses; comparison and
// printing look at no other member.
DbValue DbValue::num(int16_t i, double v) {
  DbValue x;
  x.index = i, x.type = DB_FIELD_NUMBER, x.number = v;
  return x;
}
DbValue DbValue::str(int16_t i, const std::string& t) {
  DbValue x;
  x.index = i, x.type = DB_FIELD_TEXT, x.text = t;
  return x;
}
DbValue DbValue::date(int16_t i, int y, int m, int d) {
  DbValue x;
  x.index = i, x.type = DB_FIELD_DATE;
  // The time words are 0, as the record's format has it for a date; equality compares all six
  // words, so they count.
  x.when = InterchangeDateTime{static_cast<int16_t>(y), static_cast<int16_t>(m), static_cast<int16_t>(d), 0, 0, 0};
  return x;
}
DbValue DbValue::time(int16_t i, int h, int m, int s) {
  DbValue x;
  x.index = i, x.type = DB_FIELD_TIME;
  x.when = InterchangeDateTime{0, 0, 0, static_cast<int16_t>(h), static_cast<int16_t>(m), static_cast<int16_t>(s)};
  return x;
}
DbValue DbValue::flag(int16_t i, bool v) {
  DbValue x;
  x.index = i, x.type = DB_FIELD_LOGICAL, x.logical = v;
  return x;
}

// Numbers must be equal exactly, with no tolerance. Values of an unknown type are equal when index
// and type are.
bool DbValue::operator==(const DbValue& o) const {
  if (index != o.index || type != o.type) return false;
  switch (type) {
    case DB_FIELD_NUMBER: return number == o.number;
    case DB_FIELD_TEXT: return text == o.text;
    case DB_FIELD_DATE:
    // The struct is six 16-bit words, 12 bytes without padding, so comparing its bytes compares
    // its fields.
    case DB_FIELD_TIME: return std::memcmp(&when, &o.when, sizeof when) == 0;
    case DB_FIELD_LOGICAL: return logical == o.logical;
    default: return true;
  }
}

// Gives test failures a readable form, such as [1 "ab"] for a text in field 1 or [2 1993-5-7] for
// a date in field 2.
std::ostream& operator<<(std::ostream& os, const DbValue& v) {
  os << "[" << v.index << " ";
  switch (v.type) {
    case DB_FIELD_NUMBER: os << v.number; break;
    case DB_FIELD_TEXT: os << '"' << v.text << '"'; break;
    case DB_FIELD_DATE: os << v.when.year << "-" << v.when.month << "-" << v.when.day; break;
    case DB_FIELD_TIME: os << v.when.hour << ":" << v.when.minute << ":" << v.when.second; break;
    case DB_FIELD_LOGICAL: os << (v.logical ? "T" : "F"); break;
    default: os << "type " << v.type;
  }
  return os << "]";
}

// Copies the record's current row by walking it with GET. The row must have been closed with END,
// which sets the length GET stops at.
DbRow dbRowOf(InterchangeRecord* record) {
  DbRow row;
  // GET moves the cursor the record's other users share, so it is put back after the walk.
  int16_t saved = record->position;
  record->position = 0;
  int16_t index = 0;
  // Aligned because the bytes are read below as an InterchangeNumber.
  alignas(8) uint8_t value[DB_VALUE_SIZE];
  while (dbRecCommand(record, DBREC_CMD_GET, &index, value) == 0) {
    const InterchangeField* f = dbRecFindField(record, index);
    DbValue v;
    v.index = index;
    // An entry carries only its index and length, so the type comes from the field table; without
    // a definition it is 0 and the value is left out.
    v.type = f ? f->type : 0;
    switch (v.type) {
      case DB_FIELD_NUMBER: macDecimalToDouble(reinterpret_cast<const InterchangeNumber*>(value), &v.number); break;
      // The length byte sets the size, so a NUL within the text is kept.
      case DB_FIELD_TEXT: v.text.assign(reinterpret_cast<const char*>(value + 1), value[0]); break;
      case DB_FIELD_DATE:
      case DB_FIELD_TIME: std::memcpy(&v.when, value, sizeof v.when); break;
      case DB_FIELD_LOGICAL: v.logical = value[0] == DB_TRUE; break;
      default: break;
    }
    row.push_back(v);
  }
  record->position = saved;
  return row;
}

void DbLibraries::SetUp() {
  ScratchDriveWithWindir::SetUp();
  ASSERT_TRUE(kern::dosPathOf(KV_BIN_DIR, &modules_));
  sinkMessages().clear();
  // Counted after the base set-up, so that what the scratch drive itself holds is not charged to
  // the test.
  blocks_ = kern::globalBlockCount();
  handles_ = kern::dosOpenHandleCount();
}

void DbLibraries::TearDown() {
  // These checks do not stop the function, so the modules are freed and the base is torn down
  // after a mismatch as well.
  EXPECT_EQ(kern::globalBlockCount(), blocks_) << "memory left behind";
  EXPECT_EQ(kern::dosOpenHandleCount(), handles_) << "files left open";
  for (kern::ModuleHandle m : loaded_) kern::freeModule(m);
  loaded_.clear();
  ScratchDriveWithWindir::TearDown();
}

SheetEntry DbLibraries::entry(const std::string& dll, const char* name) {
  kern::ModuleHandle m = kern::loadModule(modules_.c_str(), dll.c_str());
  EXPECT_GE(m, kern::MODULE_MIN_VALID) << dll << ": " << kern::moduleLastError();
  if (m < kern::MODULE_MIN_VALID) return nullptr;
  // Kept loaded until TearDown, because the returned function pointer leads into the module. Every
  // successful load is listed, repeated ones too, and so gets its own freeModule.
  loaded_.push_back(m);
  return reinterpret_cast<SheetEntry>(kern::getProcAddress(m, name));
}

SizedHandle DbLibraries::newFile(const std::string& name, const std::string& bytes) {
  writeHost(name, bytes);
  return fileFromPath(("D:\\" + name).c_str());
}

// Without a result pointer any outcome but 0 fails the test; a caller that expects an error passes
// one and checks it itself.
DbTable DbLibraries::read(const std::string& dll, const std::string& bytes, int16_t* result, const std::string& name,
                          int32_t option) {
  writeHost(name, bytes);
  SheetConversion job;
  job.moduleDirectory = modules_;
  job.readerModule = dll;
  job.inputPath = "D:\\" + name;
  job.readerOption = option;
  DbTable table;
  // The fields are copied here and each row in onItem, so the table returned does not point into
  // the record.
  job.onBegin = [&](void* block) {
    auto* r = static_cast<InterchangeRecord*>(block);
    table.fields.assign(r->fieldTable, r->fieldTable + r->fieldCount);
  };
  job.onItem = [&](int16_t, void* block) { table.rows.push_back(dbRowOf(static_cast<InterchangeRecord*>(block))); };
  int16_t r = ssRunConversion(job);
  if (result)
    *result = r;
  else
    EXPECT_EQ(r, 0);
  return table;
}

// The order matters: open, define the fields, set the option, begin, one call for each row, end,
// close. A null result pointer means the write must succeed.
std::string DbLibraries::write(const std::string& dll, const std::vector<DbField>& fields,
                               const std::vector<DbRow>& rows, int32_t option, int16_t* result, MessageSink sink) {
  SheetEntry wtr = entry(dll, "wtrMain");
  if (!wtr) return "";
  wtr(SS_CMD_SET_MESSAGE_SINK, nullptr, 0, reinterpret_cast<void*>(sink));
  OwnedFile out(fileFromPath("D:\\written.out"));
  void* context = nullptr;
  InterchangeRecord* record = nullptr;
  // The writer hands back two things through pointers: its context, and the record that the rows
  // are then put into.
  int16_t r = wtr(SS_CMD_OPEN_WRITER, &context, reinterpret_cast<intptr_t>(&record), ssFileArg(out.get()));
  if (r == 0) {
    for (size_t i = 0; i < fields.size(); ++i) {
      const DbField& f = fields[i];
      // A field's index is its place in the list, so a DbValue with index 2 belongs to fields[2].
      EXPECT_EQ(
          dbRecDefineField(record, static_cast<int16_t>(i), f.type, f.length, f.format, f.decimals, f.name.c_str()), 0);
    }
    int32_t opt = option;
    wtr(SS_CMD_SET_OPTION, context, reinterpret_cast<intptr_t>(record), &opt);
    r = wtr(SS_CMD_WRITE_BEGIN, context, reinterpret_cast<intptr_t>(record), nullptr);
    for (const DbRow& row : rows) {
      // Only a negative result stops the rows; the end command is then left out as well.
      if (r < 0) break;
      // The same record serves every row: START rewinds it over the previous one, and END sets the
      // length the writer reads up to.
      dbRecCommand(record, DBREC_CMD_START, nullptr, nullptr);
      for (const DbValue& v : row) {
        switch (v.type) {
          case DB_FIELD_NUMBER: dbRecPutNumber(record, v.index, v.number); break;
          case DB_FIELD_TEXT:
            dbRecPutText(record, v.index, reinterpret_cast<const uint8_t*>(v.text.data()), v.text.size());
            break;
          case DB_FIELD_DATE:
          case DB_FIELD_TIME: dbRecPutDateTime(record, v.index, v.when); break;
          case DB_FIELD_LOGICAL: dbRecPutLogical(record, v.index, v.logical); break;
          default: break;
        }
      }
      dbRecCommand(record, DBREC_CMD_END, nullptr, nullptr);
      r = wtr(SS_CMD_WRITE_NEXT, context, reinterpret_cast<intptr_t>(record), nullptr);
    }
    if (r >= 0) r = wtr(SS_CMD_WRITE_END, context, reinterpret_cast<intptr_t>(record), nullptr);
  }
  int32_t status = r;
  // Sent even when opening or writing failed, with the last result as status, so the writer learns
  // how the job ended.
  wtr(SS_CMD_CLOSE, context, reinterpret_cast<intptr_t>(record), &status);
  // The sink is taken out again, so this test's function does not stay set in the library.
  wtr(SS_CMD_SET_MESSAGE_SINK, nullptr, 0, nullptr);
  if (result)
    *result = r;
  else
    EXPECT_EQ(r, 0);
  return readHost("written.out");
}

// The driver's result is returned unchecked, so the caller must test it.
int16_t DbLibraries::convert(const std::string& from, const std::string& to, const std::string& inName,
                             const std::string& outName, int32_t readerOption, int32_t writerOption) {
  SheetConversion job;
  job.moduleDirectory = modules_;
  job.readerModule = from;
  job.writerModule = to;
  job.inputPath = "D:\\" + inName;
  job.outputPath = "D:\\" + outName;
  job.readerOption = readerOption;
  job.writerOption = writerOption;
  return ssRunConversion(job);
}

// Checks both limits from both sides: a table of exactly the permitted size must come back whole,
// and one record or field more must be refused with a message.
void DbLibraries::expectWriterLimits(const std::string& dll, const std::string& format, int records, int fields) {
  const DbField number = {DB_FIELD_NUMBER, 8, 0, 1, "N"};
  std::vector<DbRow> rows(static_cast<size_t>(records), DbRow{DbValue::num(0, 1)});
  write(dll, {number}, rows);
  EXPECT_EQ(read(dll, readHost("written.out"), nullptr, "back.wdb").rows.size(), rows.size()) << dll;

  std::vector<DbField> many;
  DbRow wide;
  // Runs one past the limit: for a limit of 32 it makes 33 fields. The write that must succeed
  // leaves out the last one, and the refused case below uses them all.
  for (int i = 0; i <= fields; ++i) {
    many.push_back({DB_FIELD_NUMBER, 8, 0, 1, "F" + std::to_string(i)});
    wide.push_back(DbValue::num(static_cast<int16_t>(i), i));
  }
  write(dll, std::vector<DbField>(many.begin(), many.end() - 1), {DbRow(wide.begin(), wide.end() - 1)});
  DbTable back = read(dll, readHost("written.out"), nullptr, "back.wdb");
  EXPECT_EQ(back.fields.size(), static_cast<size_t>(fields)) << dll;
  // Stops here when the row is missing, since the next check reads rows[0].
  ASSERT_EQ(back.rows.size(), 1u) << dll;
  EXPECT_EQ(back.rows[0], DbRow(wide.begin(), wide.end() - 1)) << dll;

  // Now one record over the limit, for the first case below.
  rows.push_back(DbRow{DbValue::num(0, 1)});
  struct Case {
    std::vector<DbField> fields;
    std::vector<DbRow> rows;
    std::string message;
  };
  const Case cases[] = {
      {{number}, rows, "holds at most " + std::to_string(records) + " records"},
      {many, {wide}, "holds at most " + std::to_string(fields) + " fields"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so the comparison below also proves that the writer sent exactly one
    // message.
    sinkMessages().clear();
    int16_t result = 0;
    write(dll, c.fields, c.rows, 0, &result, sinkCollect);
    EXPECT_EQ(result, ERR_DOCUMENT_TOO_LARGE) << dll << c.message;
    // A refused write must leave no partial output file behind.
    EXPECT_FALSE(existsHost("written.out")) << dll << c.message;
    EXPECT_EQ(sinkMessages(),
              std::vector<std::string>{"Error:  " + format + " " + c.message + "; the source has more."});
  }
}
