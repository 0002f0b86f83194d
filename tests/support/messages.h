// A message sink for the tests of the sheet and database libraries: it
// keeps each length-prefixed message a library sends, as text.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The messages received so far (clear it before a run).
std::vector<std::string>& sinkMessages();
// The sink itself, to hand to a library with SS_CMD_SET_MESSAGE_SINK.
int16_t sinkCollect(const uint8_t* message);
