// Reading back the intermediate records a reader wrote (header only: the
// programs that use it link the record code themselves).
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "framework/reader/recfile_parse.h"

// The payload of a record as a record type; the test fails when the
// payload is not of that type's size.
template <typename T>
T payloadAs(const RecFileRecord& r) {
  T v{};
  EXPECT_EQ(r.payload.size(), sizeof v);
  std::memcpy(&v, r.payload.data(), std::min(sizeof v, r.payload.size()));
  return v;
}

// The first sizeof(T) bytes of a payload as a T (zeros past a shorter
// payload's end): the fixed head of a record that goes on with more.
template <typename T>
T payloadHeadAs(const RecFileRecord& r) {
  T v{};
  std::memcpy(&v, r.payload.data(), std::min(sizeof v, r.payload.size()));
  return v;
}
