// Element paths as text, as the tools show and take them: names joined by '/', UTF-8,
// with control characters, '/' and '\' written as \xNN.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace kvstg {

std::string escapeName(std::u16string_view name);
std::u16string unescapeName(std::string_view text);
// "/a/b" or "a/b" -> {"a", "b"}; empty components are dropped.
std::vector<std::u16string> splitPath(std::string_view path);

}  // namespace kvstg
