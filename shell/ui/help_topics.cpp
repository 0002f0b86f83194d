/*
 * Opens the help file at the heading that belongs to the window F1 was pressed in. The window is
 * known by its caption alone: the caption is read, looked up in a fixed table, and the heading
 * found is handed to winHelp as a keyword. A dialog whose caption changes therefore needs its row
 * changed too.
 */
#include "shell/ui/help_topics.h"

#include <cstring>
#include <string>

#include "platform/user/user.h"
#include "shell/core/shell_state.h"
#include "shell/ui/resources.h"

using namespace usr;

namespace {

// Each dialog by its caption, and the heading of its topic.
struct DialogTopic {
  const char* caption;
  const char* topic;
};
constexpr DialogTopic DIALOG_TOPICS[] = {
    {"Set Formats", "Set Formats"},
    {"Destination Formats", "Destination Formats"},
    {"File Naming & Controls", "File Naming & Controls"},
    {"Graphics", "Graphics"},
    {"New File Name", "New File Name"},
    {"File Already Exists", "File Already Exists"},
    {"Conversion In Progress", "Conversion In Progress"},
    {"Kalvex Log", "The log"},
    {"Confirm Deletion", "Deleting files and making directories"},
    {"Create Subdirectory", "Deleting files and making directories"},
    {"Format Mac Disk", "Macintosh disks"},
    {"Reading Macintosh Disk", "Macintosh disks"},
    {"Cannot Find Program", "Auto Launch"},
    {"About Kalvex", "The main window"},
};
constexpr const char* BOX_TOPIC = "Error messages";

}  // namespace

const char* uiHelpTopicOf(const char* caption) {
  // The match is exact and case-sensitive; a null caption matches no row and ends in null.
  for (const DialogTopic& t : DIALOG_TOPICS)
    if (caption && std::strcmp(caption, t.caption) == 0) return t.topic;
  return nullptr;
}

void uiDialogHelp(Wnd owner, Wnd pressedIn) {
  // Zero-filled, so it reads as an empty caption, which no row matches, if nothing is written to
  // it.
  char caption[64] = {};
  getWindowText(pressedIn, caption, sizeof caption);
  const char* topic = uiHelpTopicOf(caption);
  std::string path = shellState().programDir + HELP_FILE;
  winHelp(owner, path.c_str(), HELP_KEY, reinterpret_cast<uintptr_t>(topic ? topic : BOX_TOPIC));
}
