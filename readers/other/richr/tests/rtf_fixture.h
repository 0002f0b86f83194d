// Builds RTF documents for the tests and the fuzz target's seeds.
#pragma once
#include <string>
#include <vector>

// A whole document: "{\rtf1\ansi", the head, the body, "}". The default
// head defines font 0 (Times) and font 1 (Arial) and two colours.
inline constexpr char RTF_HEAD[] =
    "{\\fonttbl{\\f0\\froman Times;}{\\f1\\fswiss Arial;}}"
    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";
std::string rtfDocument(const std::string& body, const std::string& head = RTF_HEAD);

// The fixtures every suite shares: one document per feature, of the kinds a
// word processor writes.
struct RtfFixture {
  std::string name;
  std::string rtf;
};
std::vector<RtfFixture> rtfFixtures();
