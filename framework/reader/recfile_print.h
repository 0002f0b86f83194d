// Intermediate records for people: one line per record with its code's name
// and its payload's fields, or the document's text alone.
#pragma once
#include <string>

#include "framework/reader/recfile_parse.h"

// One record as one line, without indentation or line end.
std::string recDescribe(const RecFileRecord& record);
// Every record, a line each, indented two spaces per open group; a damaged
// file ends with a line saying where and why.
std::string recFilePrint(const RecFile& file);
// The text in UTF-8, one paragraph a line: the main text first, then each
// header, footer and note after a line holding only its kind in brackets
// ("[header]", "[footer]", "[footnote]", "[endnote]"). A tab stays a tab, a
// line break shows as a space, other control characters are left out.
std::string recFileText(const RecFile& file);
