// A DOS file handle closed at the end of its scope.
#pragma once
#include "platform/kernel/dosfile.h"

class DosFile {
 public:
  explicit DosFile(kern::DosHandle h = kern::DOS_INVALID_HANDLE) : h_(h) {}
  ~DosFile() { close(); }
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;

  kern::DosHandle get() const { return h_; }
  bool open() const { return h_ != kern::DOS_INVALID_HANDLE; }
  // 0, or -1 when the close failed (the handle is released either way).
  int close() {
    int r = open() ? kern::dosClose(h_) : 0;
    h_ = kern::DOS_INVALID_HANDLE;
    return r;
  }

 private:
  kern::DosHandle h_;
};
