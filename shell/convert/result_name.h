// The result of the current file as the destination sees it: its name,
// built by the naming rules with the conflict counter.
#pragma once

// resultName := the name the naming rules build from the current file's
// (however long) for the destination pane, with the counter.
void cnvMakeResultName(int counter);
