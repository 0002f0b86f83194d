#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/profile.h"
#include "shell/formats/format_table.h"
#include "shell/formats/settings_ini.h"
#include "shell/tests/scratch_dir.h"

namespace {

class SettingsIniTest : public ScratchDirTableTest {
 protected:
  IniSettings read() {
    IniSettings s;
    iniReadPreferences(INI_PATH, &s, fmtMacGroup(), fmtPcGroup());
    return s;
  }
  void write(const IniSettings& s) { iniWritePreferences(INI_PATH, s, fmtMacGroup(), fmtPcGroup()); }
  std::string value(const char* section, const char* key) {
    char buf[300];
    kern::getPrivateProfileString(section, key, "(missing)", buf, sizeof buf, INI_PATH);
    return buf;
  }
  static void setPath(IniPanePath* p, std::vector<std::string> names) {
    *p = IniPanePath{};
    p->depth = static_cast<uint16_t>(names.size());
    p->count = static_cast<uint16_t>(names.size() < INI_MAX_DEPTH ? names.size() : INI_MAX_DEPTH);
    for (size_t i = 0; i < p->count; ++i) std::strncpy(p->level[i], names[i].c_str(), INI_LEVEL_NAME_SIZE - 1);
  }
  static std::vector<std::string> savedNames(const IniPanePath& p) {
    std::vector<std::string> out;
    iniRestorePath(p, [&](const char* name) {
      out.push_back(name);
      return true;
    });
    return out;
  }
  static void clearSlots() {
    for (FormatGroup* g : {fmtMacGroup(), fmtPcGroup()})
      for (FormatEntry*& e : g->preferred) e = nullptr;
  }
};

TEST_F(SettingsIniTest, TheFileLivesInTheWindowsDirectory) { EXPECT_EQ(iniDefaultPath(), INI_PATH); }

TEST_F(SettingsIniTest, AMissingFileGivesTheDefaults) {
  IniSettings s = read();
  EXPECT_FALSE(s.prefs.prefsSaved);
  EXPECT_EQ(s.prefs.fileControl, 0x1B);
  EXPECT_TRUE(s.prefs.leftIsSource);
  EXPECT_FALSE(s.prefs.autoLaunchOn);
  EXPECT_EQ(s.left.depth, 0);
  EXPECT_EQ(s.left.count, 0);
  EXPECT_EQ(s.right.count, 0);
  for (FormatGroup* g : {fmtMacGroup(), fmtPcGroup()})
    for (FormatEntry* e : g->preferred) EXPECT_EQ(e, nullptr);
  EXPECT_EQ(value("Graphics Options", "Session"), "On");
}

TEST_F(SettingsIniTest, EveryPreferenceSurvivesExitAndStart) {
  struct Case {
    bool saved;
    uint16_t fileControl;
    bool leftIsSource;
    bool autoLaunch;
  };
  const Case cases[] = {
      {false, FILECTL_DEFAULT, true, false},
      {true, 0, false, true},
      {false, FILECTL_OK_OVERWRITE | FILECTL_EMBEDDED_GRAPHICS, true, true},
      {true, FILECTL_PROMPT_NAME | FILECTL_NOTIFY_CONFLICT, false, false},
      {false, FILECTL_STOP_ON_ERRORS, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileControl);
    clearSlots();
    IniSettings out;
    out.prefs = {c.saved, c.fileControl, c.leftIsSource, c.autoLaunch};
    fmtMacGroup()->preferred[0] = fmtFindById(fmtMacGroup(), FMT_ID_RTF);
    fmtMacGroup()->preferred[2] = fmtFindById(fmtMacGroup(), FMT_ID_FOXBASE);
    fmtPcGroup()->preferred[0] = fmtFindById(fmtPcGroup(), FMT_ID_WORDPERFECT_6);
    fmtPcGroup()->preferred[1] = fmtFindById(fmtPcGroup(), FMT_ID_CSV_SS);
    fmtPcGroup()->preferred[3] = fmtFindById(fmtPcGroup(), FMT_ID_WMF);
    setPath(&out.left, {"Drives", "C: SYSTEM", "WORK", "LETTERS"});
    setPath(&out.right, {"Drives", "A:"});
    write(out);

    clearSlots();
    IniSettings in = read();
    EXPECT_EQ(in.prefs.prefsSaved, c.saved);
    EXPECT_EQ(in.prefs.fileControl, c.fileControl);
    EXPECT_EQ(in.prefs.leftIsSource, c.leftIsSource);
    EXPECT_EQ(in.prefs.autoLaunchOn, c.autoLaunch);
    EXPECT_EQ(fmtMacGroup()->preferred[0], fmtFindById(fmtMacGroup(), FMT_ID_RTF));
    EXPECT_EQ(fmtMacGroup()->preferred[1], nullptr);
    EXPECT_EQ(fmtMacGroup()->preferred[2], fmtFindById(fmtMacGroup(), FMT_ID_FOXBASE));
    EXPECT_STREQ(fmtPcGroup()->preferred[0]->name, "WordPerfect 6.0");
    EXPECT_EQ(fmtPcGroup()->preferred[1]->id, FMT_ID_CSV_SS);
    EXPECT_EQ(fmtPcGroup()->preferred[1]->kind, FMT_KIND_SS);
    EXPECT_EQ(fmtPcGroup()->preferred[3]->id, FMT_ID_WMF);
    EXPECT_EQ(in.left.depth, 4);
    EXPECT_EQ(savedNames(in.left), (std::vector<std::string>{"C:", "WORK", "LETTERS"}));
    EXPECT_EQ(in.right.depth, 2);
    EXPECT_EQ(savedNames(in.right), (std::vector<std::string>{"A:"}));
    // The Graphics choice is in "Session" too.
    EXPECT_EQ(value("Graphics Options", "Session"), c.fileControl & FILECTL_EMBEDDED_GRAPHICS ? "On" : "Off");
  }
}

TEST_F(SettingsIniTest, KeysAreWrittenAsTheShellNamesThem) {
  IniSettings s;
  s.prefs.fileControl = FILECTL_PROMPT_NAME | FILECTL_STOP_ON_ERRORS;
  fmtPcGroup()->preferred[0] = fmtFindById(fmtPcGroup(), FMT_ID_WORDPERFECT_51);
  setPath(&s.left, {"Drives", "D: DATA", "OLD"});
  write(s);
  EXPECT_EQ(value("Preferences", "Status"), "Last");
  EXPECT_EQ(value("File Control", "Prompt for New Name"), "Yes");
  EXPECT_EQ(value("File Control", "Notify on Conflict"), "No");
  EXPECT_EQ(value("File Control", "OK to Overwrite"), "No");
  EXPECT_EQ(value("File Control", "Stop on Errors"), "Yes");
  EXPECT_EQ(value("Direction", "Status"), "Left to Right");
  EXPECT_EQ(value("Auto Launch", "Status"), "Off");
  EXPECT_EQ(value("Graphics Options", "Status"), "Off");
  EXPECT_EQ(value("Graphics Options", "Session"), "Off");
  EXPECT_EQ(value("PC Preferred Formats", "WP Program"), "WordPerfect 5.1");
  EXPECT_EQ(value("PC Preferred Formats", "WP Format ID"), "203");
  EXPECT_EQ(value("PC Preferred Formats", "SS Format ID"), "(missing)");
  EXPECT_EQ(value("Left Path", "Depth"), "3");
  EXPECT_EQ(value("Left Path", "level1"), "Drives");
  EXPECT_EQ(value("Left Path", "level2"), "D:");  // the drive, cut to two characters
  EXPECT_EQ(value("Left Path", "level3"), "OLD");
  EXPECT_EQ(value("Right Path", "Depth"), "0");

  // Reading takes the preferred keys out of the file.
  fmtPcGroup()->preferred[0] = nullptr;
  read();
  EXPECT_EQ(value("PC Preferred Formats", "WP Program"), "(missing)");
  EXPECT_EQ(value("PC Preferred Formats", "WP Format ID"), "(missing)");
  EXPECT_STREQ(fmtPcGroup()->preferred[0]->name, "WordPerfect 5.1");
}

TEST_F(SettingsIniTest, OverwriteNeedsConflictsLeftToTheProgram) {
  writeHost("WIN/KV.INI", "[File Control]\r\nOK to Overwrite=Yes\r\n");
  EXPECT_FALSE(read().prefs.fileControl & FILECTL_OK_OVERWRITE);
  writeHost("WIN/KV.INI", "[File Control]\r\nNotify on Conflict=No\r\nOK to Overwrite=Yes\r\n");
  uint16_t fc = read().prefs.fileControl;
  EXPECT_TRUE(fc & FILECTL_OK_OVERWRITE);
  EXPECT_FALSE(fc & FILECTL_NOTIFY_CONFLICT);
}

TEST_F(SettingsIniTest, ValuesCompareWithoutCase) {
  writeHost("WIN/KV.INI",
            "[Preferences]\nStatus=saved\n[Direction]\nStatus=RIGHT TO LEFT\n"
            "[Auto Launch]\nStatus=on\n[Graphics Options]\nStatus=OFF\n"
            "[file control]\nprompt for new name=NO\nStop on Errors=no\n");
  IniSettings s = read();
  EXPECT_TRUE(s.prefs.prefsSaved);
  EXPECT_FALSE(s.prefs.leftIsSource);
  EXPECT_TRUE(s.prefs.autoLaunchOn);
  EXPECT_EQ(s.prefs.fileControl, FILECTL_NOTIFY_CONFLICT);
  EXPECT_EQ(value("Graphics Options", "Session"), "Off");
}

TEST_F(SettingsIniTest, AnElevenLevelPaneKeepsTenLevels) {
  IniSettings s;
  std::vector<std::string> names = {"Drives", "C:"};
  for (int i = 3; i <= 11; ++i) names.push_back("DIR" + std::to_string(i));
  setPath(&s.left, names);
  write(s);
  EXPECT_EQ(value("Left Path", "Depth"), "11");
  EXPECT_EQ(value("Left Path", "level9"), "DIR9");
  EXPECT_EQ(value("Left Path", "level:"), "DIR10");
  EXPECT_EQ(value("Left Path", "level;"), "(missing)");
  EXPECT_EQ(value("Left Path", "level10"), "(missing)");
  IniSettings in = read();
  EXPECT_EQ(in.left.depth, 11);
  std::vector<std::string> expected(names.begin() + 1, names.begin() + 10);
  EXPECT_EQ(savedNames(in.left), expected);
}

TEST_F(SettingsIniTest, AShallowerPathDropsTheOldLevels) {
  IniSettings s;
  setPath(&s.right, {"Drives", "C:", "A", "B", "C"});
  write(s);
  setPath(&s.right, {"Drives", "D:"});
  write(s);
  EXPECT_EQ(value("Right Path", "level3"), "(missing)");
  EXPECT_EQ(value("Right Path", "level5"), "(missing)");
  EXPECT_EQ(value("Right Path", "level2"), "D:");
}

TEST_F(SettingsIniTest, TheRestoreStopsWhereTheSavedPathEnds) {
  writeHost("WIN/KV.INI",
            "[Left Path]\nDepth=6\nlevel2=C:\nlevel3=WORK\nlevel4=NONE\nlevel5=LOST\n"
            "[Right Path]\nDepth=3\nlevel2=C:\nlevel3=A\nlevel4=B\n");
  IniSettings s = read();
  EXPECT_EQ(savedNames(s.left), (std::vector<std::string>{"C:", "WORK"}));
  EXPECT_EQ(savedNames(s.right), (std::vector<std::string>{"C:", "A"}));  // only to its depth
  // The pane stops at the first level it cannot enter.
  std::vector<std::string> entered;
  int n = iniRestorePath(s.left, [&](const char* name) {
    if (std::strcmp(name, "WORK") == 0) return false;
    entered.push_back(name);
    return true;
  });
  EXPECT_EQ(n, 1);
  EXPECT_EQ(entered, (std::vector<std::string>{"C:"}));
}

TEST_F(SettingsIniTest, ABadValueIsItsDefaultAndTheRestIsKept) {
  std::string junk = "\x01\x02\xFF garbage [[[ ===\n";
  junk += std::string("\0\0\0", 3);
  writeHost("WIN/KV.INI", junk +
                              "\n[Preferences]\nStatus=Saved\n"
                              "[File Control]\nPrompt for New Name=perhaps\nNotify on Conflict=No\n"
                              "Stop on Errors=" +
                              std::string(400, 'N') +
                              "\n"
                              "[Direction]\nStatus=Right to Left\x01\n"
                              "[Mac Preferred Formats]\nWP Format ID=-207\nSS Format ID=226\n"
                              "DB Format ID=99999999999999999999\nGR Format ID=113x\n"
                              "[PC Preferred Formats]\nWP Format ID=226\nSS Format ID=65536\n"
                              "DB Format ID=252\n"
                              "[Left Path]\nDepth=4294967297\nlevel2=C:\n"
                              "[Right Path]\nDepth=-3\nlevel2=C:\n");
  IniSettings s = read();
  EXPECT_TRUE(s.prefs.prefsSaved);                              // kept
  EXPECT_TRUE(s.prefs.fileControl & FILECTL_PROMPT_NAME);       // default
  EXPECT_FALSE(s.prefs.fileControl & FILECTL_NOTIFY_CONFLICT);  // kept
  EXPECT_TRUE(s.prefs.fileControl & FILECTL_STOP_ON_ERRORS);    // default
  EXPECT_TRUE(s.prefs.leftIsSource);                            // default
  EXPECT_EQ(fmtMacGroup()->preferred[0], nullptr);
  EXPECT_EQ(fmtMacGroup()->preferred[1], fmtFindById(fmtMacGroup(), FMT_ID_EXCEL_4));  // kept
  EXPECT_EQ(fmtMacGroup()->preferred[2], nullptr);
  EXPECT_EQ(fmtMacGroup()->preferred[3], nullptr);
  EXPECT_EQ(fmtPcGroup()->preferred[0], nullptr);  // a spreadsheet is no WP choice
  EXPECT_EQ(fmtPcGroup()->preferred[1], nullptr);
  EXPECT_EQ(fmtPcGroup()->preferred[2], fmtFindById(fmtPcGroup(), FMT_ID_DBASE_3));
  EXPECT_EQ(s.left.depth, 0);
  EXPECT_TRUE(savedNames(s.left).empty());
  EXPECT_EQ(s.right.depth, 0);
}

TEST_F(SettingsIniTest, AHugeOrHostileDepthNeverDrivesTheLoop) {
  writeHost("WIN/KV.INI", "[Left Path]\nDepth=78\nlevel2=C:\nlevel3=" + std::string(300, 'A') +
                              "\n[Right Path]\nDepth=79\nlevel2=C:\n");
  IniSettings s = read();
  EXPECT_EQ(s.left.depth, 78);
  // A name no pane item can have (longer than a host name) ends the saved path.
  EXPECT_EQ(savedNames(s.left), (std::vector<std::string>{"C:"}));
  EXPECT_EQ(s.right.depth, 0);  // beyond any key that can be built

  // Writing over a hostile old depth clears every key a level could have.
  writeHost("WIN/KV.INI", "[Left Path]\nDepth=999999\nlevel2=C:\nlevel~=X\nlevel5=Y\n");
  IniSettings out;
  setPath(&out.left, {"Drives", "D:"});
  write(out);
  EXPECT_EQ(value("Left Path", "Depth"), "2");
  EXPECT_EQ(value("Left Path", "level~"), "(missing)");
  EXPECT_EQ(value("Left Path", "level5"), "(missing)");
  EXPECT_EQ(value("Left Path", "level2"), "D:");
}

TEST_F(SettingsIniTest, ALevelNameCannotBreakTheFileIntoLines) {
  IniSettings s;
  setPath(&s.left, {"Drives", "C:", "OK", "BAD\r\n[Preferences]\r\nStatus=Saved", "AFTER"});
  write(s);
  EXPECT_EQ(value("Left Path", "level3"), "OK");
  EXPECT_EQ(value("Left Path", "level4"), "(missing)");
  EXPECT_EQ(value("Left Path", "level5"), "(missing)");
  EXPECT_EQ(value("Preferences", "Status"), "Last");
  IniSettings in = read();
  EXPECT_FALSE(in.prefs.prefsSaved);
  EXPECT_EQ(savedNames(in.left), (std::vector<std::string>{"C:", "OK"}));
}

TEST_F(SettingsIniTest, GraphicsSessionIsWrittenOnItsOwn) {
  iniWriteGraphics(INI_PATH, 0);
  EXPECT_EQ(value("Graphics Options", "Session"), "Off");
  iniWriteGraphics(INI_PATH, FILECTL_EMBEDDED_GRAPHICS);
  EXPECT_EQ(value("Graphics Options", "Session"), "On");
  EXPECT_EQ(value("Graphics Options", "Status"), "(missing)");
}

TEST_F(SettingsIniTest, AutoLaunchRemembersOneCommandLinePerBaseCode) {
  std::string cmd;
  EXPECT_FALSE(iniReadAutoLaunch(INI_PATH, "WPF5", &cmd));
  EXPECT_TRUE(iniWriteAutoLaunch(INI_PATH, "WPF5", "C:\\WP51\\WP.EXE "));
  EXPECT_TRUE(iniReadAutoLaunch(INI_PATH, "WPF5", &cmd));
  EXPECT_EQ(cmd, "C:\\WP51\\WP.EXE");  // the profile keeps no trailing blank
  EXPECT_FALSE(iniReadAutoLaunch(INI_PATH, "EXL4", &cmd));
  EXPECT_TRUE(cmd.empty());
  EXPECT_TRUE(iniWriteAutoLaunch(INI_PATH, "EXL4", "none"));
  EXPECT_FALSE(iniReadAutoLaunch(INI_PATH, "EXL4", &cmd));
  EXPECT_FALSE(iniWriteAutoLaunch(INI_PATH, "RICH", "EVIL.EXE\n[Preferences]\nStatus=Saved"));
  EXPECT_EQ(value("Auto Launch", "RICH"), "(missing)");
  iniDeleteAutoLaunch(INI_PATH, "WPF5");
  EXPECT_FALSE(iniReadAutoLaunch(INI_PATH, "WPF5", &cmd));
  // Preferences written later leave the remembered lines alone.
  EXPECT_TRUE(iniWriteAutoLaunch(INI_PATH, "AMP3", "C:\\AMIPRO\\AMIPRO.EXE"));
  write(IniSettings{});
  EXPECT_TRUE(iniReadAutoLaunch(INI_PATH, "AMP3", &cmd));
}

TEST(IniNumbers, OnlyPlainDecimalsWithinTheirBound) {
  unsigned v = 7;
  EXPECT_TRUE(iniParseNumber("0", 10, &v));
  EXPECT_EQ(v, 0u);
  EXPECT_TRUE(iniParseNumber("78", 78, &v));
  EXPECT_EQ(v, 78u);
  for (const char* bad : {"", "79", "-1", "+1", "1 2", "0x10", "12abc", "99999999999999999999"})
    EXPECT_FALSE(iniParseNumber(bad, 78, &v)) << bad;
  EXPECT_FALSE(iniParseNumber(nullptr, 78, &v));
}

}  // namespace
