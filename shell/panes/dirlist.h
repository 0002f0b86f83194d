// Reading a pane's current level into its children: a PC directory through
// DOS's file search, a Macintosh folder through the disk kit; and the detail
// line of a file.
#pragma once
#include <string>

#include "shell/panes/panes.h"

// The directory beside a Macintosh file's data fork that holds its resource
// fork; never listed.
inline constexpr const char* RESOURCE_FORK_DIR = "RESOURCE.FRK";

void paneScan(PaneLocation* pane);
void paneScanPcDirectory(PaneLocation* pane);
void paneScanMacDirectory(PaneLocation* pane);

// "1234 bytes 3/7/1994 9:05:02 PM": size, date and time of a PC or
// Macintosh file.
std::string itemDetailText(const FileItem* item);
