// Pane and disk errors: numbers n whose text is string 11000 + n. The
// engine reports them here; the program's windows plug in the boxes that
// show them. Nothing is reported while start-up restores the panes.
#pragma once
#include <functional>

enum PaneErrorBox {
  PANE_BOX_ERROR,     // captioned by string 16000 + n
  PANE_BOX_MAC_DISK,  // captioned "Mac Disk Error"
  PANE_BOX_DISK,      // captioned "Disk Error"
};

using PaneErrorSink = std::function<void(PaneErrorBox box, int n)>;
// Replaces the sink (an empty one drops the reports).
void paneSetErrorSink(PaneErrorSink sink);

void msgMacDiskError(int n);
void msgDiskError(int n);
// The captioned box (owner: the main window).
void msgPaneError(int n);
