// Writing a PC result that replaces a file already there. The new result
// (with any companion files its writer makes, and its resource fork) is
// written into a fresh directory beside the old one and moved over it only
// once complete, so a failure or a Stop leaves the old file as it was.
#pragma once
#include <functional>
#include <string>

#include "framework/common/result.h"

// write(path) makes the result at path and answers 0 or a failure. When
// nothing stands at resultPath it is called with resultPath itself. A
// directory that takes no new file, or a result that will not move over
// the old one, fails as the host's refusal says (logged with the path).
ResultCode cnvWriteReplacing(const std::string& resultPath, const std::function<ResultCode(const char*)>& write);
