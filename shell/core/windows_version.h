// The running Windows as the shell tells its releases apart: by the minor
// version, the high byte of the version word (0 for 3.0, 10 for 3.10).
#pragma once

// Windows 3.0: no auto launch.
bool winIs30();
// Windows 3.10 exactly: OLE 2 is usable, and lists can stop redrawing.
bool winIs310();
