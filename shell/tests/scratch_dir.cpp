#include "shell/tests/scratch_dir.h"

#include "shell/formats/format_table.h"
#include "shell/tests/log_events.h"

void ScratchDirTest::SetUp() {
  ScratchDrive::SetUp();
  makeHostDir("PROG");
  setEnv("KALVEX_PROGDIR", host("PROG"));
}

std::vector<std::string> ScratchDirTest::logEvents() const { return logEventLines(readHost("PROG/KV.LOG")); }

void ScratchDirTableTest::SetUp() {
  ScratchDirTest::SetUp();
  fmtBuildTable(PROGRAM_DIR, "");
}

void ScratchDirTableTest::TearDown() {
  fmtFreeTable();
  ScratchDirTest::TearDown();
}
