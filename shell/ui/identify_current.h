// Identification of the queue's current file, as its pane holds it.
#pragma once

// Identifies shellState().currentFile against the Source Formats group
// (a Macintosh compound file is staged to $$qx2 through the queue host's
// Reading Macintosh Disk window): 1 when the tests ran, -1 when the file
// cannot be opened or yields no bytes.
int queueIdentifyCurrent();
