// The buffered byte source and sink of a Lotus-family converter: every byte
// of a sheet passes through one of them, so a file is read and written a
// buffer at a time. Each lives in its converter's context (zeroed with it),
// with the buffer size that library uses.
#pragma once
#include <cstdint>

#include "framework/sheet/common.h"

// Refills the buffer from the file's position: the bytes read; at the end
// of the file, or when the read fails, the FileObject's error is thrown.
uint16_t lotInputRefill(SizedHandle file, uint8_t* bytes, uint16_t capacity);
// Refills from a file offset without throwing: the bytes read, 0 for none.
uint16_t lotInputRefillAt(SizedHandle file, uint32_t offset, uint8_t* bytes, uint16_t capacity);
// Moves the file to an offset; its error is thrown.
void lotInputSeek(SizedHandle file, uint32_t offset);
// Writes n bytes; the FileObject's error is thrown, so a full disk ends the
// command at the write that failed.
void lotOutputWrite(SizedHandle file, const uint8_t* bytes, uint16_t n);

#pragma pack(push, 2)

template <uint16_t Capacity>
struct LotusInput {
  uint32_t delivered;  // bytes handed out from the start: the offset of the next
  uint16_t position;   // the next byte in the buffer
  uint16_t fill;       // valid bytes in the buffer
  uint8_t bytes[Capacity];

  int next(SizedHandle file) {
    if (position >= fill) {
      fill = lotInputRefill(file, bytes, Capacity);
      position = 0;
    }
    ++delivered;
    return bytes[position++];
  }

  // The word that starts at the next byte, not taken; false when fewer than
  // two bytes are left in the file. Refills from the next byte's offset
  // when the buffer is nearly used up; never throws.
  bool peekWord(SizedHandle file, uint16_t* word) {
    if (fill - position <= 2) {
      fill = lotInputRefillAt(file, delivered, bytes, Capacity);
      position = 0;
    }
    if (fill - position < 2) return false;
    *word = static_cast<uint16_t>(bytes[position] | bytes[position + 1] << 8);
    return true;
  }

  // Reads on from a file offset.
  void seek(SizedHandle file, uint32_t offset) {
    lotInputSeek(file, offset);
    delivered = offset;
    position = fill = 0;
  }
};

template <uint16_t Capacity>
struct LotusOutput {
  uint32_t written;  // bytes accepted from the start
  uint16_t fill;
  uint8_t bytes[Capacity];

  void put(SizedHandle file, uint8_t byte) {
    if (fill >= Capacity) flush(file);
    bytes[fill++] = byte;
    ++written;
  }
  void flush(SizedHandle file) {
    uint16_t n = fill;
    fill = 0;
    if (n) lotOutputWrite(file, bytes, n);
  }
};

#pragma pack(pop)

// The byte reader of a converter whose context holds its file and a
// LotusInput named input: the source's next byte.
template <class Context>
int lotReadContextByte(void* context) {
  auto* c = static_cast<Context*>(context);
  return c->input.next(c->file);
}
