// Writing a PC result whole or not at all. The new result (with any
// companion files its writer makes, and its resource fork) is written into
// a fresh directory of its own beside where it goes, ~KVnnnn.TMP, and moved
// into place only once complete, over an old file of the name when there is
// one: a failure, a Stop or a kill leaves the directory as it was. A staging
// directory that a killed run left is removed by the next run that meets it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "framework/common/result.h"

// write(path) makes the result at path and answers 0 or a failure. A
// directory that takes no new file, a RESOURCE.FRK that is not a directory
// of its own, or a result that will not move into place fails as the
// host's refusal says (logged with the path). companions are the names of
// the files the writer makes beside the result: each that stands in the
// directory when the write begins is replaced, as the result is; any other
// file the writer made lands only on a free name.
ResultCode cnvWriteReplacing(const std::string& resultPath, const std::function<ResultCode(const char*)>& write,
                             const std::vector<std::string>& companions = {});
