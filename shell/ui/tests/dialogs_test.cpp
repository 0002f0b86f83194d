// The preference dialogs: Destination Formats, File Naming & Controls,
// Graphics.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/user/user.h"
#include "shell/core/shell_state.h"
#include "shell/core/state_bits.h"
#include "shell/formats/format_ids.h"
#include "shell/formats/format_table.h"
#include "shell/ui/ids.h"
#include "shell/ui/naming_dlg.h"
#include "shell/ui/tests/kvw_fixture.h"

using namespace usr;
namespace fs = std::filesystem;

namespace {

// Drives the three preference dialogs by menus, keys and control messages, then checks what
// reaches the shell state, the format groups' preferred slots and the INI file. The helpers look
// controls up in whichever window is active at the call, so a test opens its dialog first and
// stops using them once it closes. Files and settings that a run depends on are put in place
// before start(). Return commits a dialog and Escape drops it, except for one graphics key that is
// written on the click. The table test near the end calls the click rule directly, with no dialog.
class DialogsTest : public KvwTest {
 protected:
  // The default right path is D:, so the destination opens on the IBM PC family. A test that needs
  // another one writes its own INI before start(), which replaces this one.
  void SetUp() override {
    KvwTest::SetUp();
    // The dBase converter is installed; the delimited-text ones are not.
    fs::copy_file(std::string(KV_BIN_DIR) + "/xdbf.so", progDir() + "/xdbf.so");
    writeIni("[Left Path]\r\nDepth=2\r\nlevel2=C:\r\n[Right Path]\r\nDepth=2\r\nlevel2=D:\r\n");
  }
  Wnd control(int id) const { return getDlgItem(active(), id); }
  // Reads the list back entry by entry, in list order. CB_GETLBTEXT is given no buffer size, so an
  // entry's text with its ending null has to fit in 128 bytes.
  std::vector<std::string> choices(int id) const {
    std::vector<std::string> out;
    Wnd combo = control(id);
    int n = static_cast<int>(sendMessage(combo, CB_GETCOUNT));
    for (int i = 0; i < n; ++i) {
      char buf[128] = {};
      sendMessage(combo, CB_GETLBTEXT, static_cast<WParam>(i), reinterpret_cast<LParam>(buf));
      out.emplace_back(buf);
    }
    return out;
  }
  // "(none)" means that the list has no selection at all; it differs from "None", which is an
  // entry the lists really offer.
  std::string chosen(int id) const {
    Wnd combo = control(id);
    LResult i = sendMessage(combo, CB_GETCURSEL);
    if (i < 0) return "(none)";
    char buf[128] = {};
    sendMessage(combo, CB_GETLBTEXT, static_cast<WParam>(i), reinterpret_cast<LParam>(buf));
    return buf;
  }
  // Chooses an entry of a drop-down list as the user does: its index, then
  // the notification.
  void choose(int id, const std::string& name) {
    std::vector<std::string> all = choices(id);
    auto it = std::find(all.begin(), all.end(), name);
    // A fatal assertion leaves only this helper, not the test that called it: the test goes on
    // with the old selection.
    ASSERT_NE(it, all.end()) << name;
    // CB_SETCURSEL does not notify the parent by itself, so the dialog would never learn of the
    // new choice without the WM_COMMAND that follows.
    sendMessage(control(id), CB_SETCURSEL, static_cast<WParam>(it - all.begin()));
    sendMessage(active(), WM_COMMAND, static_cast<WParam>(id), makeLParam(control(id), CBN_SELCHANGE));
    settle();
  }
  bool has(const std::vector<std::string>& v, const std::string& s) const {
    return std::find(v.begin(), v.end(), s) != v.end();
  }
  unsigned checked(int id) const { return isDlgButtonChecked(active(), id); }
  bool enabled(int id) const { return isWindowEnabled(control(id)); }
  void click(int id) {
    headless::clickWindow(control(id), 1, 0);
    settle();
  }
};

// With only the dBase library in place, the database list must offer DBase III and leave out CSV,
// while As Is (Binary) needs no library and shows in every list.
TEST_F(DialogsTest, DestinationFormatsOffersWhatIsInstalled) {
  start();
  menu('P', 'D');
  ASSERT_EQ(activeCaption(), "Destination Formats");
  EXPECT_EQ(choices(IDC_PREF_GROUP), (std::vector<std::string>{"IBM PC Files", "Macintosh Files"}));
  EXPECT_EQ(chosen(IDC_PREF_GROUP), "IBM PC Files");
  std::vector<std::string> db = choices(IDC_PREF_DB);
  EXPECT_EQ(db.front(), "None");
  EXPECT_TRUE(has(db, "DBase III"));
  EXPECT_TRUE(has(db, "As Is (Binary)"));
  EXPECT_FALSE(has(db, "Comma Values (CSV)"));
  // As Is (Binary) in every kind's list; nothing preferred yet.
  for (int id : {IDC_PREF_WP, IDC_PREF_SS, IDC_PREF_DB, IDC_PREF_GR}) {
    EXPECT_TRUE(has(choices(id), "As Is (Binary)")) << id;
    EXPECT_EQ(chosen(id), "None") << id;
  }
  EXPECT_EQ(choices(IDC_PREF_AS_IS), (std::vector<std::string>{"As Is (Binary)", "Text"}));
  EXPECT_EQ(chosen(IDC_PREF_AS_IS), "As Is (Binary)");
  EXPECT_EQ(getFocus(), control(IDOK));
  press(VK_ESCAPE);
}

TEST_F(DialogsTest, CopyAsIsTextRelabelsTheRadioAtOnce) {
  start();
  menu('P', 'D');
  choose(IDC_PREF_AS_IS, "Text");
  press(VK_RETURN);
  EXPECT_EQ(active(), main());
  // Compared as a whole, not by mask: choosing Text sets which As Is copy is made, but must not
  // turn the As Is mode on.
  EXPECT_EQ(shellState().copyMode, COPY_AS_IS_TEXT);
  EXPECT_EQ(itemText(IDC_MODE_AS_IS), "Copy &As Is (Text)");
  // The mode itself is kept while the choice changes.
  press('A', MOD_ALT);
  menu('P', 'D');
  choose(IDC_PREF_AS_IS, "As Is (Binary)");
  press(VK_RETURN);
  // Alt+A has added the mode bit, and changing back to Binary must replace only the text or binary
  // part beside it.
  EXPECT_EQ(shellState().copyMode, COPY_MODE_AS_IS | COPY_AS_IS_BINARY);
  EXPECT_EQ(itemText(IDC_MODE_AS_IS), "Copy &As Is (Binary)");
}

TEST_F(DialogsTest, ChoicesStayInTheirGroupWhenTheGroupSwitches) {
  start();
  menu('P', 'D');
  choose(IDC_PREF_DB, "DBase III");
  choose(IDC_PREF_GROUP, "Macintosh Files");
  // The same control now shows the Macintosh group's slot, still unset; the PC choice waits in its
  // own group until the switch back.
  EXPECT_EQ(chosen(IDC_PREF_DB), "None");
  EXPECT_FALSE(has(choices(IDC_PREF_DB), "DBase III"));  // not a Macintosh result
  choose(IDC_PREF_DB, "DBase (DBF)");
  choose(IDC_PREF_GROUP, "IBM PC Files");
  EXPECT_EQ(chosen(IDC_PREF_DB), "DBase III");
  press(VK_RETURN);
  int db = fmtKindSlot(FMT_KIND_DB);
  // A fatal check, since the next line reads through the pointer and an unset slot is null.
  ASSERT_NE(fmtPcGroup()->preferred[db], nullptr);
  EXPECT_STREQ(fmtPcGroup()->preferred[db]->name, "DBase III");
  ASSERT_NE(fmtMacGroup()->preferred[db], nullptr);
  EXPECT_STREQ(fmtMacGroup()->preferred[db]->name, "DBase (DBF)");
  // Written with the preferences, and read again at the next start.
  menu('F', 'X');
  // Read after leaving by the menu. The format is kept both as an id and as a name.
  EXPECT_EQ(iniValue("PC Preferred Formats", "DB Format ID"), "252");
  EXPECT_EQ(iniValue("PC Preferred Formats", "DB Program"), "DBase III");
  stop();
  start();
  ASSERT_NE(fmtPcGroup()->preferred[db], nullptr);
  EXPECT_STREQ(fmtPcGroup()->preferred[db]->name, "DBase III");
}

// Every choice each kind's list offers, for both families, is what the
// dialog shows and the slot holds after KV.INI and a new start: each
// format by its own id, though two kinds share a format's name.
TEST_F(DialogsTest, EveryChoiceOfEveryKindAndFamilyComesBackAfterARestart) {
  // Every converter library present, so that every format is offered.
  for (const char* m :
       {"amp3w",    "clw1w",   "mwr2w",    "mwp1w",   "wksm3w",  "mmt4w",    "mwd4w",   "dwd5w",    "wfw2w",  "wfw6w",
        "wpm2w",    "wpm3w",   "wpf5w",    "wpf6w",   "wst6w",   "wksw2w",   "wksw3w",  "richw",    "rftdw",  "plainw",
        "pict2wmf", "wpg2wmf", "wpg22wmf", "bmp2wmf", "pcx2wmf", "wmf2pict", "wmf2wpg", "wmf2wpg2", "exl5",   "exl4",
        "wkswd3",   "wkspdb",  "dlmdb",    "wksmd3",  "lotwk",   "lotw3",    "qpro",    "wksms",    "wksws3", "dlmss"})
    writeWholeFile(progDir() + "/" + m + ".so", "module");
  // The order matters: index k also picks the slot in preferred[] and the kind FMT_KIND_WP + k, so
  // these controls must stay in the order of the kinds.
  const int kinds[] = {IDC_PREF_WP, IDC_PREF_SS, IDC_PREF_DB, IDC_PREF_GR};
  const char* families[] = {"IBM PC Files", "Macintosh Files"};
  start();
  // The choices of each family and kind.
  std::vector<std::string> offered[2][4];
  menu('P', 'D');
  for (int f = 0; f < 2; ++f) {
    // The family comes first, because the four lists are filled for the family that is chosen.
    choose(IDC_PREF_GROUP, families[f]);
    for (int k = 0; k < 4; ++k) offered[f][k] = choices(kinds[k]);
  }
  press(VK_ESCAPE);
  // Shows that the stub libraries count as installed: without them, CSV was not offered. Otherwise
  // the rounds below could pass on nearly empty lists.
  EXPECT_TRUE(has(offered[0][fmtKindSlot(FMT_KIND_DB)], "Comma Values (CSV)"));
  EXPECT_TRUE(has(offered[1][fmtKindSlot(FMT_KIND_DB)], "Tab Text"));
  size_t rounds = 0;
  // The longest list sets the number of rounds, so each entry of every list is picked at least
  // once.
  for (const auto& family : offered)
    for (const auto& kind : family) rounds = std::max(rounds, kind.size());
  for (size_t round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Shorter lists start again: with 3 entries, round 4 picks entry 1 (4 % 3). An empty list
    // would make the remainder undefined, so each list needs at least one entry.
    auto pick = [&](int f, int k) { return offered[f][k][round % offered[f][k].size()]; };
    menu('P', 'D');
    for (int f = 0; f < 2; ++f) {
      choose(IDC_PREF_GROUP, families[f]);
      for (int k = 0; k < 4; ++k) choose(kinds[k], pick(f, k));
    }
    // One Return commits all eight choices, both families at once; leaving by the menu and
    // starting again then makes the INI file their only source.
    press(VK_RETURN);
    menu('F', 'X');
    stop();
    start();
    menu('P', 'D');
    for (int f = 0; f < 2; ++f) {
      choose(IDC_PREF_GROUP, families[f]);
      FormatGroup* group = f == 0 ? fmtPcGroup() : fmtMacGroup();
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(chosen(kinds[k]), pick(f, k)) << families[f] << " " << kinds[k];
        const FormatEntry* e = group->preferred[k];
        // "None" is held as a null slot, so there is no entry to look at.
        if (pick(f, k) == "None") {
          EXPECT_EQ(e, nullptr);
          continue;
        }
        ASSERT_NE(e, nullptr) << families[f] << " " << pick(f, k);
        // The name alone would not show a format restored from the wrong kind, as two kinds can
        // share a name. As Is is let through because it is offered under every kind.
        EXPECT_TRUE(e->kind == FMT_KIND_WP + k || e->id == FMT_ID_AS_IS) << e->name << " " << e->kind;
      }
    }
    press(VK_ESCAPE);
  }
}

// F1 in a dialog opens the help at that dialog's topic; in a box, at the
// error messages. Escape leaves the help, and the dialog is as it was.
TEST_F(DialogsTest, F1OpensTheDialogsOwnHelpTopic) {
  start();
  struct Case {
    char bar, item;
    const char* caption;
    const char* topicText;  // the topic's first words
  };
  const Case cases[] = {
      {'P', 'D', "Destination Formats", "Destination Formats chooses, for PC results"},
      {'P', 'F', "File Naming & Controls", "\"Prompt me to assign file names\" asks"},
      {'P', 'G', "Graphics", "Whether converted documents keep the pictures"},
      {'L', 'V', "Kalvex Log", "Kalvex writes what it did into the file KV.LOG"},
      {'H', 'A', "About Kalvex", "The main window shows two panes side by side."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    menu(c.bar, c.item);
    ASSERT_EQ(activeCaption(), c.caption);
    // Kept to prove that Escape returns to this very window, not to a dialog opened anew.
    Wnd dlg = active();
    press(VK_F1);
    EXPECT_EQ(activeCaption(), "Help - KVHELP.HLP");
    // The help window's caption is the same for every topic, so only the text on the screen tells
    // which one opened.
    EXPECT_TRUE(screenHas(c.topicText)) << headless::screenText();
    press(VK_ESCAPE);
    EXPECT_EQ(active(), dlg);
    press(VK_ESCAPE);
    EXPECT_EQ(active(), main());
  }
  // The destination's word-processing choice says why it holds As Is only.
  menu('P', 'D');
  press(VK_F1);
  EXPECT_TRUE(screenHas("Word-processing documents can only be copied As Is")) << headless::screenText();
  press(VK_ESCAPE);
  press(VK_ESCAPE);
  // A box over the main window.
  menu('F', 'D');  // Delete with nothing selected
  ASSERT_EQ(activeCaption(), "Cannot Delete Files");
  press(VK_F1);
  EXPECT_EQ(activeCaption(), "Help - KVHELP.HLP");
  EXPECT_TRUE(screenHas("\"Select files to delete from the Source.\"")) << headless::screenText();
  press(VK_ESCAPE);
  EXPECT_EQ(activeCaption(), "Cannot Delete Files");
  press(VK_RETURN);
}

// Changes are made in both families before Escape, so the group no longer on display has to be
// restored too.
TEST_F(DialogsTest, CancelRestoresBothGroupsAndTheCopyChoice) {
  start();
  int db = fmtKindSlot(FMT_KIND_DB);
  menu('P', 'D');
  choose(IDC_PREF_DB, "DBase III");
  choose(IDC_PREF_AS_IS, "Text");
  choose(IDC_PREF_GROUP, "Macintosh Files");
  choose(IDC_PREF_DB, "FoxBase");
  press(VK_ESCAPE);
  EXPECT_EQ(active(), main());
  EXPECT_EQ(fmtPcGroup()->preferred[db], nullptr);
  EXPECT_EQ(fmtMacGroup()->preferred[db], nullptr);
  EXPECT_EQ(shellState().copyMode, COPY_AS_IS_BINARY);
  EXPECT_EQ(itemText(IDC_MODE_AS_IS), "Copy &As Is (Binary)");
  // "None" clears a slot.
  menu('P', 'D');
  choose(IDC_PREF_DB, "DBase III");
  // The slot is filled first, so that the null after Return comes from choosing "None".
  choose(IDC_PREF_DB, "None");
  press(VK_RETURN);
  EXPECT_EQ(fmtPcGroup()->preferred[db], nullptr);
}

TEST_F(DialogsTest, DestinationFormatsOpensOnTheDestinationsFamily) {
  floppyImage("a.img");
  writeIni("[Left Path]\r\nDepth=2\r\nlevel2=C:\r\n[Right Path]\r\nDepth=2\r\nlevel2=A:\r\n");
  start();
  // Checks the state before the dialog: the A: path has to select the Macintosh group for the
  // dialog to open on it.
  ASSERT_EQ(shellState().destGroup, fmtMacGroup());
  menu('P', 'D');
  EXPECT_EQ(chosen(IDC_PREF_GROUP), "Macintosh Files");
  EXPECT_TRUE(has(choices(IDC_PREF_DB), "DBase (DBF)"));
  press(VK_ESCAPE);
}

TEST_F(DialogsTest, FileNamingShowsAndChangesTheControls) {
  start();
  menu('P', 'F');
  ASSERT_EQ(activeCaption(), "File Naming & Controls");
  // The defaults: prompt, notify, stop on errors.
  EXPECT_EQ(checked(IDC_FC_PROMPT), BST_CHECKED);
  EXPECT_EQ(checked(IDC_FC_DEFAULT_NAMES), BST_UNCHECKED);
  EXPECT_EQ(checked(IDC_FC_NOTIFY), BST_CHECKED);
  // The controls unlock in a chain: default names enable Resolve, and Resolve enables Overwrite.
  EXPECT_FALSE(enabled(IDC_FC_RESOLVE));
  EXPECT_FALSE(enabled(IDC_FC_OVERWRITE));
  EXPECT_EQ(checked(IDC_FC_STOP), BST_CHECKED);
  click(IDC_FC_DEFAULT_NAMES);
  EXPECT_EQ(checked(IDC_FC_DEFAULT_NAMES), BST_CHECKED);
  EXPECT_TRUE(enabled(IDC_FC_RESOLVE));
  EXPECT_FALSE(enabled(IDC_FC_OVERWRITE));
  click(IDC_FC_RESOLVE);
  EXPECT_EQ(checked(IDC_FC_RESOLVE), BST_CHECKED);
  EXPECT_EQ(checked(IDC_FC_NOTIFY), BST_UNCHECKED);
  EXPECT_TRUE(enabled(IDC_FC_OVERWRITE));
  click(IDC_FC_OVERWRITE);
  EXPECT_EQ(checked(IDC_FC_OVERWRITE), BST_CHECKED);
  click(IDC_FC_SKIP);
  EXPECT_EQ(checked(IDC_FC_STOP), BST_UNCHECKED);
  // Nothing changes until OK.
  EXPECT_EQ(shellState().fileControl, FILECTL_DEFAULT);
  press(VK_RETURN);
  // From prompt, notify, stop and graphics, the clicks removed the first three and added
  // overwrite. The graphics bit has no control here and must pass through untouched.
  EXPECT_EQ(shellState().fileControl, FILECTL_OK_OVERWRITE | FILECTL_EMBEDDED_GRAPHICS);
  menu('P', 'F');
  click(IDC_FC_PROMPT);
  press(VK_ESCAPE);
  EXPECT_EQ(shellState().fileControl, FILECTL_OK_OVERWRITE | FILECTL_EMBEDDED_GRAPHICS);
}

// One row of the table: the flags before, the control clicked, and the exact flags expected after.
struct Click {
  uint16_t before;
  int id;
  uint16_t after;
};

class FileNamingClickTest : public ::testing::TestWithParam<Click> {};

TEST_P(FileNamingClickTest, ChangesTheWorkingCopy) {
  EXPECT_EQ(filectlClick(GetParam().before, GetParam().id), GetParam().after);
}

constexpr uint16_t P = FILECTL_PROMPT_NAME, N = FILECTL_NOTIFY_CONFLICT, O = FILECTL_OK_OVERWRITE,
                   S = FILECTL_STOP_ON_ERRORS, G = FILECTL_EMBEDDED_GRAPHICS;

// Overwrite is a toggle, hence its two rows, while the others set or clear. Turning prompting off
// also resets the conflict choice: P | O | S becomes N | S. Clicking default names when prompting
// is already off leaves O alone. Rows with G check that unrelated bits survive.
INSTANTIATE_TEST_SUITE_P(
    Table, FileNamingClickTest,
    ::testing::Values(Click{O | G, IDC_FC_PROMPT, P | N | G},      // prompting on: notify, no overwrite
                      Click{P | N | S, IDC_FC_PROMPT, P | N | S},  // already on: nothing
                      Click{P | O | S, IDC_FC_DEFAULT_NAMES, N | S},
                      Click{O, IDC_FC_DEFAULT_NAMES, O},  // already off: nothing
                      Click{0, IDC_FC_NOTIFY, N}, Click{N | O, IDC_FC_RESOLVE, O}, Click{O, IDC_FC_OVERWRITE, 0},
                      Click{0, IDC_FC_OVERWRITE, O}, Click{0, IDC_FC_STOP, S}, Click{S | G, IDC_FC_SKIP, G}));

TEST_F(DialogsTest, GraphicsWritesTheSessionKeyAtOnce) {
  start();
  // Must be "On" to begin with, or the later "Off" would not prove that the click wrote it.
  ASSERT_EQ(iniValue("Graphics Options", "Session"), "On");
  menu('P', 'G');
  ASSERT_EQ(activeCaption(), "Graphics");
  EXPECT_EQ(checked(IDC_GR_INCLUDE), BST_CHECKED);
  click(IDC_GR_SKIP);
  EXPECT_EQ(checked(IDC_GR_SKIP), BST_CHECKED);
  EXPECT_EQ(checked(IDC_GR_INCLUDE), BST_UNCHECKED);
  EXPECT_EQ(iniValue("Graphics Options", "Session"), "Off");
  // Cancel keeps the choice out of the run, not out of the file.
  press(VK_ESCAPE);
  EXPECT_TRUE(shellState().fileControl & FILECTL_EMBEDDED_GRAPHICS);
  EXPECT_EQ(iniValue("Graphics Options", "Session"), "Off");
  menu('P', 'G');
  click(IDC_GR_SKIP);
  // Only Return carries the choice into fileControl; the Status key, apart from Session, is
  // checked after the program is left.
  press(VK_RETURN);
  EXPECT_FALSE(shellState().fileControl & FILECTL_EMBEDDED_GRAPHICS);
  menu('F', 'X');
  EXPECT_EQ(iniValue("Graphics Options", "Status"), "Off");
}

}  // namespace
