#include "shell/identify.h"

#include "framework/common/fileobj.h"

namespace {

template <typename Test>
void markGroup(FormatGroup* group, Test&& test) {
  fmtClearMarks(group);
  if (!group) return;
  for (FormatEntry* e : *group) {
    int r = test(e->id);
    if (r == ID_POSSIBLE) {
      e->flags |= FMT_FLAG_POSSIBLE;
    } else if (r == ID_CERTAIN) {
      fmtClearMarks(group);
      e->flags |= FMT_FLAG_CERTAIN;
      return;
    }
  }
}

}  // namespace

int idIsCompoundFile(const IdHead& h) {
  static constexpr uint8_t SIGNATURE[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  if (h.count <= 8) return 0;
  for (int i = 0; i < 8; ++i)
    if (h.bytes[i] != SIGNATURE[i]) return 0;
  return 2;
}

void idMarkByBytes(FormatGroup* group, const IdHead& head, uint16_t copyMode) {
  markGroup(group, [&](FormatId id) { return idTestBytes(id, head, copyMode); });
}

void idMarkByStreams(FormatGroup* group, IdStreamSource& streams) {
  markGroup(group, [&](FormatId id) { return idTestStreams(id, streams); });
}

FormatEntry* idCertainEntry(const FormatGroup* group) {
  if (!group) return nullptr;
  for (FormatEntry* e : *group)
    if (e->flags & FMT_FLAG_CERTAIN) return e;
  return nullptr;
}

int32_t idReadHead(SizedHandle file, IdHead* head) {
  *head = IdHead{};
  int32_t n = fileReadLong(file, head->bytes, ID_HEAD_SIZE);
  if (n < 0) return n;
  if (n > ID_HEAD_SIZE) n = ID_HEAD_SIZE;
  head->count = static_cast<int16_t>(n);
  return n;
}

void fmtIdentifyHead(FormatGroup* group, const IdHead& head, uint16_t copyMode) {
  idMarkByBytes(group, head, copyMode);
}

int fmtIdentifyFile(FormatGroup* group, const char* path, uint16_t copyMode) {
  fmtClearMarks(group);
  OwnedFile file(fileFromPath(path));
  if (!file || fileOpen(file.get(), FILE_OPEN_READ) != 0) return -1;
  IdHead head;
  if (idReadHead(file.get(), &head) <= 0) return -1;
  file.reset();
  idMarkByBytes(group, head, copyMode);
  return 1;
}
