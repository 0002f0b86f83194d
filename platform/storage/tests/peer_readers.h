// What the independent readers of compound files make of a file, as a Tree:
// olefile (Python), gsf (libgsf) and the npm cfb package. A test skips a
// peer that is missing.
#pragma once
#include <string>

#include "storage_fixture.h"

bool havePython();
bool haveGsf();
bool haveCfb();

// Every storage and stream olefile finds, with the bytes it reads, taken
// out into the folder scratch (made afresh); false when it refuses the file.
bool olefileTree(const std::string& file, const std::string& scratch, Tree* tree);
// The same through the npm cfb package.
bool cfbTree(const std::string& file, const std::string& scratch, Tree* tree);
// gsf's listing and the bytes gsf cat gives; false when a run fails or a
// stream's bytes differ from its listed size.
bool gsfTree(const std::string& file, Tree* tree);
// gsf lists an empty storage as an empty stream.
Tree asGsfListsIt(Tree t);
bool isEmptyStorage(const Tree& t, const std::string& storage);
