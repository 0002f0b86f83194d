// Reading back the intermediate records a reader wrote (header only: the
// programs that use it link the record code themselves).
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "framework/reader/recfile_parse.h"
#include "framework/reader/records.h"

// The payload of a record as a record type; the test fails when the
// payload is not of that type's size.
template <typename T>
T payloadAs(const RecFileRecord& r) {
  T v{};
  EXPECT_EQ(r.payload.size(), sizeof v);
  if (!r.payload.empty()) std::memcpy(&v, r.payload.data(), std::min(sizeof v, r.payload.size()));
  return v;
}

// The first sizeof(T) bytes of a payload as a T (zeros past a shorter
// payload's end): the fixed head of a record that goes on with more.
template <typename T>
T payloadHeadAs(const RecFileRecord& r) {
  T v{};
  // An empty payload may have no storage at all: nothing to copy from.
  if (!r.payload.empty()) std::memcpy(&v, r.payload.data(), std::min(sizeof v, r.payload.size()));
  return v;
}

// The word at an offset of a payload, 0 when the payload ends before it.
inline int16_t payloadWordAt(const RecFileRecord& r, size_t at = 0) {
  int16_t v = 0;
  if (r.payload.size() >= at + sizeof v) std::memcpy(&v, r.payload.data() + at, sizeof v);
  return v;
}

// The records of a code, in order.
inline std::vector<const RecFileRecord*> recordsWithCode(const RecFile& file, int16_t code) {
  std::vector<const RecFileRecord*> out;
  for (const RecFileRecord& r : file.records)
    if (r.code == code) out.push_back(&r);
  return out;
}

// The record of the code in force at the first text that holds the needle
// (the properties that text is written with), or null: a group but a
// paragraph starts from its parent's and gives them back when it ends, as
// the record writer keeps them.
inline const RecFileRecord* recordInForce(const RecFile& file, const std::string& needle, int16_t code) {
  std::vector<const RecFileRecord*> levels = {nullptr};
  for (const RecFileRecord& r : file.records) {
    bool paragraph = payloadHeadAs<int16_t>(r) == GROUP_PARAGRAPH;
    if (r.code == REC_GROUP_BEGIN && !paragraph) levels.push_back(levels.back());
    if (r.code == REC_GROUP_END && !paragraph && levels.size() > 1) levels.pop_back();
    if (r.code == code) levels.back() = &r;
    if (r.code == REC_TEXT && std::string(r.payload.begin(), r.payload.end()).find(needle) != std::string::npos)
      return levels.back();
  }
  return nullptr;
}

// The payload of recordInForce as a T; the test fails when there is none.
template <typename T>
T inForceAt(const RecFile& file, const std::string& needle, int16_t code) {
  const RecFileRecord* found = recordInForce(file, needle, code);
  if (found == nullptr) {
    ADD_FAILURE() << "no record " << code << " in force at \"" << needle << "\"";
    return T{};
  }
  return payloadHeadAs<T>(*found);
}

// The codes in order by their names without "REC_", a group's kind after
// a colon ("GROUP_BEGIN:GROUP_HEADER"), text as "TEXT:..."; the codes listed
// are left out.
inline std::vector<std::string> recordOutline(const RecFile& file, const std::vector<int16_t>& without = {}) {
  std::vector<std::string> out;
  for (const RecFileRecord& r : file.records) {
    if (std::find(without.begin(), without.end(), r.code) != without.end()) continue;
    const RecordCodeInfo* info = recCodeInfo(r.code);
    std::string name = info ? std::string(info->name).substr(4) : std::to_string(r.code);
    if (r.code == REC_GROUP_BEGIN || r.code == REC_GROUP_END) {
      const char* kind = recGroupKindName(payloadHeadAs<int16_t>(r));
      name += std::string(":") + (kind ? kind : "?");
    } else if (r.code == REC_TEXT) {
      name += ":" + std::string(r.payload.begin(), r.payload.end());
    }
    out.push_back(name);
  }
  return out;
}

// Whether every group end closes a group begun before it and every group
// begun is ended: the records nest.
inline bool recordsNest(const RecFile& file) {
  int depth = 0;
  for (const RecFileRecord& r : file.records) {
    if (r.code == REC_GROUP_BEGIN) ++depth;
    if (r.code == REC_GROUP_END && --depth < 0) return false;
  }
  return depth == 0;
}
