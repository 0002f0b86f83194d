// An empty HFS volume for a 1.44 MB floppy, as the formatter writes it.
#pragma once
#include <cstdint>
#include <vector>

namespace hfs {

// False when the label is not a volume name (at most 27 characters, no
// colon). An empty label gives a volume without a name.
bool buildEmptyVolume(const char* label, uint32_t now, std::vector<uint8_t>* image);

}  // namespace hfs
