// Writing a whole compound file (512-byte sectors) from an element tree.
// Engine-internal.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/storage/node.h"

namespace kvstg {

// Supplies count bytes of a stream's content from offset.
using FetchBytes = std::function<Status(const Node& stream, uint64_t offset, uint8_t* buf, size_t count)>;

// Largest stream the engine keeps or writes.
inline constexpr uint64_t MAX_STREAM_SIZE = 0x7FFFFFFF;

// Writes the file to fd from its start: the allocation tables first, then
// the directory, the mini table, the mini stream, and the large streams.
Status writeImage(int fd, const Node& root, const FetchBytes& fetch);

}  // namespace kvstg
