// The message sink of the library under test, kept for one test: it is
// set through the frame's own command and collects what is sent.
#pragma once
#include <string>
#include <vector>

#include "framework/sheet/cellblock.h"
#include "framework/sheet/handlers.h"
#include "framework/sheet/module.h"

struct LotusBlockDeleter {
  void operator()(CellBlock* b) const { ssFreeCellBlock(b); }
};

class LotusTestSink {
 public:
  LotusTestSink() {
    collected().clear();
    set(reinterpret_cast<void*>(&collect));
  }
  ~LotusTestSink() { set(nullptr); }
  const std::vector<std::string>& messages() const { return collected(); }

 private:
  static std::vector<std::string>& collected() {
    static std::vector<std::string> m;
    return m;
  }
  static int16_t collect(const uint8_t* message) {
    collected().emplace_back(reinterpret_cast<const char*>(message + 1), message[0]);
    return 0;
  }
  static void set(void* sink) {
    static const SheetHooks hooks = {};
    static const SheetModule module = {.hooks = &hooks};
    ssDispatch(module, SheetSide::Reader, SS_CMD_SET_MESSAGE_SINK, nullptr, 0, sink);
  }
};
