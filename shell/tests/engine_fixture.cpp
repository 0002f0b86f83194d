#include "shell/tests/engine_fixture.h"

#include <optional>

#include "shell/core/shell_state.h"
#include "shell/panes/floppy_use.h"

void EngineTest::SetUp() {
  HfsTest::SetUp();
  for (const char* d : {"pc", "prog", "temp"}) makeHostDir(d);
  setEnv("KALVEX_DRIVES", "C=/;D=" + host("pc"));
  setEnv("KALVEX_PROGDIR", progDir());
  setEnv("TEMP", tempDir());
  unsetEnv("KALVEX_FLOPPY");
  shellStateReset();
  floppyUseReset();
  errors.clear();
  paneSetErrorSink([this](PaneErrorBox box, int n) { errors.emplace_back(box, n); });
}

void EngineTest::TearDown() {
  paneSetErrorSink(nullptr);
  shellStateReset();
  floppyUseReset();
  HfsTest::TearDown();
}

bool EngineTest::macFind(uint32_t folder, const std::string& name, MacDirEntry* out, int unit) {
  char volume[32];
  if (hfsMountVolume(unit, volume) != 0) return false;
  std::optional<MacDirEntry> e = find(list(folder), name);
  if (e) *out = *e;
  return e.has_value();
}

Bytes EngineTest::macFork(uint32_t folder, const std::string& name, bool rsrc, int unit) {
  MacDirEntry e;
  if (!macFind(folder, name, &e, unit)) {
    ADD_FAILURE() << "no " << name << " on the disk";
    return {};
  }
  return readFork(e.id, rsrc);
}

Bytes textBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::string textOf(const Bytes& b) { return std::string(b.begin(), b.end()); }
