#include "readers/word/common/word_unpack.h"

#include "platform/bytes/bytes.h"

namespace {

// Groups inside groups; the templates are the readers' own constants, the
// limit only keeps a faulty one from recursing without end.
constexpr int MAX_GROUP_DEPTH = 8;

struct Unpacker {
  const uint8_t* src;
  size_t srcSize;
  uint8_t* dst;
  size_t dstSize;
  size_t at = 0;  // offset in both
  size_t written = 0;

  void field(uint8_t type) {
    size_t width = type == UNPACK_WORD || type == UNPACK_WORD_BE   ? 2
                   : type == UNPACK_LONG || type == UNPACK_LONG_BE ? 4
                                                                   : 1;
    if (at + width <= srcSize && at + width <= dstSize) {
      const uint8_t* p = src + at;
      uint8_t* q = dst + at;
      switch (type) {
        case UNPACK_WORD_BE: putLe16(q, be16(p)); break;
        case UNPACK_LONG_BE: putLe32(q, be32(p)); break;
        default:
          for (size_t i = 0; i < width; ++i) q[i] = p[i];
          break;
      }
      written = at + width;
    }
    at += width;
  }

  // Runs the template from t up to its end or to the group end that closes
  // this level; returns where it stopped.
  const uint8_t* run(const uint8_t* t, int depth) {
    while (*t != UNPACK_END) {
      int count = 1;
      if (*t <= UNPACK_MAX_COUNT) count = *t++;
      if (*t == UNPACK_END) break;
      uint8_t type = *t++;
      if (type == UNPACK_GROUP_END) return t;
      if (type == UNPACK_GROUP_BEGIN) {
        const uint8_t* after = t;
        for (int i = 0; i < count; ++i) after = depth < MAX_GROUP_DEPTH ? run(t, depth + 1) : skipGroup(t);
        t = after;
        continue;
      }
      bool known = type == UNPACK_BYTE || type == UNPACK_BYTE_ALT || type == UNPACK_WORD || type == UNPACK_LONG ||
                   type == UNPACK_WORD_BE || type == UNPACK_LONG_BE;
      if (!known) continue;
      for (int i = 0; i < count; ++i) field(type);
    }
    return t;
  }

  static const uint8_t* skipGroup(const uint8_t* t) {
    int open = 1;
    while (*t != UNPACK_END && open > 0) {
      if (*t == UNPACK_GROUP_BEGIN) ++open;
      if (*t == UNPACK_GROUP_END) --open;
      ++t;
    }
    return t;
  }
};

}  // namespace

size_t wordUnpackRecord(const uint8_t* tmpl, const uint8_t* src, size_t srcSize, uint8_t* dst, size_t dstSize) {
  Unpacker u{src, srcSize, dst, dstSize};
  u.run(tmpl, 0);
  return u.written;
}
