// The result of the current file as the destination sees it: its name,
// built by the naming rules with the conflict counter, and the files beside
// it that its writer makes with it (a WK3 sheet's .FM3), which are part of
// the result: a name is taken when any of them is, and replacing the result
// replaces them too.
#pragma once
#include <string>
#include <vector>

class PaneItem;

// resultName := the name the naming rules build from the current file's
// (however long) for the destination pane, with the counter.
void cnvMakeResultName(int counter);
// The names of the files the result's writer makes beside resultName.
std::vector<std::string> cnvResultCompanions();
// The destination pane's item that holds resultName or a companion's name,
// or null when every name of the result is free.
PaneItem* cnvResultTaken();
