// What KV.LOG says, for a test to compare: the lines after its title and
// version, without their time stamps; a continuation line begins with two
// blanks in place of its two tabs.
#pragma once
#include <string>
#include <vector>

std::vector<std::string> logEventLines(const std::string& logText);
